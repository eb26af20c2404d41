#include "plugins/backup-files/BackupJob.h"

#include <memory>

#include "plugins/backup-files/BackupFilesText.h"
#include "plugins/backup-files/BackupFolder.h"
#include "plugins/backup-files/LongPath.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
const DWORD kChunkSize = 1024 * 1024;
const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Close()
    {
        if (IsValid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

HANDLE OpenForReading(const std::wstring& path)
{
    // Other programs may keep the file open for writing (log files); a
    // change while copying shows up in the verification.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

void DeletePartial(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Reads as much as the buffer holds unless the file ends first.
bool ReadFully(HANDLE file, char* buffer, DWORD size, DWORD& read)
{
    read = 0;
    while (read < size)
    {
        DWORD got = 0;
        if (!ReadFile(file, buffer + read, size - read, &got, nullptr))
            return false;
        if (got == 0)
            break;
        read += got;
    }
    return true;
}

// ERROR_SUCCESS when both files hold the same bytes; the reason otherwise.
DWORD CompareFiles(const std::wstring& original, const std::wstring& copy, std::wstring& reason,
                   const std::atomic<bool>& cancel)
{
    Handle first(OpenForReading(original));
    if (!first.IsValid())
        return GetLastError();
    Handle second(OpenForReading(copy));
    if (!second.IsValid())
        return GetLastError();
    std::unique_ptr<char[]> a(new char[kChunkSize]);
    std::unique_ptr<char[]> b(new char[kChunkSize]);
    for (;;)
    {
        if (cancel)
            return ERROR_CANCELLED;
        DWORD readA = 0, readB = 0;
        if (!ReadFully(first.Get(), a.get(), kChunkSize, readA) || !ReadFully(second.Get(), b.get(), kChunkSize, readB))
            return GetLastError();
        if (readA != readB || memcmp(a.get(), b.get(), readA) != 0)
        {
            reason = ToolText(IDS_BACKUP_MISMATCH);
            return ERROR_FILE_CORRUPT;
        }
        if (readA == 0)
            return ERROR_SUCCESS;
    }
}

// A name beside target that nothing in the backup uses yet.
std::wstring PartialName(const std::wstring& target)
{
    std::wstring candidate = target + L".partial";
    for (int n = 2; GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES && n < 100; ++n)
        candidate = target + L"." + std::to_wstring(n) + L".partial";
    return candidate;
}
} // namespace

std::wstring DescribeBackupResult(const BackupResult& result)
{
    if (!result.startError.empty())
        return FormatToolText(IDS_BACKUP_DID_NOT_START, {result.startError});
    std::wstring text = ToolText(result.cancelled ? IDS_BACKUP_CANCELLED : IDS_BACKUP_FINISHED) + L"\n";
    text +=
        FormatToolText(result.copiedFiles == 1 ? IDS_BACKUP_COPIED_FILE : IDS_BACKUP_COPIED_FILES,
                       {std::to_wstring(result.copiedFiles), FormatByteSize(result.copiedBytes), result.backupFolder}) +
        L"\n";
    if (result.failures.empty())
    {
        if (!result.cancelled)
            text += ToolText(IDS_BACKUP_EVERY_FILE) + L"\n";
        return text;
    }
    text += L"\n" +
            FormatToolText(result.failures.size() == 1 ? IDS_BACKUP_ITEM_NOT_COPIED : IDS_BACKUP_ITEMS_NOT_COPIED,
                           {std::to_wstring(result.failures.size())}) +
            L"\n";
    for (const BackupFailure& failure : result.failures)
        text += failure.path + L"\n    " + failure.reason + L"\n";
    return text;
}

std::wstring DescribeBackupProgress(const BackupProgress& progress)
{
    if (progress.listing)
        return FormatToolText(IDS_BACKUP_LISTING,
                              {std::to_wstring(progress.totalFiles), FormatByteSize(progress.totalBytes)});
    return FormatToolText(IDS_BACKUP_PROGRESS,
                          {std::to_wstring(progress.doneFiles), std::to_wstring(progress.totalFiles),
                           FormatByteSize(progress.doneBytes), FormatByteSize(progress.totalBytes)});
}

BackupJob::BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime)
    : m_source(ToExtendedPath(sourceFolder)), m_destination(ToExtendedPath(destinationFolder)), m_startTime(startTime)
{
}

BackupProgress BackupJob::Progress() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_progress;
}

void BackupJob::Notify()
{
    if (m_progressChanged && *m_progressChanged)
        (*m_progressChanged)();
}

void BackupJob::AddDoneBytes(ULONGLONG bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_progress.doneBytes += bytes;
    }
    Notify();
}

