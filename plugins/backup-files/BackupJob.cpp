#include "plugins/backup-files/BackupJob.h"

#include <algorithm>
#include <memory>

#include "plugins/backup-files/BackupFilesText.h"
#include "plugins/backup-files/BackupFolder.h"
#include "plugins/backup-files/ChunkPipe.h"
#include "plugins/backup-files/CopyChecker.h"
#include "plugins/backup-files/Destination.h"
#include "plugins/backup-files/FlushBehind.h"
#include "plugins/backup-files/LongPath.h"
#include "plugins/backup-files/ReparseLink.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
// Small files go to the check a batch at a time and are flushed together: a
// flush per file costs a write to the medium's journal each, a batch's
// flushes share them.
const size_t kBatchFiles = 64;
const ULONGLONG kBatchBytes = 64ull << 20;

HANDLE OpenSource(const std::wstring& path)
{
    // Other programs may keep the file open for writing (log files); a change
    // while copying shows up in its size or time. Backup semantics let the
    // backup privilege pass the file's permissions.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

void DeletePartial(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Creates the file that a copy is written into before it is checked: a name
// beside target that nothing in the backup uses yet.
FileHandle CreatePartial(const std::wstring& target, std::wstring& partial)
{
    for (int n = 1; n < 100; ++n)
    {
        partial = target + (n == 1 ? std::wstring() : L"." + std::to_wstring(n)) + L".partial";
        FileHandle file(
            CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsValid() || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
            return file;
    }
    return FileHandle();
}

FILETIME AsFileTime(const LARGE_INTEGER& time)
{
    FILETIME fileTime = {};
    fileTime.dwLowDateTime = time.LowPart;
    fileTime.dwHighDateTime = static_cast<DWORD>(time.HighPart);
    return fileTime;
}

DWORD WriteAll(HANDLE file, const char* data, DWORD size)
{
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr))
        return GetLastError();
    return written == size ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

class BackupPrivilege
{
public:
    // Enables SeBackupPrivilege for this process, which lets files and
    // folders opened with backup semantics be read whatever their
    // permissions; gives it back as it was when the job ends.
    BackupPrivilege()
    {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &m_token))
        {
            m_token = nullptr;
            return;
        }
        TOKEN_PRIVILEGES wanted = {};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        DWORD size = sizeof(m_before);
        m_changed = LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &wanted.Privileges[0].Luid) &&
                    AdjustTokenPrivileges(m_token, FALSE, &wanted, sizeof(m_before), &m_before, &size) &&
                    GetLastError() == ERROR_SUCCESS;
    }
    ~BackupPrivilege()
    {
        if (m_changed && m_before.PrivilegeCount > 0)
            AdjustTokenPrivileges(m_token, FALSE, &m_before, 0, nullptr, nullptr);
        if (m_token)
            CloseHandle(m_token);
    }
    BackupPrivilege(const BackupPrivilege&) = delete;
    BackupPrivilege& operator=(const BackupPrivilege&) = delete;

private:
    HANDLE m_token = nullptr;
    TOKEN_PRIVILEGES m_before = {};
    bool m_changed = false;
};

std::wstring TimeText(ULONGLONG seconds)
{
    wchar_t text[32];
    if (seconds >= 3600)
        swprintf(text, 32, L"%llu:%02llu:%02llu", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        swprintf(text, 32, L"%llu:%02llu", seconds / 60, seconds % 60);
    return text;
}

void AddList(std::wstring& text, UINT one, UINT many, const std::vector<BackupFailure>& items, TextUse use)
{
    if (items.empty())
        return;
    text += L"\n" + FormatToolText(items.size() == 1 ? one : many, {std::to_wstring(items.size())}, use) + L"\n";
    for (const BackupFailure& item : items)
        text += (use == TextUse::Shown ? LeftToRightValue(item.path) : item.path) + L"\n    " + item.reason + L"\n";
}
} // namespace

