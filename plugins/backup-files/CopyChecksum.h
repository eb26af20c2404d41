// The checksum that compares a copy read back from the medium with what was
// read from its original: two CRC-32C lanes over alternate 8-byte words, 64
// bits together. The processor's CRC32 instruction (SSE4.2) computes it at
// memory speed, so the check costs a fraction of the SHA-256 that the
// checksum list needs; CRC-32C catches every error burst up to 32 bits and
// any other corruption but for one chance in 2^64.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/backup-files/BlockBuffer.h"

namespace tessmoor
{
class CopyChecksum
{
public:
    enum class Engine {
        Best,     // the CRC32 instruction where the processor has it
        Portable, // a table, on any processor
    };
    explicit CopyChecksum(Engine engine = Engine::Best);

    static bool HasCrcInstruction();
    // CRC-32C of a block, as iSCSI and ext4 use it ("123456789": 0xE3069283).
    static uint32_t Crc32c(const void* data, size_t size);

    void Add(const void* data, size_t size);
    // The checksum of everything added; the object starts over.
    uint64_t Finish();

private:
    void Words(const uint8_t* data, size_t pairs);

    bool m_hardware;
    uint32_t m_lanes[2];
    BlockBuffer<16> m_pairs; // two 8-byte words, one for each lane
};
} // namespace tessmoor
