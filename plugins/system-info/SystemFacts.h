// What a technician asks first about a machine, gathered without any window,
// and its plain-text report.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "plugins/common/Drives.h"

namespace tessmoor
{
enum class FirmwareKind {
    Unknown,
    Bios,
    Uefi,
};

struct SystemFacts
{
    std::wstring productName; // "Windows 10 Pro", from the registry; may be empty
    DWORD majorVersion = 0;   // from RtlGetVersion, which is not subject to compatibility shims
    DWORD minorVersion = 0;
    DWORD buildNumber = 0;
    std::wstring servicePack; // "Service Pack 1" or empty
    bool isWindowsPE = false;
    FirmwareKind firmware = FirmwareKind::Unknown;
    std::wstring processorName;
    DWORD logicalProcessors = 0;
    ULONGLONG totalMemoryBytes = 0;
    ULONGLONG availableMemoryBytes = 0;
    std::vector<DriveInfo> volumes;
};

SystemFacts GatherSystemFacts();

std::wstring FirmwareName(FirmwareKind firmware);

// Label and value pairs in display order, without the volumes.
std::vector<std::pair<std::wstring, std::wstring>> DescribeSystem(const SystemFacts& facts);

// The whole report as text with "\n" line ends: the facts, then one line per volume.
std::wstring FormatSystemReport(const SystemFacts& facts);
} // namespace tessmoor
