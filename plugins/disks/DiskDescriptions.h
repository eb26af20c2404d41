// How the Disks tool words its facts: the cells of its two lists and the
// plain-text report for Copy and Save, every word from the tool's string table.
#pragma once

#include <string>
#include <vector>

#include "plugins/disks/StorageFacts.h"

namespace tessmoor
{
// "NVMe", "USB", "SATA", ...
std::wstring BusTypeName(DWORD busType);
// "GPT", "MBR", "not initialized", "unknown".
std::wstring PartitionStyleName(PartitionStyleKind style);
// "online", "offline", "read-only", "offline, read-only" or "unknown".
std::wstring DiskStateText(const DiskFacts& disk);
// "EFI system", "Microsoft reserved", "Basic data", "Recovery", "FAT32", ...
std::wstring PartitionTypeName(const PartitionFacts& partition);
std::wstring BitLockerStateName(BitLockerState state);
// "Windows 10.0.19041.1", "Windows (version not readable)" or empty.
std::wstring WindowsText(const VolumeFacts& volume);

// The lists' column titles and one row's cells, in the same order.
std::vector<std::wstring> DiskColumns();
std::vector<std::wstring> DiskCells(const DiskFacts& disk);
std::vector<std::wstring> PartitionColumns();
std::vector<std::wstring> PartitionCells(const DiskFacts& disk, const PartitionFacts& partition);
// A volume on no listed disk, in the partitions' columns.
std::vector<std::wstring> OtherVolumeCells(const VolumeFacts& volume);

// The whole report with "\n" line ends.
std::wstring FormatStorageReport(const StorageFacts& facts);
} // namespace tessmoor
