#include "plugins/check-disk/ChkdskCommand.h"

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
    case 0: return L"Check Disk found no problems on " + volume + L".";
    case 2: return L"Check Disk found no problems on " + volume + L" that need repair (exit code 2).";
    case 3:
        return L"Check Disk found problems on " + volume +
               L", or could not check it (exit code 3). Read the output above; this tool only checks and "
               L"does not repair.";
    case ERROR_CANCELLED: return L"The check of " + volume + L" was stopped.";
    default: return L"Check Disk ended with exit code " + std::to_wstring(exitCode) + L" on " + volume + L".";
    }
}
} // namespace tessmoor
