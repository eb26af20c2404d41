// The library's diagnostics log, %TEMP%\Tessmoor-plugins.log: every plug-in
// that was left out or failed to load, with the reason. The shell itself shows
// only the last reason; a technician reads the whole story here. When the
// file cannot be written the line is dropped.
#pragma once

#include <string>

namespace pluginlib
{
constexpr const wchar_t* kDiagnosticsLogName = L"Tessmoor-plugins.log";

// Appends one line, prefixed with the local time and the process id.
void LogDiagnostic(const std::wstring& text);
} // namespace pluginlib