std::wstring DescribeBackupResult(const BackupResult& result, TextUse use)
{
    if (!result.startError.empty())
        return FormatToolText(IDS_BACKUP_DID_NOT_START, {result.startError});
    std::wstring text;
    if (!result.stopReason.empty())
        text = result.stopReason + L"\n";
    else
        text = ToolText(result.cancelled ? IDS_BACKUP_CANCELLED : IDS_BACKUP_FINISHED) + L"\n";
    text += FormatToolText(
                result.copiedFiles == 1 ? IDS_BACKUP_COPIED_FILE : IDS_BACKUP_COPIED_FILES,
                {std::to_wstring(result.copiedFiles), FormatByteSize(result.copiedBytes), result.backupFolder}, use) +
            L"\n";
    if (result.checkedThroughCache)
        text += ToolText(IDS_BACKUP_THROUGH_CACHE) + L"\n";
    if (result.failures.empty() && result.unchecked.empty() && !result.cancelled && result.stopReason.empty())
        text += ToolText(IDS_BACKUP_EVERY_FILE) + L"\n";
    AddList(text, IDS_BACKUP_ITEM_NOT_CHECKED, IDS_BACKUP_ITEMS_NOT_CHECKED, result.unchecked, use);
    AddList(text, IDS_BACKUP_ITEM_NOT_COPIED, IDS_BACKUP_ITEMS_NOT_COPIED, result.failures, use);
    return text;
}

std::wstring DescribeBackupProgress(const BackupProgress& progress, ULONGLONG elapsedMs)
{
    if (progress.listing)
        return FormatToolText(IDS_BACKUP_LISTING,
                              {std::to_wstring(progress.totalFiles), FormatByteSize(progress.totalBytes)});
    std::wstring text =
        FormatToolText(IDS_BACKUP_PROGRESS, {std::to_wstring(progress.doneFiles), std::to_wstring(progress.totalFiles),
                                             FormatByteSize(progress.doneBytes), FormatByteSize(progress.totalBytes)});
    // The speed is told once a second of copying shows it.
    if (elapsedMs < 1000 || progress.doneBytes == 0)
        return text;
    ULONGLONG perSecond = progress.doneBytes * 1000 / elapsedMs;
    ULONGLONG left = progress.totalBytes > progress.doneBytes ? progress.totalBytes - progress.doneBytes : 0;
    ULONGLONG secondsLeft = perSecond == 0 ? 0 : (left + perSecond - 1) / perSecond;
    return text + L"\n" + FormatToolText(IDS_BACKUP_SPEED, {FormatByteSize(perSecond), TimeText(secondsLeft)});
}

BackupJob::BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime)
    : BackupJob(std::move(sourceFolder), std::move(destinationFolder), startTime, Options())
{
}

BackupJob::BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime, Options options)
    : m_sourceText(std::move(sourceFolder)),
      m_destinationText(std::move(destinationFolder)),
      m_source(ToExtendedPath(m_sourceText)),
      m_destination(ToExtendedPath(m_destinationText)),
      m_startTime(startTime),
      m_options(options)
{
}

