#include "tests/plugins/FolderTree.h"

#include <windows.h>

#include <vector>

#include "tests/support/TempFolder.h"

namespace plugintest
{
namespace
{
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
            tree[path] = testsupport::ReadFileBytes(folder + L"\\" + path);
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
    return found.size() == 1 ? found[0] : std::wstring();
}
} // namespace plugintest
