// How Check Disk runs the system's chkdsk.exe: always from the system
// directory, always in its read-only form (no /f, /r, /x or /scan, which
// repair or queue repairs).
#pragma once

#include <windows.h>

#include <string>

namespace tessmoor
{
// "C:\Windows\system32\chkdsk.exe".
std::wstring ChkdskPath();

// True for a drive letter with its colon, as "C:".
bool IsVolumeLetter(const std::wstring& volume);

// "\"<program>\" C:"; empty when volume is not a drive letter, so nothing but
// a letter ever reaches the command line.
std::wstring BuildChkdskCommandLine(const std::wstring& program, const std::wstring& volume);

// What chkdsk's exit code means for a read-only check of volume.
std::wstring DescribeChkdskExit(DWORD exitCode, const std::wstring& volume);
} // namespace tessmoor
