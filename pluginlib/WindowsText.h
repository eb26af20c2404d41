// Small text helpers for the library's messages.
#pragma once

#include <windows.h>

#include <string>

namespace pluginlib
{
std::wstring Quoted(const std::wstring& text);
// The system's description of a Win32 error code, without the trailing line
// break. Some descriptions name the file they are about as "%1"
// ("%1 is not a valid Win32 application"): fileName, quoted, stands there.
std::wstring SystemErrorText(DWORD error, const std::wstring& fileName = std::wstring());
} // namespace pluginlib
