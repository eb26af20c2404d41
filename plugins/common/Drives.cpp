#include "plugins/common/Drives.h"

#include <algorithm>

#include "plugins/common/CommonText.h"
#include "plugins/common/NoCriticalErrorBoxes.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
DriveInfo QueryDrive(const std::wstring& root, UINT type)
{
    DriveInfo drive;
    drive.root = root;
    drive.type = type;
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1))
    {
        drive.hasMedia = true;
        drive.label = label;
        drive.fileSystem = fileSystem;
    }
    ULARGE_INTEGER available = {}, total = {};
    if (GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr))
    {
        drive.hasMedia = true;
        drive.totalBytes = total.QuadPart;
        drive.freeBytes = available.QuadPart;
    }
    return drive;
}
} // namespace

std::vector<DriveInfo> ListDrives(const std::vector<UINT>& types)
{
    NoCriticalErrorBoxes quiet;
    std::vector<DriveInfo> drives;
    std::wstring buffer(256, L'\0');
    DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    if (length > buffer.size())
    {
        buffer.assign(length, L'\0');
        length = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    }
    if (length == 0 || length > buffer.size())
        return drives;
    for (const wchar_t* root = buffer.c_str(); *root; root += wcslen(root) + 1)
    {
        UINT type = GetDriveTypeW(root);
        if (types.empty() || std::find(types.begin(), types.end(), type) != types.end())
            drives.push_back(QueryDrive(root, type));
    }
    return drives;
}

std::wstring DriveTypeName(UINT type)
{
    switch (type)
    {
    case DRIVE_REMOVABLE: return ToolText(IDS_COMMON_DRIVE_REMOVABLE);
    case DRIVE_FIXED: return ToolText(IDS_COMMON_DRIVE_FIXED);
    case DRIVE_REMOTE: return ToolText(IDS_COMMON_DRIVE_REMOTE);
    case DRIVE_CDROM: return ToolText(IDS_COMMON_DRIVE_CDROM);
    case DRIVE_RAMDISK: return ToolText(IDS_COMMON_DRIVE_RAMDISK);
    default: return ToolText(IDS_COMMON_DRIVE_UNKNOWN);
    }
}

std::wstring DescribeDrive(const DriveInfo& drive)
{
    std::wstring text = drive.Letter();
    if (!drive.hasMedia)
        return FormatToolText(IDS_COMMON_DRIVE_NO_MEDIA, {text, DriveTypeName(drive.type)}, TextUse::Stored);
    if (!drive.label.empty())
        text += L" " + drive.label;
    if (!drive.fileSystem.empty())
        text += L" (" + drive.fileSystem + L")";
    return FormatToolText(
        IDS_COMMON_DRIVE_DESCRIPTION,
        {text, DriveTypeName(drive.type), FormatByteSize(drive.totalBytes), FormatByteSize(drive.freeBytes)},
        TextUse::Stored);
}
} // namespace tessmoor
