// SHA-256 of a stream of bytes, as the checksum list of a backup gives it.
// Uses the processor's SHA extensions where it has them (several times
// faster, which a backup that hashes every byte twice needs), else portable
// code; both give the same digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/backup-files/BlockBuffer.h"

namespace tessmoor
{
class Sha256
{
public:
    enum class Engine {
        Best,     // the SHA extensions where the processor has them
        Portable, // plain C++, on any processor
    };
    explicit Sha256(Engine engine = Engine::Best);

    // True when this processor has the SHA extensions.
    static bool HasShaExtensions();

    void Add(const void* data, size_t size);
    // The digest in lowercase hexadecimal, as sha256sum writes it; the object
    // starts over for the next stream.
    std::string Finish();

private:
    void Begin();
    void Blocks(const uint8_t* data, size_t count);

    bool m_extensions;
    uint32_t m_state[8];
    BlockBuffer<64> m_blocks;
    uint64_t m_totalBytes = 0;
};
} // namespace tessmoor
