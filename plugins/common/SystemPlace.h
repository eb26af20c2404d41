// Where the tools find the system's own programs, and whether they run in
// Windows PE.
#pragma once

#include <string>

namespace tessmoor
{
// True in Windows PE: its registry has SYSTEM\CurrentControlSet\Control\MiniNT.
bool IsWindowsPE();

// "C:\Windows\system32"; empty when the system does not say.
std::wstring SystemFolder();
// "C:\Windows"; empty when the system does not say.
std::wstring WindowsFolder();

// True when path names an existing file (not a folder).
bool FileExists(const std::wstring& path);
} // namespace tessmoor