BackupResult BackupJob::Run(const std::function<void()>& progressChanged)
{
    m_progressChanged = &progressChanged;
    BackupResult result;
    DWORD sourceAttributes = GetFileAttributesW(m_source.c_str());
    DWORD destinationAttributes = GetFileAttributesW(m_destination.c_str());
    if (m_source.empty() || sourceAttributes == INVALID_FILE_ATTRIBUTES ||
        !(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        result.startError = FormatToolText(IDS_BACKUP_NO_SOURCE,
                                           {m_source.empty() ? ToolText(IDS_BACKUP_NONE) : ToDisplayPath(m_source)});
    }
    else if (m_destination.empty() || destinationAttributes == INVALID_FILE_ATTRIBUTES ||
             !(destinationAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        result.startError =
            FormatToolText(IDS_BACKUP_NO_DESTINATION,
                           {m_destination.empty() ? ToolText(IDS_BACKUP_NONE) : ToDisplayPath(m_destination)});
    }
    else if (IsSameOrInside(m_destination, m_source))
    {
        // The copy would land inside what is being copied.
        result.startError = FormatToolText(IDS_BACKUP_INSIDE, {ToDisplayPath(m_destination), ToDisplayPath(m_source)});
    }
    if (!result.startError.empty())
        return result;

    std::vector<Entry> entries;
    if (!ListTree(entries, result))
        return result;

    std::wstring backupFolder;
    DWORD error = CreateBackupFolder(m_destination, m_startTime, backupFolder);
    if (error != ERROR_SUCCESS)
    {
        result.startError =
            FormatToolText(IDS_BACKUP_NEW_FOLDER_FAILED, {ToDisplayPath(m_destination), SystemErrorText(error)});
        return result;
    }
    result.backupFolder = ToDisplayPath(backupFolder);
    std::wstring targetRoot = JoinPath(backupFolder, SourceFolderName(m_source));
    if (!CreateDirectoryW(targetRoot.c_str(), nullptr))
    {
        result.startError =
            FormatToolText(IDS_BACKUP_FOLDER_FAILED, {ToDisplayPath(targetRoot), SystemErrorText(GetLastError())});
        return result;
    }

    for (const Entry& entry : entries)
    {
        if (m_cancel)
        {
            result.cancelled = true;
            break;
        }
        std::wstring source = JoinPath(m_source, entry.relativePath);
        std::wstring target = JoinPath(targetRoot, entry.relativePath);
        if (entry.isFolder)
        {
            if (!CreateDirectoryW(target.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                result.failures.push_back({ToDisplayPath(source), FormatToolText(IDS_BACKUP_FOLDER_IN_BACKUP_FAILED,
                                                                                 {SystemErrorText(GetLastError())})});
            continue;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_progress.currentFile = ToDisplayPath(source);
        }
        Notify();
        ULONGLONG doneBefore = Progress().doneBytes;
        std::wstring reason;
        error = CopyVerified(source, target, reason);
        {
            // Whatever part of the file was counted, the file as a whole is done now.
            std::lock_guard<std::mutex> hold(m_lock);
            m_progress.doneBytes = doneBefore + entry.size;
            ++m_progress.doneFiles;
        }
        Notify();
        if (error == ERROR_SUCCESS)
        {
            SetFileAttributesW(target.c_str(), entry.attributes & kKeptAttributes);
            ++result.copiedFiles;
            result.copiedBytes += entry.size;
        }
        else if (error == ERROR_CANCELLED)
        {
            result.cancelled = true;
            break;
        }
        else
        {
            result.failures.push_back({ToDisplayPath(source), reason.empty() ? SystemErrorText(error) : reason});
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_progress.currentFile.clear();
    }
    Notify();
    return result;
}

bool BackupJob::ListTree(std::vector<Entry>& entries, BackupResult& result)
{
    // Depth first, each folder before what it holds, so that folders are made
    // before their files are copied.
    std::vector<std::wstring> pending{std::wstring()};
    ULONGLONG files = 0, bytes = 0;
    while (!pending.empty())
    {
        if (m_cancel)
        {
            result.cancelled = true;
            return false;
        }
        std::wstring relative = pending.back();
        pending.pop_back();
        std::wstring folder = relative.empty() ? m_source : JoinPath(m_source, relative);
        WIN32_FIND_DATAW data = {};
        HANDLE find =
            FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE)
        {
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                result.failures.push_back(
                    {ToDisplayPath(folder), FormatToolText(IDS_BACKUP_FOLDER_UNREADABLE, {SystemErrorText(error)})});
            continue;
        }
        std::vector<std::wstring> subfolders;
        do
        {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = relative.empty() ? name : JoinPath(relative, name);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                {
                    // Junctions and folder links may lead back up the tree or
                    // to another drive; what they point to is not copied.
                    result.failures.push_back({ToDisplayPath(JoinPath(m_source, path)), ToolText(IDS_BACKUP_LINK)});
                    continue;
                }
                subfolders.push_back(path);
            }
            else
            {
                Entry entry;
                entry.relativePath = path;
                entry.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                entry.attributes = data.dwFileAttributes;
                entries.push_back(entry);
                ++files;
                bytes += entry.size;
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
        // Listed in reverse so that the stack hands them out in the folder's order.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back(*it);
        for (const std::wstring& subfolder : subfolders)
        {
            Entry entry;
            entry.relativePath = subfolder;
            entry.isFolder = true;
            entries.push_back(entry);
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_progress.totalFiles = files;
            m_progress.totalBytes = bytes;
        }
        Notify();
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_progress.listing = false;
    }
    Notify();
    return true;
}

DWORD BackupJob::CopyVerified(const std::wstring& source, const std::wstring& target, std::wstring& reason)
{
    Handle from(OpenForReading(source));
    if (!from.IsValid())
        return GetLastError();
    FILETIME created = {}, accessed = {}, written = {};
    GetFileTime(from.Get(), &created, &accessed, &written);

    // The copy is written under another name and takes the real name only
    // once it is complete and checked, so a file of the backup is never a
    // half-written one.
    std::wstring partial = PartialName(target);
    Handle to(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!to.IsValid())
        return GetLastError();
    ULONGLONG copied = 0;
    DWORD error = CopyContents(from.Get(), to.Get(), copied);
    if (error == ERROR_SUCCESS)
        SetFileTime(to.Get(), &created, &accessed, &written);
    to.Close();
    LARGE_INTEGER originalSize = {};
    if (error == ERROR_SUCCESS && !GetFileSizeEx(from.Get(), &originalSize))
        error = GetLastError();
    from.Close();
    if (error == ERROR_SUCCESS)
    {
        WIN32_FILE_ATTRIBUTE_DATA copyData = {};
        if (!GetFileAttributesExW(partial.c_str(), GetFileExInfoStandard, &copyData))
        {
            error = GetLastError();
        }
        else
        {
            ULONGLONG copySize = (static_cast<ULONGLONG>(copyData.nFileSizeHigh) << 32) | copyData.nFileSizeLow;
            if (copySize != copied || copySize != static_cast<ULONGLONG>(originalSize.QuadPart))
            {
                reason = ToolText(IDS_BACKUP_SIZE_DIFFERS);
                error = ERROR_FILE_CORRUPT;
            }
        }
    }
    if (error == ERROR_SUCCESS && copied <= kCompareLimit)
        error = CompareFiles(source, partial, reason, m_cancel);
    if (error == ERROR_SUCCESS && !MoveFileExW(partial.c_str(), target.c_str(), 0))
        error = GetLastError();
    if (error != ERROR_SUCCESS)
        DeletePartial(partial);
    return error;
}

DWORD BackupJob::CopyContents(HANDLE from, HANDLE to, ULONGLONG& copied)
{
    std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    for (;;)
    {
        if (m_cancel)
            return ERROR_CANCELLED;
        DWORD read = 0;
        if (!ReadFile(from, buffer.get(), kChunkSize, &read, nullptr))
            return GetLastError();
        if (read == 0)
            return ERROR_SUCCESS;
        DWORD written = 0;
        if (!WriteFile(to, buffer.get(), read, &written, nullptr))
            return GetLastError();
        if (written != read)
            return ERROR_DISK_FULL;
        copied += read;
        AddDoneBytes(read);
    }
}
} // namespace tessmoor
