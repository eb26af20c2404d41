/*
 * Makes and removes temporary folders for tests, and writes and reads back files and whole folder
 * trees in them. A TestFolder owns its folder from constructor to destructor. The tree functions
 * return plain maps and names, so a test can compare a tool's result with what it expects in one
 * step.
 */
#include "tests/plugins/TestFolder.h"

#include <atomic>
#include <vector>

#include "tests/support/TestSupport.h"

namespace plugintest
{
TestFolder::TestFolder()
{
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    // Windows does not tidy up extended-length paths, so a doubled backslash must not get into
    // this one.
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders within one process apart.
    m_path = L"\\\\?\\" + base + L"\\tessmoor-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++counter);
    // Process ids are used again, so a folder left by an earlier run may have this name and would
    // not be empty.
    testsupport::RemoveFolderTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TestFolder::~TestFolder()
{
    testsupport::RemoveFolderTree(m_path);
}

// Creates each folder from the top down: for "\\?\C:\a\b" the search from index 7 first finds the
// backslash after "a", and the last call makes "b". Folders that exist already make
// CreateDirectoryW fail, which is ignored.
void MakeFolders(const std::wstring& path)
{
    // Skip the "\\?\C:\" part.
    for (size_t slash = path.find(L'\\', 7); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

void WriteFile(const std::wstring& path, const std::string& contents)
{
    MakeFolders(path.substr(0, path.find_last_of(L'\\')));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing file gives this marker and not an empty string, so a test can tell it from an
    // empty file. Any other failure to open reads the same.
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string contents;
    char buffer[65536];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. The leading ::
    // is needed because this namespace's own ReadFile hides the Windows one.
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        contents.append(buffer, read);
    CloseHandle(file);
    return contents;
}

namespace
{
// relative is the path from folder down to here, empty at the top, and becomes the start of each
// key: "sub\a.txt" has the same key wherever the tree lies.
void ReadTreeInto(const std::wstring& folder, const std::wstring& relative, std::map<std::wstring, std::string>& tree)
{
    WIN32_FIND_DATAW data = {};
    std::wstring here = relative.empty() ? folder : folder + L"\\" + relative;
    HANDLE find = FindFirstFileW((here + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            tree[path] = "<folder>";
            ReadTreeInto(folder, path, tree);
        }
        else
        {
            tree[path] = ReadFile(folder + L"\\" + path);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}
} // namespace

std::map<std::wstring, std::string> ReadTree(const std::wstring& folder)
{
    std::map<std::wstring, std::string> tree;
    ReadTreeInto(folder, L"", tree);
    return tree;
}

std::wstring OnlySubfolder(const std::wstring& folder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data = {};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return std::wstring();
    do
    {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L".." && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            found.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // None and several both give an empty string, so the caller cannot tell them apart.
    return found.size() == 1 ? found[0] : std::wstring();
}
} // namespace plugintest
