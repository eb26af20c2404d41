// Checks a backup's copies on threads of their own (a few batches at a time)
// while the next files are copied: flushes each copy to the medium (a batch's flushes side by side,
// which lets the medium's journal take them in one go), reads it back past
// the cache, compares it with what was read from the original, and only then
// gives it its real name and its line in the checksum list.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/backup-files/BackupFailure.h"
#include "plugins/backup-files/BackupManifest.h"
#include "plugins/backup-files/ChunkPipe.h"
#include "plugins/backup-files/CopyChecksum.h"
#include "plugins/backup-files/FileHandle.h"

namespace tessmoor
{
// A copy written under its temporary name, waiting to be checked.
struct WrittenCopy
{
    std::wstring source; // as the user writes paths
    std::wstring partial;
    std::wstring target;
    std::wstring inBackup; // path inside the backup folder
    FileHandle copy;       // still open, to be flushed
    std::string hash;      // SHA-256 of the bytes read from the source, for the list
    uint64_t checksum = 0; // of the same bytes, to compare the copy with
    ULONGLONG size = 0;
    DWORD attributes = 0; // to give the copy once it is checked
    std::wstring problem; // changed while copied, parts unreadable, streams
};

struct CheckOutcome
{
    ULONGLONG checkedFiles = 0; // checked, and the same as the original
    ULONGLONG checkedBytes = 0;
    std::vector<BackupFailure> failures;  // removed: not what was read
    std::vector<BackupFailure> unchecked; // kept with a problem
    bool throughCache = false;            // some copy could only be read back through the cache
};

class CopyChecker
{
public:
    // afterFlush, a stand-in for the medium in tests, is called with each
    // copy's path once it is flushed, before it is read back.
    CopyChecker(BackupManifest& manifest, std::function<void(const std::wstring&)> afterFlush);
    ~CopyChecker();
    CopyChecker(const CopyChecker&) = delete;
    CopyChecker& operator=(const CopyChecker&) = delete;

    // Hands a batch over; waits while two batches are still unchecked, so
    // that open handles and memory stay bounded.
    void Check(std::vector<WrittenCopy> batch);
    // Checks a batch on the calling thread, reading back through its
    // buffers: a large file's own thread checks it once it is written.
    void CheckHere(std::vector<WrittenCopy> batch, const ChunkBuffers& buffers);
    // Checks what is left and gives the outcome of every batch.
    CheckOutcome Finish();

private:
    // What one checking thread reads back with.
    struct Reader
    {
        const ChunkBuffers& buffers;
        CopyChecksum checksum;
    };
    void Work();
    void CheckBatch(std::vector<WrittenCopy>& batch, Reader& reader);
    DWORD ReadBack(const WrittenCopy& written, Reader& reader, ULONGLONG& size, uint64_t& checksum);

    BackupManifest& m_manifest;
    std::function<void(const std::wstring&)> m_afterFlush;
    CheckOutcome m_outcome; // and the manifest: under m_lock
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<WrittenCopy>> m_queue;
    bool m_finishing = false;
    std::vector<std::thread> m_threads;
};
} // namespace tessmoor
