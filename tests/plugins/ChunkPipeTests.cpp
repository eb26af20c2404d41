// The chunk pipe that the backup copies and reads back its files through:
// every consumer gets every byte in order, however many buffers and threads,
// and the first error or a cancel ends the whole pipe.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "plugins/backup-files/ChunkPipe.h"

using namespace tessmoor;

namespace
{
// Every byte differs from its neighbours and from the same place in the
// other chunks, so a chunk lost, repeated or out of order shows.
char PatternAt(ULONGLONG at)
{
    return static_cast<char>(at * 131 + at / kChunkSize);
}

// A file of size pattern bytes; failing, from chunk failAt on, with failure.
struct PatternFile
{
    ULONGLONG size = 0;
    ULONGLONG failAt = ~0ull;
    DWORD failure = ERROR_SUCCESS;
    ULONGLONG position = 0;
    std::atomic<int> reads{0};

    DWORD Read(char* buffer, DWORD& got)
    {
        if (static_cast<ULONGLONG>(reads++) >= failAt)
            return failure;
        got = static_cast<DWORD>(std::min<ULONGLONG>(kChunkSize, size - position));
        for (DWORD i = 0; i < got; ++i)
            buffer[i] = PatternAt(position + i);
        position += got;
        return ERROR_SUCCESS;
    }
};

// Takes the chunks and counts the bytes that are not where they belong.
struct CheckingConsumer
{
    ULONGLONG received = 0;
    ULONGLONG misplaced = 0;
    int chunks = 0;

    DWORD Take(const char* buffer, DWORD got)
    {
        for (DWORD i = 0; i < got; ++i)
            misplaced += buffer[i] != PatternAt(received + i);
        received += got;
        ++chunks;
        return ERROR_SUCCESS;
    }
};

DWORD Pipe(const ChunkBuffers& buffers, bool overlap, PatternFile& file, std::vector<ChunkConsumer> consumers,
           const std::atomic<bool>& cancel)
{
    return PipeChunks(
        buffers, overlap, [&file](char* buffer, DWORD& got) { return file.Read(buffer, got); }, consumers, cancel);
}
} // namespace

TEST(ChunkPipe, EveryConsumerGetsEveryByteInOrder)
{
    struct Case
    {
        ULONGLONG size;
        bool overlap;
        size_t buffers;
        size_t consumers;
    };
    const Case cases[] = {
        {0, false, 1, 1},
        {0, true, 8, 2},
        {17, false, 2, 2},
        {kChunkSize, true, 2, 1},
        {kChunkSize, true, 8, 3},
        {kChunkSize + 1, true, 2, 2},
        {5ull * kChunkSize + 3, false, 2, 2},
        {5ull * kChunkSize + 3, true, 2, 2},
        {20ull * kChunkSize, true, 8, 2},     // the ring goes round more than twice
        {21ull * kChunkSize + 5, true, 3, 3}, // more consumers than buffers free
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, overlap " << c.overlap << ", " << c.buffers
                                        << " buffers, " << c.consumers << " consumers");
        ChunkBuffers buffers(c.buffers);
        ASSERT_TRUE(buffers.IsValid());
        PatternFile file;
        file.size = c.size;
        std::vector<CheckingConsumer> takers(c.consumers);
        std::vector<ChunkConsumer> consumers;
        for (CheckingConsumer& taker : takers)
            consumers.push_back([&taker](const char* buffer, DWORD got) { return taker.Take(buffer, got); });
        std::atomic<bool> cancel{false};

        EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), Pipe(buffers, c.overlap, file, consumers, cancel));
        for (const CheckingConsumer& taker : takers)
        {
            EXPECT_EQ(c.size, taker.received);
            EXPECT_EQ(0u, taker.misplaced);
        }
        EXPECT_EQ(static_cast<int>(c.size / kChunkSize + 1), file.reads.load()) << "each chunk is read once";
    }
}

TEST(ChunkPipe, TheFirstErrorOrACancelEndsThePipe)
{
    // 50 chunks; the pipe must stop long before the end.
    const ULONGLONG size = 50ull * kChunkSize;
    const int kBufferCount = 4;
    for (bool overlap : {false, true})
    {
        SCOPED_TRACE(overlap ? "overlapped" : "on one thread");
        ChunkBuffers buffers(kBufferCount);
        ASSERT_TRUE(buffers.IsValid());
        std::atomic<bool> cancel{false};
        {
            // The second consumer cannot write its third chunk (a full disk).
            PatternFile file;
            file.size = size;
            CheckingConsumer first;
            int taken = 0;
            DWORD error = Pipe(buffers, overlap, file,
                               {[&first](const char* buffer, DWORD got) { return first.Take(buffer, got); },
                                [&taken](const char*, DWORD) {
                                    return static_cast<DWORD>(++taken == 3 ? ERROR_DISK_FULL : ERROR_SUCCESS);
                                }},
                               cancel);
            EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), error);
            EXPECT_EQ(3, taken);
            EXPECT_LE(file.reads.load(), 3 + kBufferCount);
            EXPECT_LE(first.chunks, 3 + kBufferCount);
            EXPECT_EQ(0u, first.misplaced);
        }
        {
            // The fifth read fails (a bad sector the reader gave up on).
            PatternFile file;
            file.size = size;
            file.failAt = 4;
            file.failure = ERROR_CRC;
            CheckingConsumer first, second;
            DWORD error = Pipe(buffers, overlap, file,
                               {[&first](const char* buffer, DWORD got) { return first.Take(buffer, got); },
                                [&second](const char* buffer, DWORD got) { return second.Take(buffer, got); }},
                               cancel);
            EXPECT_EQ(static_cast<DWORD>(ERROR_CRC), error);
            EXPECT_EQ(5, file.reads.load());
            EXPECT_LE(first.chunks, 4);
            EXPECT_LE(second.chunks, 4);
            EXPECT_EQ(0u, first.misplaced + second.misplaced);
        }
        {
            // Cancelled while the second chunk is taken.
            PatternFile file;
            file.size = size;
            int taken = 0;
            DWORD error = Pipe(buffers, overlap, file, {[&](const char*, DWORD) {
                                   if (++taken == 2)
                                       cancel = true;
                                   return static_cast<DWORD>(ERROR_SUCCESS);
                               }},
                               cancel);
            EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED), error);
            EXPECT_LE(file.reads.load(), 2 + kBufferCount);
            cancel = false;
        }
    }
}
