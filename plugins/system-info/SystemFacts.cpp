#include "plugins/system-info/SystemFacts.h"

#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"
#include "plugins/system-info/SystemInformationText.h"

namespace tessmoor
{
namespace
{
std::wstring ReadRegistryString(HKEY root, const wchar_t* key, const wchar_t* value)
{
    wchar_t buffer[512] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::wstring();
    std::wstring text = buffer;
    // Processor names often come padded with spaces.
    size_t first = text.find_first_not_of(L' ');
    size_t last = text.find_last_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

void ReadVersion(SystemFacts& facts)
{
    // GetVersionEx reports the version in the program's manifest; ntdll's
    // RtlGetVersion reports the real one.
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion =
        ntdll ? reinterpret_cast<RtlGetVersionProc>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (rtlGetVersion && rtlGetVersion(&version) == 0)
    {
        facts.majorVersion = version.dwMajorVersion;
        facts.minorVersion = version.dwMinorVersion;
        facts.buildNumber = version.dwBuildNumber;
        facts.servicePack = version.szCSDVersion;
    }
    facts.productName =
        ReadRegistryString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
}

FirmwareKind ReadFirmware()
{
    // GetFirmwareType exists from Windows 8 on; looked up so that the tool
    // still loads on Windows 7 and its PE.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    using GetFirmwareTypeProc = BOOL(WINAPI*)(FIRMWARE_TYPE*);
    auto getFirmwareType =
        reinterpret_cast<GetFirmwareTypeProc>(reinterpret_cast<void*>(GetProcAddress(kernel32, "GetFirmwareType")));
    if (getFirmwareType)
    {
        FIRMWARE_TYPE type = FirmwareTypeUnknown;
        if (getFirmwareType(&type))
        {
            if (type == FirmwareTypeUefi)
                return FirmwareKind::Uefi;
            if (type == FirmwareTypeBios)
                return FirmwareKind::Bios;
        }
        return FirmwareKind::Unknown;
    }
    // Older systems: reading a firmware variable fails with
    // ERROR_INVALID_FUNCTION exactly when the firmware is a legacy BIOS.
    GetFirmwareEnvironmentVariableW(L"", L"{00000000-0000-0000-0000-000000000000}", nullptr, 0);
    DWORD error = GetLastError();
    if (error == ERROR_INVALID_FUNCTION)
        return FirmwareKind::Bios;
    if (error == ERROR_NOACCESS || error == ERROR_ENVVAR_NOT_FOUND || error == ERROR_PRIVILEGE_NOT_HELD)
        return FirmwareKind::Uefi;
    return FirmwareKind::Unknown;
}

std::wstring VersionText(const SystemFacts& facts)
{
    if (facts.majorVersion == 0)
        return ToolText(IDS_SYSINFO_UNKNOWN);
    std::wstring text =
        FormatToolText(IDS_SYSINFO_VERSION,
                       {facts.productName.empty() ? L"Windows" : facts.productName, std::to_wstring(facts.majorVersion),
                        std::to_wstring(facts.minorVersion), std::to_wstring(facts.buildNumber)},
                       TextUse::Stored);
    if (!facts.servicePack.empty())
        text += L", " + facts.servicePack;
    return text;
}
} // namespace

SystemFacts GatherSystemFacts()
{
    SystemFacts facts;
    ReadVersion(facts);
    facts.isWindowsPE = IsWindowsPE();
    facts.firmware = ReadFirmware();
    facts.processorName = ReadRegistryString(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                             L"ProcessorNameString");
    facts.logicalProcessors = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof(memory);
    if (GlobalMemoryStatusEx(&memory))
    {
        facts.totalMemoryBytes = memory.ullTotalPhys;
        facts.availableMemoryBytes = memory.ullAvailPhys;
    }
    facts.volumes = ListDrives();
    return facts;
}

std::wstring FirmwareName(FirmwareKind firmware)
{
    switch (firmware)
    {
    case FirmwareKind::Uefi: return L"UEFI";
    case FirmwareKind::Bios: return L"BIOS";
    default: return ToolText(IDS_SYSINFO_UNKNOWN);
    }
}

std::vector<std::pair<std::wstring, std::wstring>> DescribeSystem(const SystemFacts& facts)
{
    std::wstring processor =
        FormatToolText(facts.logicalProcessors == 1 ? IDS_SYSINFO_LOGICAL_PROCESSOR : IDS_SYSINFO_LOGICAL_PROCESSORS,
                       {facts.processorName.empty() ? ToolText(IDS_SYSINFO_UNKNOWN_PROCESSOR) : facts.processorName,
                        std::to_wstring(facts.logicalProcessors)},
                       TextUse::Stored);
    std::wstring memory =
        facts.totalMemoryBytes == 0
            ? ToolText(IDS_SYSINFO_UNKNOWN)
            : FormatToolText(IDS_SYSINFO_MEMORY,
                             {FormatByteSize(facts.totalMemoryBytes), FormatByteSize(facts.availableMemoryBytes)},
                             TextUse::Stored);
    return {
        {ToolText(IDS_SYSINFO_FACT_WINDOWS), VersionText(facts)},
        {ToolText(IDS_SYSINFO_FACT_WINDOWS_PE), ToolText(facts.isWindowsPE ? IDS_SYSINFO_YES : IDS_SYSINFO_NO)},
        {ToolText(IDS_SYSINFO_FACT_FIRMWARE), FirmwareName(facts.firmware)},
        {ToolText(IDS_SYSINFO_FACT_PROCESSOR), processor},
        {ToolText(IDS_SYSINFO_FACT_MEMORY), memory},
    };
}

std::wstring FormatSystemReport(const SystemFacts& facts)
{
    std::wstring report = ToolText(IDS_SYSINFO_NAME) + L"\n\n";
    for (const auto& [label, value] : DescribeSystem(facts))
        report += FormatToolText(IDS_SYSINFO_REPORT_LINE, {label, value}, TextUse::Stored) + L"\n";
    report += L"\n" + ToolText(IDS_SYSINFO_VOLUMES_LABEL) + L"\n";
    for (const DriveInfo& volume : facts.volumes)
        report += L"  " + DescribeDrive(volume) + L"\n";
    if (facts.volumes.empty())
        report += L"  " + ToolText(IDS_SYSINFO_NO_VOLUMES) + L"\n";
    return report;
}
} // namespace tessmoor
