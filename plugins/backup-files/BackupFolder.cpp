#include "plugins/backup-files/BackupFolder.h"

#include <cwchar>

#include "plugins/backup-files/BackupFilesText.h"
#include "plugins/backup-files/LongPath.h"
#include "plugins/common/TextInserts.h"

namespace tessmoor
{
std::wstring BackupFolderName(const SYSTEMTIME& time, int attempt)
{
    wchar_t name[64];
    swprintf(name, sizeof(name) / sizeof(name[0]), L"Tessmoor Backup %04u-%02u-%02u %02u%02u", time.wYear, time.wMonth,
             time.wDay, time.wHour, time.wMinute);
    std::wstring result = name;
    if (attempt > 1)
        result += L" (" + std::to_wstring(attempt) + L")";
    return result;
}

DWORD CreateBackupFolder(const std::wstring& destination, const SYSTEMTIME& time, std::wstring& folder)
{
    // CreateDirectory fails on an existing folder, so a name is never shared
    // with an earlier backup even when two start in the same minute.
    for (int attempt = 1; attempt <= 999; ++attempt)
    {
        std::wstring candidate = JoinPath(destination, BackupFolderName(time, attempt));
        if (CreateDirectoryW(candidate.c_str(), nullptr))
        {
            folder = candidate;
            return ERROR_SUCCESS;
        }
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return error;
    }
    return ERROR_ALREADY_EXISTS;
}

std::wstring SourceFolderName(const std::wstring& source)
{
    std::wstring path = ToDisplayPath(source);
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    size_t slash = path.find_last_of(L'\\');
    std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (leaf.size() == 2 && leaf[1] == L':')
        return FormatToolText(IDS_BACKUP_DRIVE_FOLDER, {std::wstring(1, leaf[0])}, TextUse::Stored);
    return leaf.empty() ? std::wstring(L"Backup") : leaf;
}
} // namespace tessmoor
