#include "plugins/backup-files/CopyChecksum.h"

#include <cpuid.h>
#include <nmmintrin.h>

#include <cstring>

namespace tessmoor
{
namespace
{
const uint32_t kCastagnoli = 0x82F63B78; // the polynomial, bits reversed

struct Table
{
    uint32_t entries[256];
    Table()
    {
        for (uint32_t byte = 0; byte < 256; ++byte)
        {
            uint32_t crc = byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (crc & 1 ? kCastagnoli : 0);
            entries[byte] = crc;
        }
    }
};

uint32_t PortableBytes(uint32_t crc, const uint8_t* data, size_t size)
{
    static const Table table;
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ table.entries[(crc ^ data[i]) & 0xFF];
    return crc;
}

__attribute__((target("sse4.2"))) void HardwareWords(uint32_t lanes[2], const uint8_t* data, size_t pairs)
{
    uint64_t first = lanes[0], second = lanes[1];
    for (size_t i = 0; i < pairs; ++i, data += 16)
    {
        uint64_t a, b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + 8, 8);
        first = _mm_crc32_u64(first, a);
        second = _mm_crc32_u64(second, b);
    }
    lanes[0] = static_cast<uint32_t>(first);
    lanes[1] = static_cast<uint32_t>(second);
}
} // namespace

bool CopyChecksum::HasCrcInstruction()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSE4_2);
}

uint32_t CopyChecksum::Crc32c(const void* data, size_t size)
{
    return ~PortableBytes(0xFFFFFFFF, static_cast<const uint8_t*>(data), size);
}

CopyChecksum::CopyChecksum(Engine engine) : m_hardware(engine == Engine::Best && HasCrcInstruction())
{
    m_lanes[0] = m_lanes[1] = 0xFFFFFFFF;
}

void CopyChecksum::Words(const uint8_t* data, size_t pairs)
{
    if (m_hardware)
    {
        HardwareWords(m_lanes, data, pairs);
        return;
    }
    for (size_t i = 0; i < pairs; ++i, data += 16)
    {
        m_lanes[0] = PortableBytes(m_lanes[0], data, 8);
        m_lanes[1] = PortableBytes(m_lanes[1], data + 8, 8);
    }
}

void CopyChecksum::Add(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_pairs.Add(bytes, size, [this](const uint8_t* pairs, size_t count) { Words(pairs, count); });
}

uint64_t CopyChecksum::Finish()
{
    // The last bytes, fewer than two words, go into the first lane.
    uint32_t first = ~PortableBytes(m_lanes[0], m_pairs.Waiting(), m_pairs.WaitingSize());
    uint32_t second = ~m_lanes[1];
    m_lanes[0] = m_lanes[1] = 0xFFFFFFFF;
    m_pairs.Clear();
    return static_cast<uint64_t>(first) << 32 | second;
}
} // namespace tessmoor
