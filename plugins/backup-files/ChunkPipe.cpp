#include "plugins/backup-files/ChunkPipe.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessmoor
{
namespace
{
DWORD PipeOnThisThread(char* buffer, const ChunkReader& read, const std::vector<ChunkConsumer>& consumers,
                       const std::atomic<bool>& cancel)
{
    for (bool first = true;; first = false)
    {
        if (!first && cancel)
            return ERROR_CANCELLED;
        DWORD got = 0;
        DWORD error = read(buffer, got);
        for (const ChunkConsumer& consume : consumers)
        {
            if (error == ERROR_SUCCESS && got > 0)
                error = consume(buffer, got);
        }
        if (error != ERROR_SUCCESS || got < kChunkSize)
            return error;
    }
}

// The buffers as a ring: the reading fills chunk n into buffer n % count once
// every consumer is done with chunk n - count; each consumer takes the chunks
// in order.
class ChunkRing
{
public:
    ChunkRing(const ChunkBuffers& buffers, size_t consumers)
        : m_buffers(buffers), m_consumers(consumers), m_slots(buffers.Count())
    {
    }

    void Read(const ChunkReader& read, const std::atomic<bool>& cancel)
    {
        for (ULONGLONG chunk = 0;; ++chunk)
        {
            Slot& slot = m_slots[chunk % m_slots.size()];
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_changed.wait(hold, [&] { return m_stop || slot.waiting == 0; });
                if (m_stop)
                    return;
            }
            DWORD got = 0;
            DWORD error = chunk > 0 && cancel ? ERROR_CANCELLED : read(m_buffers[chunk % m_slots.size()], got);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                slot = {chunk, m_consumers, got, error};
            }
            m_changed.notify_all();
            if (error != ERROR_SUCCESS || got < kChunkSize)
                return;
        }
    }

    void Consume(const ChunkConsumer& consume)
    {
        for (ULONGLONG chunk = 0;; ++chunk)
        {
            Slot& slot = m_slots[chunk % m_slots.size()];
            Slot filled;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_changed.wait(hold, [&] { return m_stop || (slot.waiting > 0 && slot.chunk == chunk); });
                if (m_stop)
                    return;
                filled = slot;
            }
            DWORD error = filled.error;
            if (error == ERROR_SUCCESS && filled.got > 0)
                error = consume(m_buffers[chunk % m_slots.size()], filled.got);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                --slot.waiting;
                if (error != ERROR_SUCCESS)
                {
                    // The first error ends the pipe for everyone.
                    if (m_error == ERROR_SUCCESS)
                        m_error = error;
                    m_stop = true;
                }
            }
            m_changed.notify_all();
            if (error != ERROR_SUCCESS || filled.got < kChunkSize)
                return;
        }
    }

    DWORD Error() const { return m_error; }

private:
    struct Slot
    {
        ULONGLONG chunk = 0;
        size_t waiting = 0; // consumers yet to take the chunk
        DWORD got = 0;
        DWORD error = ERROR_SUCCESS;
    };
    const ChunkBuffers& m_buffers;
    const size_t m_consumers;
    std::vector<Slot> m_slots;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    DWORD m_error = ERROR_SUCCESS;
};
} // namespace

ChunkBuffers::ChunkBuffers(size_t count) : m_buffers(count)
{
    for (char*& buffer : m_buffers)
        buffer = static_cast<char*>(VirtualAlloc(nullptr, kChunkSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

ChunkBuffers::~ChunkBuffers()
{
    for (char* buffer : m_buffers)
    {
        if (buffer)
            VirtualFree(buffer, 0, MEM_RELEASE);
    }
}

bool ChunkBuffers::IsValid() const
{
    for (char* buffer : m_buffers)
    {
        if (!buffer)
            return false;
    }
    return !m_buffers.empty();
}

DWORD PipeChunks(const ChunkBuffers& buffers, bool overlap, const ChunkReader& read,
                 const std::vector<ChunkConsumer>& consumers, const std::atomic<bool>& cancel)
{
    if (!overlap || buffers.Count() < 2)
        return PipeOnThisThread(buffers[0], read, consumers, cancel);
    ChunkRing ring(buffers, consumers.size());
    std::vector<std::thread> threads;
    threads.emplace_back([&] { ring.Read(read, cancel); });
    for (size_t i = 1; i < consumers.size(); ++i)
        threads.emplace_back([&, i] { ring.Consume(consumers[i]); });
    ring.Consume(consumers[0]);
    for (std::thread& thread : threads)
        thread.join();
    return ring.Error();
}
} // namespace tessmoor
