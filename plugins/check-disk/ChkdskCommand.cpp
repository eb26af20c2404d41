#include "plugins/check-disk/ChkdskCommand.h"

#include "plugins/check-disk/CheckDiskText.h"
#include "plugins/common/TextInserts.h"

namespace tessmoor
{
std::wstring ChkdskPath()
{
    wchar_t folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\chkdsk.exe";
}

bool IsVolumeLetter(const std::wstring& volume)
{
    return volume.size() == 2 && volume[1] == L':' &&
           ((volume[0] >= L'A' && volume[0] <= L'Z') || (volume[0] >= L'a' && volume[0] <= L'z'));
}

std::wstring BuildChkdskCommandLine(const std::wstring& program, const std::wstring& volume)
{
    if (!IsVolumeLetter(volume) || program.empty())
        return std::wstring();
    return L"\"" + program + L"\" " + volume;
}

std::wstring DescribeChkdskExit(DWORD exitCode, const std::wstring& volume)
{
    switch (exitCode)
    {
    case 0: return FormatToolText(IDS_CHECKDISK_NO_PROBLEMS, {volume});
    case 2: return FormatToolText(IDS_CHECKDISK_NO_REPAIR_NEEDED, {volume});
    case 3: return FormatToolText(IDS_CHECKDISK_PROBLEMS, {volume});
    case ERROR_CANCELLED: return FormatToolText(IDS_CHECKDISK_STOPPED, {volume});
    default: return FormatToolText(IDS_CHECKDISK_EXIT_CODE, {std::to_wstring(exitCode), volume});
    }
}
} // namespace tessmoor
