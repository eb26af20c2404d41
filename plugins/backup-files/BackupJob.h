// Copies one folder tree into a new dated folder and checks every copy on the
// destination's medium. Run() works on the calling thread (the tool runs it on
// a worker thread); Cancel() and Progress() may be called from any thread
// meanwhile.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "plugins/backup-files/BackupFailure.h"
#include "plugins/backup-files/BackupManifest.h"
#include "plugins/backup-files/ChunkPipe.h"
#include "plugins/backup-files/CopyChecksum.h"
#include "plugins/backup-files/RecoveringReader.h"
#include "plugins/backup-files/Sha256.h"
#include "plugins/common/TextInserts.h"

namespace tessmoor
{
class CopyChecker;
struct WrittenCopy;

struct BackupProgress
{
    bool listing = true; // still finding out what there is to copy
    ULONGLONG totalFiles = 0;
    ULONGLONG totalBytes = 0;
    ULONGLONG doneFiles = 0; // copied or failed
    ULONGLONG doneBytes = 0;
    std::wstring currentFile; // as the user writes paths
};

struct BackupResult
{
    // When set, nothing was copied: the backup could not start.
    std::wstring startError;
    // Files the destination's file system cannot hold (with startError, so
    // that the user may start again without them).
    std::vector<std::wstring> tooBigFiles;
    std::wstring backupFolder; // the new folder that holds the copy
    ULONGLONG copiedFiles = 0; // copied and checked
    ULONGLONG copiedBytes = 0;
    std::vector<BackupFailure> failures;  // not in the backup
    std::vector<BackupFailure> unchecked; // in the backup, but not as the original was
    // The destination could not be read past the system's cache, so the
    // copies were compared with what the cache holds.
    bool checkedThroughCache = false;
    // Why the backup stopped before its end (the source's drive went away).
    std::wstring stopReason;
    bool cancelled = false;
};

// The summary shown when a backup ends and written into its report: where the
// copy is, how much was copied and checked, and every file that could not be
// copied or checked with the reason. The report file takes it stored, the
// window shown (TextUse).
std::wstring DescribeBackupResult(const BackupResult& result, TextUse use = TextUse::Shown);

// "Copied 3 of 10 files, 1.2 MB of 4.0 MB", with the speed and the time left
// once elapsedMs is long enough to tell.
std::wstring DescribeBackupProgress(const BackupProgress& progress, ULONGLONG elapsedMs = 0);

// Stand-ins for a failing medium in tests.
struct BackupSeams
{
    ReadFailureSeam readFailure;
    // Called with each copy's path once it is written and flushed, before it
    // is read back.
    std::function<void(const std::wstring& copy)> afterFlush;
};

class BackupJob
{
public:
    struct Options
    {
        // Leave out the files that the destination's file system cannot hold.
        bool skipTooBigFiles = false;
    };

    BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime);
    BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime, Options options);
    ~BackupJob();
    BackupJob(const BackupJob&) = delete;
    BackupJob& operator=(const BackupJob&) = delete;

    // progressChanged is called whenever Progress() changed, on the running
    // thread or, while a large file is copied beside the others, on its thread.
    BackupResult Run(const std::function<void()>& progressChanged);
    void Cancel() { m_cancel = true; }
    BackupProgress Progress() const;
    void SetSeamsForTesting(BackupSeams seams) { m_seams = std::move(seams); }

private:
    struct Entry
    {
        std::wstring relativePath;
        bool isFolder = false;
        ULONGLONG size = 0;
        DWORD attributes = 0;
        FILETIME created = {}; // as the listing found them
        FILETIME accessed = {};
        FILETIME written = {};
    };
    std::wstring CheckFolders() const;
    // Also leaves out the files too big for the destination when the options say so.
    std::wstring CheckSpace(std::vector<Entry>& entries, BackupResult& result) const;
    bool ListTree(std::vector<Entry>& entries, BackupResult& result);
    // What one copying thread works with: its buffers and its hashes.
    struct Lane
    {
        explicit Lane(size_t chunks) : buffers(chunks) {}
        ChunkBuffers buffers;
        Sha256 hash;
        CopyChecksum checksum;
    };
    // A copy on the large-file lane, running beside the files that follow.
    struct LargeCopy
    {
        // Enough chunks that reading, hashing and writing each go on while
        // another waits a moment.
        Lane lane{32};
        std::thread thread;
        std::wstring source; // as the user writes paths
        DWORD error = ERROR_SUCCESS;
        std::wstring reason;
    };
    // Copies one file into its temporary name; written holds what the check needs.
    DWORD CopyToPartial(const Entry& entry, Lane& lane, WrittenCopy& written, std::wstring& reason);
    // Waits for a large-file lane's copy; false when the backup must stop.
    bool WaitForLargeCopy(size_t lane, BackupResult& result);
    // What an ended copy means for the backup; false when it must stop.
    bool TakeCopyResult(DWORD error, const std::wstring& source, const std::wstring& reason, BackupResult& result);
    // The alternate data streams of the open file; the reason when they could not be copied.
    std::wstring CopyStreams(HANDLE file, const std::wstring& source, const std::wstring& partial, Lane& lane);
    bool SourceIsGone() const;
    void AddDoneBytes(ULONGLONG bytes);
    void Notify();

    std::wstring m_sourceText; // as given
    std::wstring m_destinationText;
    std::wstring m_source; // extended-length paths
    std::wstring m_destination;
    SYSTEMTIME m_startTime;
    Options m_options;
    std::wstring m_backupFolder;
    std::wstring m_targetRoot;
    std::wstring m_rootName; // the copied folder's name in the backup folder
    bool m_sourceHasStreams = false;
    bool m_destinationHasStreams = false;
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_lock;
    BackupProgress m_progress;
    const std::function<void()>* m_progressChanged = nullptr;
    BackupSeams m_seams;
    // The job's buffers and hashes: small files are copied one after the
    // other on the small-file lane; large files go to the large-file lanes in
    // turn, each beside what follows, so that several SHA-256 run at a time.
    static const size_t kLargeLanes = 4;
    Lane m_smallLane{2};
    LargeCopy m_largeCopies[kLargeLanes];
    size_t m_nextLargeLane = 0;
    BackupManifest m_manifest;
};
} // namespace tessmoor