BackupJob::~BackupJob()
{
    for (LargeCopy& copy : m_largeCopies)
    {
        if (copy.thread.joinable())
            copy.thread.join();
    }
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

bool BackupJob::SourceIsGone() const
{
    return GetFileAttributesW(m_source.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::wstring BackupJob::CheckFolders() const
{
    auto shown = [](const std::wstring& text) { return text.empty() ? ToolText(IDS_BACKUP_NONE) : text; };
    for (const std::wstring* path : {&m_sourceText, &m_destinationText})
    {
        if (!path->empty() && !IsFullPath(*path))
            return FormatToolText(IDS_BACKUP_NOT_FULL_PATH, {*path});
    }
    DWORD sourceAttributes = GetFileAttributesW(m_source.c_str());
    if (m_source.empty() || sourceAttributes == INVALID_FILE_ATTRIBUTES ||
        !(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FormatToolText(IDS_BACKUP_NO_SOURCE, {shown(ToDisplayPath(m_source))});
    DWORD destinationAttributes = GetFileAttributesW(m_destination.c_str());
    if (m_destination.empty() || destinationAttributes == INVALID_FILE_ATTRIBUTES ||
        !(destinationAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FormatToolText(IDS_BACKUP_NO_DESTINATION, {shown(ToDisplayPath(m_destination))});
    if (IsWindowsPeVolume(ToDisplayPath(m_destination)))
        return FormatToolText(IDS_BACKUP_PE_VOLUME, {ToDisplayPath(m_destination)});
    // The copy would land inside what is being copied: by the paths as typed,
    // and by the paths the file system resolves (short names, links, another
    // letter of the same volume).
    std::wstring finalSource = FinalFolderPath(m_source);
    std::wstring finalDestination = FinalFolderPath(m_destination);
    if (IsSameOrInside(m_destination, m_source) ||
        (!finalSource.empty() && !finalDestination.empty() && IsSameOrInside(finalDestination, finalSource)))
        return FormatToolText(IDS_BACKUP_INSIDE, {ToDisplayPath(m_destination), ToDisplayPath(m_source)});
    return std::wstring();
}

std::wstring BackupJob::CheckSpace(std::vector<Entry>& entries, BackupResult& result) const
{
    const std::wstring fileSystem = FileSystemOf(m_destination);
    ULONGLONG bytes = 0, files = 0, folders = 0;
    for (const Entry& entry : entries)
    {
        if (entry.isFolder)
            ++folders;
        else if (!FileSystemHolds(fileSystem, entry.size))
            result.tooBigFiles.push_back(ToDisplayPath(JoinPath(m_source, entry.relativePath)));
        else
            bytes += entry.size, ++files;
    }
    if (!result.tooBigFiles.empty() && !m_options.skipTooBigFiles)
    {
        std::wstring text = FormatToolText(IDS_BACKUP_TOO_BIG, {ToDisplayPath(m_destination), fileSystem});
        for (const std::wstring& file : result.tooBigFiles)
            text += L"\n" + file;
        return text;
    }
    if (!result.tooBigFiles.empty())
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Entry& entry) {
                                         return !entry.isFolder && !FileSystemHolds(fileSystem, entry.size);
                                     }),
                      entries.end());
    ULARGE_INTEGER available = {};
    ULONGLONG needed = SpaceNeeded(bytes, files, folders);
    if (GetDiskFreeSpaceExW(m_destination.c_str(), &available, nullptr, nullptr) && available.QuadPart < needed)
        return FormatToolText(IDS_BACKUP_NO_SPACE, {ToDisplayPath(m_destination), FormatByteSize(available.QuadPart),
                                                    FormatByteSize(needed)});
    return std::wstring();
}

BackupResult BackupJob::Run(const std::function<void()>& progressChanged)
{
    m_progressChanged = &progressChanged;
    BackupResult result;
    if (!m_smallLane.buffers.IsValid() ||
        std::any_of(std::begin(m_largeCopies), std::end(m_largeCopies),
                    [](const LargeCopy& copy) { return !copy.lane.buffers.IsValid(); }))
    {
        result.startError = SystemErrorText(ERROR_NOT_ENOUGH_MEMORY);
        return result;
    }
    result.startError = CheckFolders();
    if (!result.startError.empty())
        return result;
    BackupPrivilege privilege;

    std::vector<Entry> entries;
    if (!ListTree(entries, result))
        return result;
    result.startError = CheckSpace(entries, result);
    if (!result.startError.empty())
        return result;
    std::vector<std::wstring> tooBig;
    tooBig.swap(result.tooBigFiles);

    DWORD error = CreateBackupFolder(m_destination, m_startTime, m_backupFolder);
    if (error != ERROR_SUCCESS)
    {
        result.startError =
            FormatToolText(IDS_BACKUP_NEW_FOLDER_FAILED, {ToDisplayPath(m_destination), SystemErrorText(error)});
        return result;
    }
    result.backupFolder = ToDisplayPath(m_backupFolder);
    m_rootName = SourceFolderName(m_source);
    DWORD volumeFlags = 0;
    wchar_t volume[MAX_PATH] = {};
    m_destinationHasStreams = GetVolumePathNameW(m_destination.c_str(), volume, MAX_PATH) &&
                              GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr, 0) &&
                              (volumeFlags & FILE_NAMED_STREAMS);
    m_targetRoot = JoinPath(m_backupFolder, m_rootName);
    if (!CreateDirectoryW(m_targetRoot.c_str(), nullptr))
    {
        result.startError =
            FormatToolText(IDS_BACKUP_FOLDER_FAILED, {ToDisplayPath(m_targetRoot), SystemErrorText(GetLastError())});
        return result;
    }
    error = m_manifest.Create(m_backupFolder);
    if (error != ERROR_SUCCESS)
        result.failures.push_back(
            {ToDisplayPath(JoinPath(m_backupFolder, BackupManifest::kChecksumsName)), SystemErrorText(error)});
    for (const std::wstring& file : tooBig)
        result.failures.push_back({file, ToolText(IDS_BACKUP_SKIPPED_TOO_BIG)});

    // Whether the source's volume keeps alternate data streams: elsewhere no
    // file is asked for its streams.
    DWORD sourceFlags = 0;
    wchar_t sourceVolume[MAX_PATH] = {};
    m_sourceHasStreams = GetVolumePathNameW(m_source.c_str(), sourceVolume, MAX_PATH) &&
                         GetVolumeInformationW(sourceVolume, nullptr, 0, nullptr, nullptr, &sourceFlags, nullptr, 0) &&
                         (sourceFlags & FILE_NAMED_STREAMS);

    CopyChecker checker(m_manifest, m_seams.afterFlush);
    std::vector<WrittenCopy> batch;
    ULONGLONG batchBytes = 0;
    for (const Entry& entry : entries)
    {
        if (m_cancel)
        {
            result.cancelled = true;
            break;
        }
        std::wstring source = JoinPath(m_source, entry.relativePath);
        if (entry.isFolder)
        {
            if (!CreateDirectoryW(JoinPath(m_targetRoot, entry.relativePath).c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS)
                result.failures.push_back(
                    {ToDisplayPath(source), FormatToolText(IDS_BACKUP_FOLDER_IN_BACKUP_FAILED,
                                                           {SystemErrorText(GetLastError())}, TextUse::Stored)});
            continue;
        }
        if (entry.size < kBatchBytes)
        {
            WrittenCopy written;
            std::wstring reason;
            error = CopyToPartial(entry, m_smallLane, written, reason);
            if (!TakeCopyResult(error, ToDisplayPath(source), reason, result))
                break;
            if (error != ERROR_SUCCESS)
                continue;
            batchBytes += written.size;
            batch.push_back(std::move(written));
            if (batch.size() >= kBatchFiles || batchBytes >= kBatchBytes)
            {
                checker.Check(std::move(batch));
                batch.clear();
                batchBytes = 0;
            }
            continue;
        }
        // A large file goes to the next large-file lane, once that lane's
        // previous copy has ended, and is checked on that lane as soon as it
        // is written, beside the other lanes' copies and checks.
        const size_t laneIndex = m_nextLargeLane;
        m_nextLargeLane = (m_nextLargeLane + 1) % kLargeLanes;
        if (!WaitForLargeCopy(laneIndex, result))
            break;
        LargeCopy& copy = m_largeCopies[laneIndex];
        copy.source = ToDisplayPath(source);
        copy.thread = std::thread([this, &entry, &checker, &copy] {
            WrittenCopy written;
            copy.error = CopyToPartial(entry, copy.lane, written, copy.reason);
            if (copy.error == ERROR_SUCCESS)
            {
                std::vector<WrittenCopy> alone;
                alone.push_back(std::move(written));
                checker.CheckHere(std::move(alone), copy.lane.buffers);
            }
        });
    }
    for (size_t lane = 0; lane < kLargeLanes; ++lane)
        WaitForLargeCopy(lane, result);
    // What was written is checked also when the backup was cancelled or stopped.
    checker.Check(std::move(batch));
    CheckOutcome checked = checker.Finish();
    result.copiedFiles = checked.checkedFiles;
    result.copiedBytes = checked.checkedBytes;
    result.checkedThroughCache = checked.throughCache;
    result.failures.insert(result.failures.end(), checked.failures.begin(), checked.failures.end());
    result.unchecked = checked.unchecked;
    error = m_manifest.Complete();
    if (error != ERROR_SUCCESS && error != ERROR_INVALID_HANDLE)
        result.failures.push_back({m_manifest.ChecksumsPath(), SystemErrorText(error)});
    error = m_manifest.WriteReport(DescribeBackupResult(result, TextUse::Stored));
    if (error != ERROR_SUCCESS)
        result.failures.push_back(
            {ToDisplayPath(JoinPath(m_backupFolder, BackupManifest::kReportName)), SystemErrorText(error)});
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
    // before their files are copied. Folders are read through a handle opened
    // with backup semantics, so that the backup privilege lists folders whose
    // permissions keep this user out.
    std::vector<std::wstring> pending{std::wstring()};
    ULONGLONG files = 0, bytes = 0;
    std::vector<BYTE> listing(64 * 1024);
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
        FileHandle handle(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.IsValid())
        {
            result.failures.push_back(
                {ToDisplayPath(folder),
                 FormatToolText(IDS_BACKUP_FOLDER_UNREADABLE, {SystemErrorText(GetLastError())}, TextUse::Stored)});
            continue;
        }
        std::vector<std::wstring> subfolders;
        while (GetFileInformationByHandleEx(handle.Get(), FileFullDirectoryInfo, listing.data(),
                                            static_cast<DWORD>(listing.size())))
        {
            for (size_t at = 0;;)
            {
                const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(listing.data() + at);
                std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
                std::wstring path = relative.empty() ? name : JoinPath(relative, name);
                const DWORD attributes = info->FileAttributes;
                // For a reparse point the field of the extended attributes' size holds its tag.
                const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
                if (name == L"." || name == L"..")
                {
                }
                else if (reparse && ((attributes & FILE_ATTRIBUTE_DIRECTORY) || IsLinkTag(info->EaSize)))
                {
                    // Links may lead back up the tree or to another drive:
                    // they are named with their target, never followed.
                    std::wstring linkPath = JoinPath(m_source, path);
                    std::wstring target = ReadLinkTarget(linkPath);
                    result.failures.push_back(
                        {ToDisplayPath(linkPath), target.empty()
                                                      ? ToolText(IDS_BACKUP_LINK)
                                                      : FormatToolText(IDS_BACKUP_LINK_TO, {target}, TextUse::Stored)});
                }
                else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                {
                    subfolders.push_back(path);
                }
                else
                {
                    Entry entry;
                    entry.relativePath = path;
                    entry.size = static_cast<ULONGLONG>(info->EndOfFile.QuadPart);
                    entry.attributes = attributes;
                    entry.created = AsFileTime(info->CreationTime);
                    entry.accessed = AsFileTime(info->LastAccessTime);
                    entry.written = AsFileTime(info->LastWriteTime);
                    entries.push_back(entry);
                    ++files;
                    bytes += entry.size;
                }
                if (info->NextEntryOffset == 0)
                    break;
                at += info->NextEntryOffset;
            }
        }
        DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES)
            result.failures.push_back(
                {ToDisplayPath(folder),
                 FormatToolText(IDS_BACKUP_FOLDER_UNREADABLE, {SystemErrorText(error)}, TextUse::Stored)});
        // Names in the order a user sees them, whatever order the file system keeps.
        std::sort(subfolders.begin(), subfolders.end());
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

bool BackupJob::TakeCopyResult(DWORD error, const std::wstring& source, const std::wstring& reason,
                               BackupResult& result)
{
    if (error == ERROR_SUCCESS)
        return true;
    if (error == ERROR_CANCELLED)
    {
        result.cancelled = true;
        return false;
    }
    if (SourceIsGone())
    {
        result.stopReason = FormatToolText(IDS_BACKUP_SOURCE_GONE, {ToDisplayPath(m_source)}, TextUse::Stored);
        return false;
    }
    result.failures.push_back({source, reason.empty() ? SystemErrorText(error) : reason});
    return true;
}

bool BackupJob::WaitForLargeCopy(size_t lane, BackupResult& result)
{
    LargeCopy& copy = m_largeCopies[lane];
    if (!copy.thread.joinable())
        return true;
    copy.thread.join();
    return TakeCopyResult(copy.error, copy.source, copy.reason, result);
}

DWORD BackupJob::CopyToPartial(const Entry& entry, Lane& lane, WrittenCopy& written, std::wstring& reason)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_progress.currentFile = ToDisplayPath(JoinPath(m_source, entry.relativePath));
    }
    Notify();
    const std::wstring source = JoinPath(m_source, entry.relativePath);
    written.source = ToDisplayPath(source);
    written.target = JoinPath(m_targetRoot, entry.relativePath);
    written.inBackup = JoinPath(m_rootName, entry.relativePath);
    written.attributes = entry.attributes;
    FileHandle from(OpenSource(source));
    if (!from.IsValid())
        return GetLastError();
    // The copy is written under another name and takes the real name only
    // once it is checked, so a file of the backup is never a half-written one.
    written.copy = CreatePartial(written.target, written.partial);
    if (!written.copy.IsValid())
        return GetLastError();
    // Size and times as the listing found them: a file that differs from them
    // after its copy changed meanwhile.
    RecoveringReader reader(from.Get(), entry.size, &m_seams.readFailure);
    ULONGLONG copied = 0;
    // A large file, checked alone, is flushed as it is written.
    std::unique_ptr<FlushBehind> flushBehind;
    if (entry.size >= kBatchBytes)
        flushBehind.reset(new FlushBehind(written.copy.Get()));
    // The SHA-256 takes longest: it runs beside the writing, not before it.
    DWORD error = PipeChunks(
        lane.buffers, entry.size > kOverlapAbove,
        [&](char* buffer, DWORD& got) {
            DWORD readError = reader.Read(buffer, kChunkSize, got);
            if (readError == ERROR_SUCCESS)
                lane.checksum.Add(buffer, got);
            return readError;
        },
        {[&](const char* buffer, DWORD got) {
             DWORD writeError = WriteAll(written.copy.Get(), buffer, got);
             copied += got;
             if (flushBehind)
                 flushBehind->Written(copied);
             AddDoneBytes(got);
             return writeError;
         },
         [&](const char* buffer, DWORD got) {
             lane.hash.Add(buffer, got);
             return static_cast<DWORD>(ERROR_SUCCESS);
         }},
        m_cancel);
    flushBehind.reset();
    written.hash = lane.hash.Finish();
    written.checksum = lane.checksum.Finish();
    written.size = copied;
    {
        // Whatever part of the file was counted, the file as a whole is done now.
        std::lock_guard<std::mutex> hold(m_lock);
        m_progress.doneBytes += entry.size > copied ? entry.size - copied : 0;
        ++m_progress.doneFiles;
    }
    Notify();
    BY_HANDLE_FILE_INFORMATION after = {};
    if (error == ERROR_SUCCESS && !GetFileInformationByHandle(from.Get(), &after))
        error = GetLastError();
    if (error != ERROR_SUCCESS)
    {
        written.copy.Close();
        DeletePartial(written.partial);
        return error;
    }
    SetFileTime(written.copy.Get(), &entry.created, &entry.accessed, &entry.written);
    const ULONGLONG sizeAfter = (static_cast<ULONGLONG>(after.nFileSizeHigh) << 32) | after.nFileSizeLow;
    if (sizeAfter != entry.size || copied != entry.size || CompareFileTime(&after.ftLastWriteTime, &entry.written) != 0)
        written.problem = ToolText(IDS_BACKUP_CHANGED);
    else if (!reader.LostRanges().empty())
        written.problem =
            FormatToolText(IDS_BACKUP_LOST_RANGES, {DescribeRanges(reader.LostRanges())}, TextUse::Stored);
    else if (m_sourceHasStreams)
        written.problem = CopyStreams(from.Get(), source, written.partial, lane);
    reason.clear();
    return ERROR_SUCCESS;
}

std::wstring BackupJob::CopyStreams(HANDLE file, const std::wstring& source, const std::wstring& partial, Lane& lane)
{
    // Alternate data streams (":Zone.Identifier", a program's own data) go
    // with the file. The unnamed stream, "::$DATA", is the file's contents.
    // The list comes from the open file, without opening it again.
    std::vector<BYTE> list(64 * 1024);
    if (!GetFileInformationByHandleEx(file, FileStreamInfo, list.data(), static_cast<DWORD>(list.size())))
        return std::wstring(); // none, or a file system without streams
    DWORD error = ERROR_SUCCESS;
    for (size_t at = 0; error == ERROR_SUCCESS;)
    {
        const auto* stream = reinterpret_cast<const FILE_STREAM_INFO*>(list.data() + at);
        const std::wstring name(stream->StreamName, stream->StreamNameLength / sizeof(wchar_t));
        if (name != L"::$DATA" && name.size() > 1)
        {
            if (!m_destinationHasStreams)
            {
                error = ERROR_NOT_SUPPORTED;
                break;
            }
            // ":name:$DATA" is opened as "file:name".
            const std::wstring suffix = name.substr(0, name.rfind(L':'));
            FileHandle from(OpenSource(source + suffix));
            FileHandle to(CreateFileW((partial + suffix).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!from.IsValid() || !to.IsValid())
            {
                error = GetLastError();
                break;
            }
            DWORD got = 0;
            while (error == ERROR_SUCCESS && ReadFile(from.Get(), lane.buffers[0], kChunkSize, &got, nullptr) &&
                   got > 0)
                error = WriteAll(to.Get(), lane.buffers[0], got);
            if (error == ERROR_SUCCESS && !FlushFileBuffers(to.Get()))
                error = GetLastError();
        }
        if (stream->NextEntryOffset == 0)
            break;
        at += stream->NextEntryOffset;
    }
    return error == ERROR_SUCCESS ? std::wstring()
                                  : FormatToolText(IDS_BACKUP_STREAMS_LOST, {SystemErrorText(error)}, TextUse::Stored);
}
} // namespace tessmoor
