#include "pluginlib/DllDependencies.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <set>

namespace pluginlib
{
namespace
{
// How deep imports of imports are followed; real chains are short.
constexpr int kMaxDepth = 8;
// Import descriptors read from one file at most.
constexpr size_t kMaxImports = 4096;
// Longest DLL name read from an import descriptor.
constexpr size_t kMaxNameLength = 260;

// A read-only view of a whole file.
class MappedFile
{
public:
    explicit MappedFile(const std::wstring& path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        LARGE_INTEGER size = {};
        if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && ULONGLONG(size.QuadPart) <= SIZE_MAX)
        {
            HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
            if (mapping)
            {
                m_view = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
                if (m_view)
                    m_size = size_t(size.QuadPart);
                CloseHandle(mapping);
            }
        }
        CloseHandle(file);
    }
    ~MappedFile()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The bytes [offset, offset + length) when the file holds them, else null.
    const unsigned char* At(size_t offset, size_t length) const
    {
        if (!m_view || offset > m_size || length > m_size - offset)
            return nullptr;
        return m_view + offset;
    }

private:
    const unsigned char* m_view = nullptr;
    size_t m_size = 0;
};

// The file offset of a relative virtual address, through the section table.
bool FileOffsetOf(DWORD rva, const IMAGE_SECTION_HEADER* sections, WORD sectionCount, size_t& offset)
{
    for (WORD i = 0; i < sectionCount; ++i)
    {
        const IMAGE_SECTION_HEADER& section = sections[i];
        const DWORD extent = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < extent)
        {
            const DWORD within = rva - section.VirtualAddress;
            if (within >= section.SizeOfRawData)
                return false; // in memory only: not in the file
            offset = size_t(section.PointerToRawData) + within;
            return true;
        }
    }
    return false;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

// API set names ("api-ms-win-core-...") are resolved by the loader, not found as files.
bool IsApiSet(const std::wstring& name)
{
    const std::wstring lower = Lower(name);
    return lower.compare(0, 7, L"api-ms-") == 0 || lower.compare(0, 7, L"ext-ms-") == 0;
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Looks for the imports of library, depth first; visited holds the names
// already looked at (lower case).
bool FindMissing(const std::wstring& library, const std::vector<std::wstring>& folders, int depth,
                 std::set<std::wstring>& visited, std::wstring& missing, std::wstring& importedBy)
{
    std::vector<std::wstring> imports;
    if (depth > kMaxDepth || !ReadImportedDllNames(library, imports))
        return false;
    const std::wstring libraryName = library.substr(library.find_last_of(L"\\/") + 1);
    for (const std::wstring& name : imports)
    {
        if (!visited.insert(Lower(name)).second || IsApiSet(name) || GetModuleHandleW(name.c_str()))
            continue;
        std::wstring found;
        for (const std::wstring& folder : folders)
        {
            if (!folder.empty() && IsFile(folder + L"\\" + name))
            {
                found = folder + L"\\" + name;
                break;
            }
        }
        if (found.empty())
        {
            missing = name;
            importedBy = depth == 0 ? std::wstring() : libraryName;
            return true;
        }
        if (FindMissing(found, folders, depth + 1, visited, missing, importedBy))
            return true;
    }
    return false;
}
} // namespace

bool ReadImportedDllNames(const std::wstring& path, std::vector<std::wstring>& names)
{
    const MappedFile file(path);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.At(0, sizeof(IMAGE_DOS_HEADER)));
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0)
        return false;
    const size_t ntOffset = size_t(dos->e_lfanew);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(file.At(ntOffset, sizeof(IMAGE_NT_HEADERS64)));
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
    {
        return false;
    }
    const WORD sectionCount = nt->FileHeader.NumberOfSections;
    const size_t sectionsOffset =
        ntOffset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
    const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
        file.At(sectionsOffset, size_t(sectionCount) * sizeof(IMAGE_SECTION_HEADER)));
    if (!sections)
        return false;

    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    names.clear();
    if (directory.VirtualAddress == 0)
        return true; // imports nothing
    size_t offset = 0;
    if (!FileOffsetOf(directory.VirtualAddress, sections, sectionCount, offset))
        return false;
    for (size_t i = 0; i < kMaxImports; ++i)
    {
        const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
            file.At(offset + i * sizeof(IMAGE_IMPORT_DESCRIPTOR), sizeof(IMAGE_IMPORT_DESCRIPTOR)));
        if (!descriptor)
            return false;
        if (descriptor->Name == 0)
            return true; // the descriptor that ends the table
        size_t nameOffset = 0;
        if (!FileOffsetOf(descriptor->Name, sections, sectionCount, nameOffset))
            return false;
        std::wstring name;
        for (;; ++nameOffset)
        {
            const unsigned char* c = file.At(nameOffset, 1);
            if (!c)
                return false;
            if (*c == 0)
                break;
            if (name.size() == kMaxNameLength || *c < 0x20 || *c > 0x7E)
                return false; // DLL names in import tables are short and ASCII
            name += wchar_t(*c);
        }
        names.push_back(name);
    }
    return false;
}

bool FindMissingDependency(const std::wstring& library, const std::vector<std::wstring>& folders, std::wstring& missing,
                           std::wstring& importedBy)
{
    std::set<std::wstring> visited;
    return FindMissing(library, folders, 0, visited, missing, importedBy);
}
} // namespace pluginlib
