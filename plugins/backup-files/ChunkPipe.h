// Streams a file through a set of chunk buffers chunk after chunk: read fills
// a buffer, each consumer takes it in turn. With overlap, the reading and
// each consumer run on threads of their own, the reading up to all the
// buffers ahead of the slowest consumer (large files: the disk and several
// processors all keep busy).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tessmoor
{
// A multiple of every sector size, as reads past the cache need; small
// enough that a chunk just read is still in the processor's cache when it
// is checksummed, hashed and written (a large copy took a fifth less time
// than with 1 MB chunks).
const DWORD kChunkSize = 256 * 1024;
// Files up to this size go through one buffer on the calling thread: for
// them, starting threads costs more than overlapping saves.
const ULONGLONG kOverlapAbove = 1024 * 1024;

// The chunk buffers a pipe streams through, page-aligned (VirtualAlloc),
// which suits reads past the cache on any sector size.
class ChunkBuffers
{
public:
    explicit ChunkBuffers(size_t count);
    ~ChunkBuffers();
    ChunkBuffers(const ChunkBuffers&) = delete;
    ChunkBuffers& operator=(const ChunkBuffers&) = delete;
    bool IsValid() const;
    size_t Count() const { return m_buffers.size(); }
    char* operator[](size_t index) const { return m_buffers[index]; }

private:
    std::vector<char*> m_buffers;
};

// Fills up to kChunkSize bytes (got below kChunkSize: the end).
using ChunkReader = std::function<DWORD(char* buffer, DWORD& got)>;
// Uses got bytes of a chunk; the chunks come in the file's order.
using ChunkConsumer = std::function<DWORD(const char* buffer, DWORD got)>;

// Gives every chunk that read fills to every consumer. Returns the first
// error of any of them, or ERROR_CANCELLED once cancel is set (checked after
// each full chunk). Without overlap, all runs on the calling thread in one
// buffer; with it, the first consumer runs on the calling thread.
DWORD PipeChunks(const ChunkBuffers& buffers, bool overlap, const ChunkReader& read,
                 const std::vector<ChunkConsumer>& consumers, const std::atomic<bool>& cancel);
} // namespace tessmoor
