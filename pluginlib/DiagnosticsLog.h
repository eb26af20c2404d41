// The library's diagnostics log, %TEMP%\Tessmoor-plugins.log: every plug-in
// that was left out or failed to load, with the reason. The shell itself shows
// only the last reason; a technician reads the whole story here. When the
// file cannot be written the lines are dropped.
#pragma once

#include <string>
#include <vector>

namespace pluginlib
{
constexpr const wchar_t* kDiagnosticsLogName = L"Tessmoor-plugins.log";

// One line of a start's story. Essential lines (a plug-in left out, and why)
// are kept whole when the story is too long for the log.
struct DiagnosticLine
{
    std::wstring text;
    bool essential = false;
};

// Writes what one start of the plug-in manager found, in one write. A log
// that has grown too large is started afresh here, and only here, so that a
// start's lines are never split. Of a very long story every essential line is
// kept and the others as far as room allows, with a line that counts the rest.
void LogStart(const std::vector<DiagnosticLine>& lines);

// Appends one line, prefixed with the local time and the process id. Past a
// hard limit lines are dropped until the next start begins the log afresh.
void LogDiagnostic(const std::wstring& text);
} // namespace pluginlib
