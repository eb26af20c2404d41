#include "plugins/disks/DiskDescriptions.h"

#include <winioctl.h>

#include <cstdio>

#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"
#include "plugins/disks/DisksText.h"

namespace tessmoor
{
namespace
{
// The GPT partition types Windows makes and meets, from the UEFI
// standard and Windows' documentation of PARTITION_INFORMATION_GPT.
struct GptType
{
    GUID type;
    UINT text;
};
const GptType kGptTypes[] = {
    {{0xC12A7328, 0xF81F, 0x11D2, {0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B}}, IDS_DISKS_TYPE_EFI},
    {{0xE3C9E316, 0x0B5C, 0x4DB8, {0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE}}, IDS_DISKS_TYPE_MSR},
    {{0xEBD0A0A2, 0xB9E5, 0x4433, {0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7}}, IDS_DISKS_TYPE_BASIC_DATA},
    {{0xDE94BBA4, 0x06D1, 0x4D40, {0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC}}, IDS_DISKS_TYPE_RECOVERY},
    {{0x5808C8AA, 0x7E8F, 0x42E0, {0x85, 0xD2, 0xE1, 0xE9, 0x04, 0x34, 0xCF, 0xB3}}, IDS_DISKS_TYPE_LDM_METADATA},
    {{0xAF9B60A0, 0x1431, 0x4F62, {0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD}}, IDS_DISKS_TYPE_LDM_DATA},
    {{0xE75CAF8F, 0xF680, 0x4CEE, {0xAF, 0xA3, 0xB0, 0x01, 0xE5, 0x6E, 0xFC, 0x2D}}, IDS_DISKS_TYPE_STORAGE_SPACES},
};

struct MbrType
{
    BYTE type;
    UINT text;
};
const MbrType kMbrTypes[] = {
    {0x01, IDS_DISKS_MBR_FAT12},        {0x04, IDS_DISKS_MBR_FAT16},      {0x05, IDS_DISKS_MBR_EXTENDED},
    {0x06, IDS_DISKS_MBR_FAT16},        {0x07, IDS_DISKS_MBR_IFS},        {0x0B, IDS_DISKS_MBR_FAT32},
    {0x0C, IDS_DISKS_MBR_FAT32},        {0x0E, IDS_DISKS_MBR_FAT16},      {0x0F, IDS_DISKS_MBR_EXTENDED},
    {0x12, IDS_DISKS_MBR_OEM_RECOVERY}, {0x17, IDS_DISKS_MBR_HIDDEN_IFS}, {0x27, IDS_DISKS_TYPE_RECOVERY},
    {0x42, IDS_DISKS_MBR_DYNAMIC},      {0x82, IDS_DISKS_MBR_LINUX_SWAP}, {0x83, IDS_DISKS_MBR_LINUX},
    {0x8E, IDS_DISKS_MBR_LINUX_LVM},    {0xEE, IDS_DISKS_MBR_PROTECTIVE}, {0xEF, IDS_DISKS_TYPE_EFI},
};

struct BusName
{
    DWORD bus;
    UINT text;
};
const BusName kBusNames[] = {
    {BusTypeScsi, IDS_DISKS_BUS_SCSI},
    {BusTypeAtapi, IDS_DISKS_BUS_ATAPI},
    {BusTypeAta, IDS_DISKS_BUS_ATA},
    {BusType1394, IDS_DISKS_BUS_1394},
    {BusTypeSsa, IDS_DISKS_BUS_SSA},
    {BusTypeFibre, IDS_DISKS_BUS_FIBRE},
    {BusTypeUsb, IDS_DISKS_BUS_USB},
    {BusTypeRAID, IDS_DISKS_BUS_RAID},
    {BusTypeiScsi, IDS_DISKS_BUS_ISCSI},
    {BusTypeSas, IDS_DISKS_BUS_SAS},
    {BusTypeSata, IDS_DISKS_BUS_SATA},
    {BusTypeSd, IDS_DISKS_BUS_SD},
    {BusTypeMmc, IDS_DISKS_BUS_MMC},
    {BusTypeVirtual, IDS_DISKS_BUS_VIRTUAL},
    {BusTypeFileBackedVirtual, IDS_DISKS_BUS_FILE_BACKED},
    {BusTypeSpaces, IDS_DISKS_BUS_SPACES},
    {BusTypeNvme, IDS_DISKS_BUS_NVME},
};

std::wstring GuidText(const GUID& guid)
{
    wchar_t text[40] = {};
    swprintf(text, 40, L"%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned long>(guid.Data1),
             guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
             guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::wstring Joined(const std::vector<std::wstring>& parts, const wchar_t* separator)
{
    std::wstring text;
    for (const std::wstring& part : parts)
    {
        if (part.empty())
            continue;
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// The volume's part of a partition row: drive, file system, label, free, (BitLocker), Windows.
void AddVolumeCells(std::vector<std::wstring>& cells, const VolumeFacts& volume)
{
    cells.push_back(Joined(volume.details.paths, L", "));
    cells.push_back(volume.details.fileSystem);
    cells.push_back(volume.details.label);
    cells.push_back(volume.details.mounted && volume.details.totalBytes ? FormatByteSize(volume.details.freeBytes)
                                                                        : std::wstring());
}

// "Header: value, Header: value" for the report, leaving out empty cells.
std::wstring ReportLine(const std::vector<std::wstring>& headers, const std::vector<std::wstring>& cells, size_t from)
{
    std::vector<std::wstring> parts;
    for (size_t i = from; i < cells.size() && i < headers.size(); ++i)
    {
        if (!cells[i].empty())
            parts.push_back(headers[i] + L": " + cells[i]);
    }
    return Joined(parts, L", ");
}
} // namespace

std::wstring BusTypeName(DWORD busType)
{
    for (const BusName& name : kBusNames)
    {
        if (name.bus == busType)
            return ToolText(name.text);
    }
    return ToolText(IDS_DISKS_UNKNOWN);
}

std::wstring PartitionStyleName(PartitionStyleKind style)
{
    switch (style)
    {
    case PartitionStyleKind::Gpt: return ToolText(IDS_DISKS_STYLE_GPT);
    case PartitionStyleKind::Mbr: return ToolText(IDS_DISKS_STYLE_MBR);
    case PartitionStyleKind::Raw: return ToolText(IDS_DISKS_STYLE_RAW);
    default: return ToolText(IDS_DISKS_UNKNOWN);
    }
}

std::wstring DiskStateText(const DiskFacts& disk)
{
    if (!disk.attributesKnown)
        return ToolText(IDS_DISKS_UNKNOWN);
    if (disk.offline && disk.readOnly)
        return ToolText(IDS_DISKS_STATE_OFFLINE) + L", " + ToolText(IDS_DISKS_STATE_READ_ONLY);
    if (disk.offline)
        return ToolText(IDS_DISKS_STATE_OFFLINE);
    if (disk.readOnly)
        return ToolText(IDS_DISKS_STATE_READ_ONLY);
    return ToolText(IDS_DISKS_STATE_ONLINE);
}

std::wstring PartitionTypeName(const PartitionFacts& partition)
{
    if (partition.style == PartitionStyleKind::Gpt)
    {
        for (const GptType& type : kGptTypes)
        {
            if (IsEqualGUID(type.type, partition.gptType))
                return ToolText(type.text);
        }
        return FormatToolText(IDS_DISKS_TYPE_OTHER_GPT, {GuidText(partition.gptType)}, TextUse::Stored);
    }
    for (const MbrType& type : kMbrTypes)
    {
        if (type.type == partition.mbrType)
            return ToolText(type.text);
    }
    wchar_t code[8] = {};
    swprintf(code, 8, L"%02X", partition.mbrType);
    return FormatToolText(IDS_DISKS_TYPE_OTHER_MBR, {code}, TextUse::Stored);
}

std::wstring BitLockerStateName(BitLockerState state)
{
    switch (state)
    {
    case BitLockerState::NotEncrypted: return ToolText(IDS_DISKS_BITLOCKER_NONE);
    case BitLockerState::Locked: return ToolText(IDS_DISKS_BITLOCKER_LOCKED);
    case BitLockerState::Unlocked: return ToolText(IDS_DISKS_BITLOCKER_UNLOCKED);
    default: return ToolText(IDS_DISKS_UNKNOWN);
    }
}

std::wstring WindowsText(const VolumeFacts& volume)
{
    if (!volume.windowsFound)
        return std::wstring();
    if (volume.windowsVersion.empty())
        return ToolText(IDS_DISKS_WINDOWS_NO_VERSION);
    return FormatToolText(IDS_DISKS_WINDOWS_VERSION, {volume.windowsVersion}, TextUse::Stored);
}

std::vector<std::wstring> DiskColumns()
{
    return {ToolText(IDS_DISKS_COLUMN_DISK), ToolText(IDS_DISKS_COLUMN_MODEL), ToolText(IDS_DISKS_COLUMN_BUS),
            ToolText(IDS_DISKS_COLUMN_SIZE), ToolText(IDS_DISKS_COLUMN_STYLE), ToolText(IDS_DISKS_COLUMN_STATE)};
}

std::vector<std::wstring> DiskCells(const DiskFacts& disk)
{
    return {
        std::to_wstring(disk.number),   disk.model.empty() ? ToolText(IDS_DISKS_UNKNOWN) : disk.model,
        BusTypeName(disk.busType),      disk.sizeBytes ? FormatByteSize(disk.sizeBytes) : ToolText(IDS_DISKS_UNKNOWN),
        PartitionStyleName(disk.style), DiskStateText(disk)};
}

std::vector<std::wstring> PartitionColumns()
{
    return {
        ToolText(IDS_DISKS_COLUMN_DISK),        ToolText(IDS_DISKS_COLUMN_PARTITION), ToolText(IDS_DISKS_COLUMN_TYPE),
        ToolText(IDS_DISKS_COLUMN_SIZE),        ToolText(IDS_DISKS_COLUMN_OFFSET),    ToolText(IDS_DISKS_COLUMN_DRIVE),
        ToolText(IDS_DISKS_COLUMN_FILE_SYSTEM), ToolText(IDS_DISKS_COLUMN_LABEL),     ToolText(IDS_DISKS_COLUMN_FREE),
        ToolText(IDS_DISKS_COLUMN_BITLOCKER),   ToolText(IDS_DISKS_COLUMN_WINDOWS)};
}

std::vector<std::wstring> PartitionCells(const DiskFacts& disk, const PartitionFacts& partition)
{
    std::vector<std::wstring> cells{std::to_wstring(disk.number), std::to_wstring(partition.number),
                                    PartitionTypeName(partition), FormatByteSize(partition.sizeBytes),
                                    FormatByteSize(partition.offsetBytes)};
    AddVolumeCells(cells, partition.hasVolume ? partition.volume : VolumeFacts());
    cells.push_back(BitLockerStateName(partition.bitLocker));
    cells.push_back(partition.hasVolume ? WindowsText(partition.volume) : std::wstring());
    return cells;
}

std::vector<std::wstring> OtherVolumeCells(const VolumeFacts& volume)
{
    std::vector<std::wstring> cells{
        std::wstring(), std::wstring(), ToolText(IDS_DISKS_TYPE_NO_DISK),
        volume.details.totalBytes ? FormatByteSize(volume.details.totalBytes) : std::wstring(), std::wstring()};
    AddVolumeCells(cells, volume);
    cells.push_back(std::wstring());
    cells.push_back(WindowsText(volume));
    return cells;
}

std::wstring FormatStorageReport(const StorageFacts& facts)
{
    std::wstring report = ToolText(IDS_DISKS_NAME) + L"\n\n";
    const std::vector<std::wstring> diskColumns = DiskColumns();
    const std::vector<std::wstring> partitionColumns = PartitionColumns();
    for (const DiskFacts& disk : facts.disks)
    {
        report += FormatToolText(IDS_DISKS_REPORT_DISK, {std::to_wstring(disk.number)}, TextUse::Stored) + L": " +
                  ReportLine(diskColumns, DiskCells(disk), 1) + L"\n";
        if (disk.layoutError != ERROR_SUCCESS)
            report +=
                L"  " +
                FormatToolText(IDS_DISKS_LAYOUT_UNREADABLE, {SystemErrorText(disk.layoutError)}, TextUse::Stored) +
                L"\n";
        for (const PartitionFacts& partition : disk.partitions)
            report += L"  " +
                      FormatToolText(IDS_DISKS_REPORT_PARTITION, {std::to_wstring(partition.number)}, TextUse::Stored) +
                      L": " + ReportLine(partitionColumns, PartitionCells(disk, partition), 2) + L"\n";
    }
    if (facts.disks.empty())
        report += ToolText(IDS_DISKS_NO_DISKS) + L"\n";
    if (!facts.otherVolumes.empty())
    {
        report += L"\n" + ToolText(IDS_DISKS_REPORT_OTHER_VOLUMES) + L"\n";
        for (const VolumeFacts& volume : facts.otherVolumes)
            report += L"  " + volume.name + L": " + ReportLine(partitionColumns, OtherVolumeCells(volume), 3) + L"\n";
    }
    return report;
}
} // namespace tessmoor
