// Copies one folder tree into a new dated folder, verifying every copy.
// Run() works on the calling thread (the tool runs it on a worker thread);
// Cancel() and Progress() may be called from any thread meanwhile.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tessmoor
{
struct BackupProgress
{
    bool listing = true; // still finding out what there is to copy
    ULONGLONG totalFiles = 0;
    ULONGLONG totalBytes = 0;
    ULONGLONG doneFiles = 0; // copied or failed
    ULONGLONG doneBytes = 0;
    std::wstring currentFile; // as the user writes paths
};

struct BackupFailure
{
    std::wstring path; // the original file or folder
    std::wstring reason;
};

struct BackupResult
{
    // When set, nothing was copied: the backup could not start.
    std::wstring startError;
    std::wstring backupFolder; // the new folder that holds the copy
    ULONGLONG copiedFiles = 0;
    ULONGLONG copiedBytes = 0;
    std::vector<BackupFailure> failures;
    bool cancelled = false;
};

// The summary shown when a backup ends: where the copy is, how much was
// copied, and every file that could not be copied with the reason.
std::wstring DescribeBackupResult(const BackupResult& result);

// "Copied 3 of 10 files, 1.2 MB of 4.0 MB".
std::wstring DescribeBackupProgress(const BackupProgress& progress);

class BackupJob
{
public:
    // Files up to this size are read back and compared with the original
    // after copying; larger ones are checked by their size.
    static const ULONGLONG kCompareLimit = 64ull * 1024 * 1024;

    BackupJob(std::wstring sourceFolder, std::wstring destinationFolder, SYSTEMTIME startTime);

    // progressChanged is called on the running thread whenever Progress() changed.
    BackupResult Run(const std::function<void()>& progressChanged);
    void Cancel() { m_cancel = true; }
    BackupProgress Progress() const;

private:
    struct Entry
    {
        std::wstring relativePath;
        bool isFolder = false;
        ULONGLONG size = 0;
        DWORD attributes = 0;
    };

    bool ListTree(std::vector<Entry>& entries, BackupResult& result);
    DWORD CopyVerified(const std::wstring& source, const std::wstring& target, std::wstring& reason);
    DWORD CopyContents(HANDLE from, HANDLE to, ULONGLONG& copied);
    void AddDoneBytes(ULONGLONG bytes);
    void Notify();

    std::wstring m_source; // extended-length paths
    std::wstring m_destination;
    SYSTEMTIME m_startTime;
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_lock;
    BackupProgress m_progress;
    const std::function<void()>* m_progressChanged = nullptr;
};
} // namespace tessmoor
