#include "pluginlib/PluginRoot.h"

#include <windows.h>

#include "pluginlib/PluginLibraryTesting.h"

namespace pluginlib
{
namespace
{
std::wstring& TestRoot()
{
    static std::wstring root;
    return root;
}
} // namespace

std::wstring ExecutableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size())
        {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // truncated: try a larger buffer
    }
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return (length > 0 && length < MAX_PATH) ? std::wstring(folder, length) : std::wstring();
}

std::wstring PluginRootFolder()
{
    return TestRoot().empty() ? ExecutableFolder() : TestRoot();
}
} // namespace pluginlib

void PluginLibrary_SetPluginRootForTesting(const wchar_t* folder)
{
    std::wstring root = folder ? folder : L"";
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/'))
        root.pop_back();
    pluginlib::TestRoot() = root;
}
