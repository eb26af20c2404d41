/*
 * Converts paths between the user's form and the extended-length form, and joins and compares them
 * as text. None of it checks that a path exists.
 */
#include "plugins/backup-files/LongPath.h"

#include <windows.h>

namespace tessmoor
{
namespace
{
const std::wstring kExtendedPrefix = L"\\\\?\\";
const std::wstring kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    // "C:\" keeps its backslash: "C:" alone means the current folder of drive C.
    while (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':')
        path.pop_back();
    return path;
}

std::wstring Folded(std::wstring text)
{
    if (!text.empty())
        CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}
} // namespace

std::wstring ToExtendedPath(const std::wstring& path)
{
    if (path.empty())
        return std::wstring();
    // Already extended, so it is not resolved again: "..", "." and forward slashes in it stay as
    // they are.
    if (StartsWith(path, kExtendedPrefix))
        return WithoutTrailingBackslash(path);
    // The first call returns the size with the terminating null, the second the length without it:
    // 8, then 7 for "C:\Data". A second result that does not fit counts as a failure.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::wstring();
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (length == 0 || length >= full.size())
        return std::wstring();
    full.resize(length);
    full = WithoutTrailingBackslash(full);
    // "\\server\share" loses its two backslashes and becomes "\\?\UNC\server\share".
    if (StartsWith(full, L"\\\\"))
        return kExtendedUncPrefix + full.substr(2);
    return kExtendedPrefix + full;
}

std::wstring ToDisplayPath(const std::wstring& path)
{
    // Tested first, because this prefix also begins with the shorter one, which would leave
    // "UNC\server\share".
    if (StartsWith(path, kExtendedUncPrefix))
        return L"\\\\" + path.substr(kExtendedUncPrefix.size());
    if (StartsWith(path, kExtendedPrefix))
        return path.substr(kExtendedPrefix.size());
    return path;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'\\')
        return folder + name;
    return folder + L"\\" + name;
}

bool IsSameOrInside(const std::wstring& path, const std::wstring& folder)
{
    std::wstring inner = Folded(WithoutTrailingBackslash(path));
    std::wstring outer = Folded(WithoutTrailingBackslash(folder));
    if (inner == outer)
        return true;
    // The closing backslash keeps "C:\Data2" from counting as inside "C:\Data"; a root such as
    // "C:\" already has it.
    if (outer.empty() || outer.back() != L'\\')
        outer += L'\\';
    return StartsWith(inner, outer);
}
} // namespace tessmoor
