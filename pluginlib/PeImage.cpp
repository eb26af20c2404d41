/*
 * Reads a Windows executable from memory and collects its machine type, DLL flag, sections, and
 * the names it exports, imports and delay-loads. Read walks the headers first, since OffsetOf
 * needs the section list to turn the tables' memory addresses into file offsets; ReadExports and
 * ReadImports then fetch names through Text. File offsets and counts are checked against the
 * buffer before use, and the first fault ends the reading with a sentence in m_fault.
 */
#include "pluginlib/PeImage.h"

#include <algorithm>

namespace pluginlib
{
namespace
{
// Far more names than a real DLL has: a table that claims more is damaged.
constexpr std::uint32_t kMaxTableEntries = 65536;
// Longest name read from an export or import table.
constexpr std::size_t kMaxNameLength = 4096;

// Assembles a little-endian value, so bytes 40 01 00 00 give 0x140. The cast to unsigned char
// stops bytes above 0x7F from being sign-extended. The caller must have checked the range with
// Fits.
std::uint32_t Read32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t offset)
{
    return std::uint16_t(static_cast<unsigned char>(bytes[offset]) |
                         (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// Subtracting after the first test avoids the overflow that offset + size could cause. With 100
// bytes, offset 96 and size 4 fit, but size 5 does not.
bool Fits(const std::string& bytes, std::size_t offset, std::size_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}
} // namespace

// Returns false so that a check can record its reason and leave in one statement.
bool PeImage::Fail(const std::string& fault)
{
    m_fault = fault;
    return false;
}

std::string PeImage::MachineName() const
{
    switch (m_machine)
    {
    case 0x8664: return "x64";
    case 0x014C: return "x86";
    case 0xAA64: return "ARM64";
    case 0x01C4: return "ARM";
    default: return "machine " + std::to_string(m_machine);
    }
}

bool PeImage::Read(const unsigned char* data, std::size_t size)
{
    return Read(std::string(reinterpret_cast<const char*>(data), size));
}

// Clears the lists so that one object can read several files. After a false return they may hold
// the part read before the fault.
bool PeImage::Read(const std::string& fileBytes)
{
    m_bytes = fileBytes;
    m_sections.clear();
    m_exports.clear();
    m_imports.clear();
    m_delayLoaded.clear();
    const std::string& bytes = m_bytes;
    if (!Fits(bytes, 0, 0x40) || bytes.compare(0, 2, "MZ") != 0)
        return Fail("it is not a Windows executable file");
    // The DOS header stores the PE header's file offset at 0x3C. It is an arbitrary number from
    // the file, hence the new Fits check for the 4-byte signature plus the 20-byte file header.
    const std::size_t pe = Read32(bytes, 0x3C);
    if (!Fits(bytes, pe, 24) || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return Fail("it is not a Windows executable file (an MS-DOS program or a damaged file)");
    m_machine = Read16(bytes, pe + 4);
    const std::size_t sectionCount = Read16(bytes, pe + 6);
    const std::size_t optionalSize = Read16(bytes, pe + 20);
    m_isDll = (Read16(bytes, pe + 22) & 0x2000) != 0;
    const std::size_t optional = pe + 24;
    if (!Fits(bytes, optional, optionalSize) || optionalSize < 2)
        return Fail("its headers are damaged");
    const std::uint16_t magic = Read16(bytes, optional);
    // PE32+ keeps its 16 data directories at offset 112, PE32 at 96.
    const std::size_t directories = optional + (magic == 0x20B ? 112 : 96);
    const std::size_t directoryBytes = directories - optional;
    // The count follows from the header's size: a PE32+ header of 240 bytes gives (240 - 112) / 8
    // = 16. The comparison keeps a shorter header from wrapping round to a huge count.
    const std::size_t directoryCount = optionalSize > directoryBytes ? (optionalSize - directoryBytes) / 8 : 0;

    const std::size_t sectionTable = optional + optionalSize;
    if (!Fits(bytes, sectionTable, sectionCount * 40))
        return Fail("its section table is damaged");
    for (std::size_t i = 0; i < sectionCount; ++i)
    {
        const std::size_t s = sectionTable + i * 40;
        // The order is virtual address, virtual size, file offset, size in the file.
        m_sections.push_back(
            {Read32(bytes, s + 12), Read32(bytes, s + 8), Read32(bytes, s + 20), Read32(bytes, s + 16)});
    }
    if (magic != 0x20B && magic != 0x10B)
        return Fail("its headers are damaged");

    // Gives a table's address, or 0 when the directory is absent or lies beyond the header, which
    // the callers take as nothing to read.
    auto directory = [&](std::size_t index) -> std::uint32_t {
        return index < directoryCount ? Read32(bytes, directories + index * 8) : 0;
    };
    if (directory(0) && !ReadExports(directory(0)))
        return false;
    // Import descriptors: 20 bytes, name at 12; delay-load descriptors: 32 bytes, name at 4.
    if (directory(1) && !ReadImports(directory(1), 20, 12, m_imports))
        return false;
    if (directory(13) && !ReadImports(directory(13), 32, 4, m_delayLoaded))
        return false;
    return true;
}

// For a section at 0x1000 with 0x200 bytes stored at file offset 0x400, address 0x1010 maps to
// 0x410. Address 0x1300 fails even if the section is larger in memory, because those bytes are not
// in the file.
bool PeImage::OffsetOf(std::uint32_t rva, std::size_t& offset) const
{
    for (const Section& section : m_sections)
    {
        const std::uint32_t extent = std::max(section.virtualSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent &&
            rva - section.virtualAddress < section.rawSize)
        {
            offset = std::size_t(section.rawOffset) + (rva - section.virtualAddress);
            return offset < m_bytes.size();
        }
    }
    return false;
}

bool PeImage::Text(std::uint32_t rva, std::string& text) const
{
    std::size_t offset = 0;
    if (!OffsetOf(rva, offset))
        return false;
    // A name must have its terminating zero inside the file and within the length limit, so a
    // damaged address cannot pull in a long stretch of data.
    const std::size_t end = m_bytes.find('\0', offset);
    if (end == std::string::npos || end - offset > kMaxNameLength)
        return false;
    text = m_bytes.substr(offset, end - offset);
    // Names in export and import tables are short and ASCII; anything else is
    // a damaged table, not a name to show.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool PeImage::ReadExports(std::uint32_t rva)
{
    std::size_t offset = 0;
    if (!OffsetOf(rva, offset) || !Fits(m_bytes, offset, 40))
        return Fail("its export table is damaged");
    // Offsets 24 and 32 hold the number of names and the address of their array of 4-byte
    // addresses. Functions exported by ordinal alone have no entry there and are not collected.
    const std::uint32_t nameCount = Read32(m_bytes, offset + 24);
    const std::uint32_t namesRva = Read32(m_bytes, offset + 32);
    if (nameCount > kMaxTableEntries)
        return Fail("its export table is damaged");
    std::size_t names = 0;
    if (nameCount > 0 && (!OffsetOf(namesRva, names) || !Fits(m_bytes, names, std::size_t(nameCount) * 4)))
        return Fail("its export table is damaged");
    for (std::uint32_t i = 0; i < nameCount; ++i)
    {
        std::string name;
        if (!Text(Read32(m_bytes, names + i * 4), name))
            return Fail("its export table is damaged");
        m_exports.push_back(name);
    }
    return true;
}

// Serves both import tables, which differ in descriptor size and in where the DLL's name address
// lies. The table has no count, so the loop runs to a zero name address and gives up after
// kMaxTableEntries.
bool PeImage::ReadImports(std::uint32_t rva, std::size_t descriptorSize, std::size_t nameField,
                          std::vector<std::string>& names)
{
    std::size_t offset = 0;
    if (!OffsetOf(rva, offset))
        return Fail("its import table is damaged");
    for (std::uint32_t i = 0; i < kMaxTableEntries; ++i, offset += descriptorSize)
    {
        if (!Fits(m_bytes, offset, descriptorSize))
            return Fail("its import table is damaged");
        const std::uint32_t nameRva = Read32(m_bytes, offset + nameField);
        if (nameRva == 0)
            return true; // the all-zero descriptor that ends the table
        std::string name;
        if (!Text(nameRva, name))
            return Fail("its import table is damaged");
        names.push_back(name);
    }
    return Fail("its import table is damaged");
}

} // namespace pluginlib
