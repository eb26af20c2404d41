#include "pluginlib/DiagnosticsLog.h"

#include <windows.h>

#include <cwchar>

#include "pluginlib/TextConversion.h"

namespace pluginlib
{
namespace
{
// A start finds a log larger than this and begins it afresh.
constexpr LONGLONG kRestartLogBytes = 1024 * 1024;
// Room for the lines of one start that are not essential.
constexpr size_t kStartNotesBytes = 512 * 1024;
// Single lines between two starts stop at this size.
constexpr LONGLONG kMaxLogBytes = 4 * 1024 * 1024;

std::wstring LogPath()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + kDiagnosticsLogName;
}

// The line as written: local time, process id, text, line break; UTF-8.
std::string FormattedLine(const SYSTEMTIME& now, const std::wstring& text)
{
    wchar_t prefix[64];
    swprintf(prefix, 64, L"%04u-%02u-%02u %02u:%02u:%02u [%lu] ", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, static_cast<unsigned long>(GetCurrentProcessId()));
    std::string line;
    if (!Utf8FromWide(prefix + text + L"\r\n", line))
        line = "(a line that is not valid Unicode)\r\n";
    return line;
}

HANDLE OpenForAppending(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

LONGLONG FileSize(HANDLE file)
{
    LARGE_INTEGER size = {};
    return GetFileSizeEx(file, &size) ? size.QuadPart : 0;
}

void Write(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}
} // namespace

void LogStart(const std::vector<DiagnosticLine>& lines)
{
    const std::wstring path = LogPath();
    if (path.empty())
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string story;
    size_t notesBytes = 0;
    size_t notesLeftOut = 0;
    for (const DiagnosticLine& line : lines)
    {
        const std::string formatted = FormattedLine(now, line.text);
        if (!line.essential)
        {
            if (notesBytes + formatted.size() > kStartNotesBytes)
            {
                ++notesLeftOut;
                continue;
            }
            notesBytes += formatted.size();
        }
        story += formatted;
    }
    if (notesLeftOut > 0)
    {
        story += FormattedLine(now, std::to_wstring(notesLeftOut) +
                                        L" further lines about entries that were ignored are not written: the log "
                                        L"keeps " +
                                        std::to_wstring(kStartNotesBytes / 1024) +
                                        L" KB of such lines per start, and every plug-in that was left out.");
    }

    HANDLE file = OpenForAppending(path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (FileSize(file) > kRestartLogBytes)
    {
        CloseHandle(file);
        file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
    }
    Write(file, story);
    CloseHandle(file);
}

void LogDiagnostic(const std::wstring& text)
{
    const std::wstring path = LogPath();
    if (path.empty())
        return;
    HANDLE file = OpenForAppending(path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (FileSize(file) <= kMaxLogBytes)
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        Write(file, FormattedLine(now, text));
    }
    CloseHandle(file);
}
} // namespace pluginlib
