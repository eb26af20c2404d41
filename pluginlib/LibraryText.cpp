#include "pluginlib/LibraryText.h"

#include <vector>

#include "framework/Framework.h"
#include "pluginlib/LibraryResources.h"
#include "pluginlib/WindowsText.h"

namespace pluginlib
{
namespace
{
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The pattern with "%1" to "%n" replaced by the inserts, by FormatMessage:
// its inserts are not read again, so a "%" in a name stays as it is.
std::wstring Formatted(const CString& pattern, const std::vector<const wchar_t*>& inserts)
{
    if (pattern.IsEmpty())
        return std::wstring();
    std::vector<DWORD_PTR> arguments;
    for (const wchar_t* insert : inserts)
        arguments.push_back(reinterpret_cast<DWORD_PTR>(insert));
    arguments.push_back(0); // never read: an array even without inserts
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        pattern.GetString(), 0, 0, reinterpret_cast<LPWSTR>(&buffer), 0, reinterpret_cast<va_list*>(arguments.data()));
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring(pattern.GetString());
    if (buffer)
        LocalFree(buffer);
    return text;
}

// Windows' text for error in language (0: Windows' own choice), without the
// trailing line break and full stop, with insert where it says "%1". Empty
// when Windows has none in that language.
std::wstring SystemErrorText(DWORD error, LANGID language, const std::wstring& insert)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, language, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.' || text.back() == L'\x3002'))
    {
        text.pop_back();
    }
    for (size_t at = text.find(L"%1"); at != std::wstring::npos; at = text.find(L"%1", at + insert.size()))
        text.replace(at, 2, insert);
    return text;
}

// In language where Windows has it, else in Windows' own choice, else the
// library's "error n".
std::wstring SystemErrorTextIn(DWORD error, LANGID language, const std::wstring& insert, const std::wstring& fallback)
{
    std::wstring text = language != 0 ? SystemErrorText(error, language, insert) : std::wstring();
    if (text.empty())
        text = SystemErrorText(error, 0, insert);
    return text.empty() ? fallback : text;
}
} // namespace

HINSTANCE LibraryInstance()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LibraryInstance), &module);
    return module;
}

TextPair LibraryText(UINT id, std::initializer_list<TextPair> inserts)
{
    std::vector<const wchar_t*> shownInserts;
    std::vector<const wchar_t*> loggedInserts;
    for (const TextPair& insert : inserts)
    {
        shownInserts.push_back(insert.shown.c_str());
        loggedInserts.push_back(insert.logged.c_str());
    }
    CString shown;
    shown.LoadString(LibraryInstance(), id);
    CString logged;
    logged.LoadString(LibraryInstance(), id, kEnglish);
    return {Formatted(shown, shownInserts), Formatted(logged, loggedInserts)};
}

TextPair SystemErrorTexts(DWORD error, const std::wstring& fileName)
{
    const TextPair insert = fileName.empty() ? LibraryText(IDS_THE_FILE) : TextPair(Quoted(fileName));
    const TextPair fallback = LibraryText(IDS_ERROR_CODE, {std::to_wstring(error)});
    return {SystemErrorTextIn(error, AfxGetResourceLanguage(), insert.shown, fallback.shown),
            SystemErrorTextIn(error, kEnglish, insert.logged, fallback.logged)};
}
} // namespace pluginlib
