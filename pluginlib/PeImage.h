// What is known of a Windows executable file from its bytes alone (the file
// is never loaded or run): machine, DLL or program, exported names and
// imported DLLs. Plain, portable C++: the plug-in library reads the imports of
// a library that fails to load with it, and the SDK's folder checker reads
// every plug-in's files with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pluginlib
{
class PeImage
{
public:
    // Reads the size bytes at data, which stay valid while the object is
    // used; false, with Fault() saying why, when they are not a PE file whose
    // headers and tables fit in the file.
    bool Read(const unsigned char* data, std::size_t size);
    bool Read(const std::string& bytes);

    const std::string& Fault() const { return m_fault; }
    bool IsX64() const { return m_machine == kMachineX64; }
    bool IsDll() const { return m_isDll; }
    // "x64", "x86", "ARM64", ... for the reasons the checker gives.
    std::string MachineName() const;
    const std::vector<std::string>& Exports() const { return m_exports; }
    // The DLLs the file imports when it is loaded, in the order of its table.
    const std::vector<std::string>& ImportedDlls() const { return m_imports; }
    // The DLLs it loads on first use (delay-loaded).
    const std::vector<std::string>& DelayLoadedDlls() const { return m_delayLoaded; }

private:
    static constexpr std::uint16_t kMachineX64 = 0x8664;

    struct Section
    {
        std::uint32_t virtualAddress;
        std::uint32_t virtualSize;
        std::uint32_t rawOffset;
        std::uint32_t rawSize;
    };

    bool Fail(const std::string& fault);
    // File offset of a relative virtual address, or false when it is in no section.
    bool OffsetOf(std::uint32_t rva, std::size_t& offset) const;
    bool Text(std::uint32_t rva, std::string& text) const;
    bool ReadExports(std::uint32_t rva);
    bool ReadImports(std::uint32_t rva, std::size_t descriptorSize, std::size_t nameField,
                     std::vector<std::string>& names);

    std::string m_bytes; // headers and tables are read from this copy
    std::vector<Section> m_sections;
    std::uint16_t m_machine = 0;
    bool m_isDll = false;
    std::vector<std::string> m_exports;
    std::vector<std::string> m_imports;
    std::vector<std::string> m_delayLoaded;
    std::string m_fault;
};
} // namespace pluginlib
