// Feeds a stream of bytes, in pieces of any size, to a function that takes
// only whole blocks: what does not fill a block waits for the next piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessmoor
{
template <size_t BlockSize> class BlockBuffer
{
public:
    // Calls takeBlocks(data, count) with whole blocks, the waiting one first.
    template <typename TakeBlocks> void Add(const uint8_t* bytes, size_t size, TakeBlocks takeBlocks)
    {
        if (m_size > 0)
        {
            const size_t part = size < BlockSize - m_size ? size : BlockSize - m_size;
            std::memcpy(m_bytes + m_size, bytes, part);
            m_size += part;
            bytes += part;
            size -= part;
            if (m_size < BlockSize)
                return;
            takeBlocks(m_bytes, 1);
            m_size = 0;
        }
        takeBlocks(bytes, size / BlockSize);
        m_size = size % BlockSize;
        std::memcpy(m_bytes, bytes + size - m_size, m_size);
    }

    // The bytes that wait for a block to fill (fewer than BlockSize).
    const uint8_t* Waiting() const { return m_bytes; }
    size_t WaitingSize() const { return m_size; }
    void Clear() { m_size = 0; }

private:
    uint8_t m_bytes[BlockSize];
    size_t m_size = 0;
};
} // namespace tessmoor
