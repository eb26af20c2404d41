// Text helpers shared by the bundled tools: sizes, system error texts, UTF-8
// files and the clipboard.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tessmoor
{
// "512 bytes", "1.5 KB", "237.9 GB" (binary units, one decimal from KB on).
std::wstring FormatByteSize(ULONGLONG bytes);

// A control text as it is drawn, for measuring: "&Volume:" gives "Volume:",
// "ボリューム(&V):" gives "ボリューム:", "&&" gives "&".
std::wstring WithoutMnemonic(const std::wstring& text);

// Windows' own text for an error code, followed by the code:
// "Access is denied. (error 5)".
std::wstring SystemErrorText(DWORD error);

std::string ToUtf8(std::wstring_view text);

// Writes text as UTF-8 without a byte order mark, with every line ending as
// CRLF. Returns ERROR_SUCCESS or the error that stopped it.
DWORD WriteUtf8TextFile(const std::wstring& path, std::wstring_view text);

// Puts text on the clipboard as Unicode text. Returns ERROR_SUCCESS or the error.
DWORD CopyTextToClipboard(HWND owner, std::wstring_view text);

// Lines joined with "\r\n", for edit controls and files.
std::wstring WithCrLf(std::wstring_view text);
} // namespace tessmoor
