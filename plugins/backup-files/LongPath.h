// Paths in the extended-length form ("\\?\C:\...", "\\?\UNC\server\share\..."),
// which the file functions accept beyond MAX_PATH, and back for display.
#pragma once

#include <string>

namespace tessmoor
{
// The full, extended-length form of a path typed or picked by the user
// (relative parts and forward slashes resolved, no trailing backslash except
// after a drive). Empty when the path cannot be resolved.
std::wstring ToExtendedPath(const std::wstring& path);

// The same path as a user writes it: without the "\\?\" prefix.
std::wstring ToDisplayPath(const std::wstring& path);

// "a\b" and "c" give "a\b\c".
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// True when path is folder itself or lies inside it (case-insensitive).
bool IsSameOrInside(const std::wstring& path, const std::wstring& folder);
} // namespace tessmoor
