#include "plugins/backup-files/CopyChecker.h"

#include <algorithm>
#include <atomic>

#include "plugins/backup-files/BackupFilesText.h"
#include "plugins/backup-files/ChunkPipe.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
// Batches checked at a time: a batch of small files flushes side by side
// already; a large file is a batch of its own, and several large files are
// then read back and compared together.
const size_t kCheckingThreads = 3;
const size_t kQueuedBatches = kCheckingThreads + 1;
const size_t kFlushThreads = 8;
const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

void DeletePartial(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}
} // namespace

CopyChecker::CopyChecker(BackupManifest& manifest, std::function<void(const std::wstring&)> afterFlush)
    : m_manifest(manifest), m_afterFlush(std::move(afterFlush))
{
    for (size_t i = 0; i < kCheckingThreads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

CopyChecker::~CopyChecker()
{
    Finish();
}

void CopyChecker::Check(std::vector<WrittenCopy> batch)
{
    if (batch.empty())
        return;
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_queue.size() < kQueuedBatches; });
    m_queue.push_back(std::move(batch));
    m_changed.notify_all();
}

CheckOutcome CopyChecker::Finish()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_finishing = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable())
            thread.join();
    }
    return m_outcome;
}

void CopyChecker::CheckHere(std::vector<WrittenCopy> batch, const ChunkBuffers& buffers)
{
    Reader reader{buffers, CopyChecksum()};
    CheckBatch(batch, reader);
}

void CopyChecker::Work()
{
    const ChunkBuffers buffers(2);
    Reader reader{buffers, CopyChecksum()};
    for (;;)
    {
        std::vector<WrittenCopy> batch;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_changed.wait(hold, [this] { return m_finishing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_changed.notify_all();
        CheckBatch(batch, reader);
    }
}

DWORD CopyChecker::ReadBack(const WrittenCopy& written, Reader& reader, ULONGLONG& size, uint64_t& checksum)
{
    // Past the cache, so that what is compared is what the medium holds: a
    // failing or fake-capacity stick shows here.
    FileHandle file(CreateFileW(written.partial.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsValid() && GetLastError() == ERROR_INVALID_PARAMETER)
    {
        // A file system that cannot be read past the cache (some network drives).
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome.throughCache = true;
        file = FileHandle(CreateFileW(written.partial.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    }
    if (!file.IsValid())
        return GetLastError();
    // A copy that is written is checked also while the backup is being
    // cancelled: it is kept only when checked.
    static const std::atomic<bool> kToTheEnd{false};
    DWORD error = PipeChunks(
        reader.buffers, written.size > kOverlapAbove,
        [&](char* buffer, DWORD& got) {
            return ReadFile(file.Get(), buffer, kChunkSize, &got, nullptr) ? static_cast<DWORD>(ERROR_SUCCESS)
                                                                           : GetLastError();
        },
        {[&](const char* buffer, DWORD got) {
            reader.checksum.Add(buffer, got);
            size += got;
            return static_cast<DWORD>(ERROR_SUCCESS);
        }},
        kToTheEnd);
    checksum = reader.checksum.Finish();
    return error;
}

void CopyChecker::CheckBatch(std::vector<WrittenCopy>& batch, Reader& reader)
{
    std::vector<DWORD> flushErrors(batch.size(), ERROR_SUCCESS);
    auto flushEvery = [&](size_t first, size_t step) {
        for (size_t i = first; i < batch.size(); i += step)
            flushErrors[i] = FlushFileBuffers(batch[i].copy.Get()) ? ERROR_SUCCESS : GetLastError();
    };
    const size_t threads = std::min(kFlushThreads, batch.size());
    std::vector<std::thread> flushers;
    for (size_t first = 1; first < threads; ++first)
        flushers.emplace_back(flushEvery, first, threads);
    flushEvery(0, threads);
    for (std::thread& flusher : flushers)
        flusher.join();

    for (size_t i = 0; i < batch.size(); ++i)
    {
        WrittenCopy& written = batch[i];
        written.copy.Close();
        if (m_afterFlush)
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_afterFlush(written.partial);
        }
        ULONGLONG size = 0;
        uint64_t checksum = 0;
        DWORD error = flushErrors[i];
        if (error == ERROR_SUCCESS)
            error = ReadBack(written, reader, size, checksum);
        std::wstring reason = error == ERROR_SUCCESS ? std::wstring() : SystemErrorText(error);
        if (error == ERROR_SUCCESS && (size != written.size || checksum != written.checksum))
            reason = ToolText(IDS_BACKUP_MISMATCH);
        if (reason.empty() && !MoveFileExW(written.partial.c_str(), written.target.c_str(), 0))
            reason = SystemErrorText(GetLastError());
        if (!reason.empty())
        {
            DeletePartial(written.partial);
            std::lock_guard<std::mutex> hold(m_lock);
            m_outcome.failures.push_back({written.source, reason});
            continue;
        }
        // A new file has the archive attribute already.
        const DWORD kept = written.attributes & kKeptAttributes;
        if (kept != FILE_ATTRIBUTE_ARCHIVE)
            SetFileAttributesW(written.target.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
        std::lock_guard<std::mutex> hold(m_lock);
        m_manifest.Add(written.hash, written.inBackup);
        if (written.problem.empty())
        {
            ++m_outcome.checkedFiles;
            m_outcome.checkedBytes += written.size;
        }
        else
        {
            m_outcome.unchecked.push_back({written.source, written.problem});
        }
    }
    // The checked files' lines go out together, as each batch is done.
    std::lock_guard<std::mutex> hold(m_lock);
    DWORD error = m_manifest.Write();
    if (error != ERROR_SUCCESS && error != ERROR_INVALID_HANDLE)
        m_outcome.failures.push_back({m_manifest.ChecksumsPath(), SystemErrorText(error)});
}
} // namespace tessmoor
