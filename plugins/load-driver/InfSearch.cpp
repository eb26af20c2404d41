#include "plugins/load-driver/InfSearch.h"

#include <algorithm>

#include "plugins/common/NoCriticalErrorBoxes.h"

namespace tessmoor
{
namespace
{
bool EndsWithInf(const std::wstring& name)
{
    return name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".inf") == 0;
}

DWORD Search(const std::wstring& folder, std::vector<std::wstring>& found)
{
    WIN32_FIND_DATAW data;
    HANDLE search =
        FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError();
    do
    {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // An unreadable subfolder leaves out only itself.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Search(path, found);
        }
        else if (EndsWithInf(name))
        {
            found.push_back(path);
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return ERROR_SUCCESS;
}
} // namespace

DWORD FindInfFiles(const std::wstring& folder, std::vector<std::wstring>& found)
{
    NoCriticalErrorBoxes quiet;
    found.clear();
    std::wstring start = folder;
    while (start.size() > 3 && (start.back() == L'\\' || start.back() == L'/'))
        start.pop_back();
    if (start.size() == 3 && start.back() == L'\\')
        start.pop_back(); // "E:\" searches "E:\*"
    DWORD error = Search(start, found);
    std::sort(found.begin(), found.end(),
              [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    return error;
}
} // namespace tessmoor
