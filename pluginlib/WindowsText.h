// Small text helpers for the library's messages.
#pragma once

#include <windows.h>

#include <string>

namespace pluginlib
{
std::wstring Quoted(const std::wstring& text);
// The system's description of a Win32 error code, without the trailing line break.
std::wstring SystemErrorText(DWORD error);
} // namespace pluginlib
