#include "pluginlib/DiagnosticsLog.h"

#include <windows.h>

#include <cwchar>

#include "pluginlib/TextConversion.h"

namespace pluginlib
{
namespace
{
// A log that grows past this size is started afresh.
constexpr LONGLONG kMaxLogBytes = 1024 * 1024;

std::wstring LogPath()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + kDiagnosticsLogName;
}
} // namespace

void LogDiagnostic(const std::wstring& text)
{
    const std::wstring path = LogPath();
    if (path.empty())
        return;
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart > kMaxLogBytes)
    {
        CloseHandle(file);
        file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t prefix[64];
    swprintf(prefix, 64, L"%04u-%02u-%02u %02u:%02u:%02u [%lu] ", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, static_cast<unsigned long>(GetCurrentProcessId()));
    std::string line;
    if (!Utf8FromWide(prefix + text + L"\r\n", line))
        line = "(a line that is not valid Unicode)\r\n";
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}
} // namespace pluginlib
