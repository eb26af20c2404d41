#include "plugins/common/TextFormat.h"

#include <cwchar>

#include "plugins/common/CommonText.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
std::wstring FormatByteSize(ULONGLONG bytes)
{
    if (bytes < 1024)
        return FormatToolText(bytes == 1 ? IDS_COMMON_BYTE : IDS_COMMON_BYTES, {std::to_wstring(bytes)},
                              TextUse::Stored);
    static const UINT units[] = {IDS_COMMON_UNIT_KB, IDS_COMMON_UNIT_MB, IDS_COMMON_UNIT_GB,
                                 IDS_COMMON_UNIT_TB, IDS_COMMON_UNIT_PB, IDS_COMMON_UNIT_EB};
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    // Round first, so that 1023.96 KB reads "1.0 MB" rather than "1024.0 KB".
    while (value >= 1023.95 && unit + 1 < sizeof(units) / sizeof(units[0]))
    {
        value /= 1024.0;
        ++unit;
    }
    wchar_t number[32];
    swprintf(number, sizeof(number) / sizeof(number[0]), L"%.1f", value);
    std::wstring text = number;
    // The language's own decimal mark: "1,5 GB" in German.
    size_t point = text.find(L'.');
    if (point != std::wstring::npos)
        text.replace(point, 1, ToolText(IDS_COMMON_DECIMAL_SEPARATOR));
    return text + L" " + ToolText(units[unit]);
}

std::wstring WithoutMnemonic(const std::wstring& text)
{
    std::wstring drawn;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // "(&V)" after a text in a script without the letter drops out whole.
        if (text[i] == L'(' && i + 3 < text.size() && text[i + 1] == L'&' && text[i + 3] == L')')
        {
            i += 3;
            continue;
        }
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        drawn += text[i];
    }
    return drawn;
}

std::wstring SystemErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length && buffer)
    {
        text.assign(buffer, length);
        LocalFree(buffer);
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
            text.pop_back();
    }
    if (text.empty())
        text = ToolText(IDS_COMMON_UNKNOWN_ERROR);
    return FormatToolText(IDS_COMMON_ERROR_CODE, {text, std::to_wstring(error)}, TextUse::Stored);
}

std::string ToUtf8(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::wstring WithCrLf(std::wstring_view text)
{
    std::wstring result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'\r')
            continue;
        if (text[i] == L'\n')
            result += L'\r';
        result += text[i];
    }
    return result;
}

DWORD WriteUtf8TextFile(const std::wstring& path, std::wstring_view text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    std::string bytes = ToUtf8(WithCrLf(text));
    DWORD written = 0;
    DWORD error = ERROR_SUCCESS;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = GetLastError();
    else if (written != bytes.size())
        error = ERROR_DISK_FULL;
    if (!CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error != ERROR_SUCCESS)
        DeleteFileW(path.c_str());
    return error;
}

DWORD CopyTextToClipboard(HWND owner, std::wstring_view text)
{
    std::wstring crlf = WithCrLf(text);
    size_t bytes = (crlf.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return GetLastError();
    void* target = GlobalLock(memory);
    memcpy(target, crlf.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner))
    {
        DWORD error = GetLastError();
        GlobalFree(memory);
        return error ? error : ERROR_ACCESS_DENIED;
    }
    EmptyClipboard();
    DWORD error = ERROR_SUCCESS;
    // On success the clipboard owns the memory.
    if (!SetClipboardData(CF_UNICODETEXT, memory))
    {
        error = GetLastError();
        GlobalFree(memory);
    }
    CloseClipboard();
    return error;
}
} // namespace tessmoor
