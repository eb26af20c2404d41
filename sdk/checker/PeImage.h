// What the checker needs to know of a Windows executable file, read from its
// bytes alone (the file is never loaded or run): machine, DLL or program,
// exported names and imported DLLs. Plain, portable C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessmoorcheck
{
class PeImage
{
public:
    // Reads bytes; false, with Fault() saying why, when they are not a PE file
    // whose headers and tables fit in the file.
    bool Read(const std::string& bytes);

    const std::string& Fault() const { return m_fault; }
    bool IsX64() const { return m_machine == kMachineX64; }
    bool IsDll() const { return m_isDll; }
    // "x64", "x86", "ARM64", ... for the reasons the checker gives.
    std::string MachineName() const;
    const std::vector<std::string>& Exports() const { return m_exports; }
    // Every DLL the file imports, the delay-loaded ones included, in the
    // order of its tables, each once.
    const std::vector<std::string>& ImportedDlls() const { return m_imports; }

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
    bool ReadImports(std::uint32_t rva, std::size_t descriptorSize, std::size_t nameField);
    void AddImport(const std::string& name);

    const std::string* m_bytes = nullptr;
    std::vector<Section> m_sections;
    std::uint16_t m_machine = 0;
    bool m_isDll = false;
    std::vector<std::string> m_exports;
    std::vector<std::string> m_imports;
    std::string m_fault;
};
} // namespace tessmoorcheck
