#include "plugins/common/ToolText.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>

namespace tessmoor
{
namespace
{
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
LANGID g_toolLanguage = kEnglish;
bool g_toolRightToLeft = false;

struct ShippedLanguage
{
    const wchar_t* tag;
    LANGID id;
    bool rightToLeft = false;
};

// The languages the bundled tools ship, with the resource language of each.
const ShippedLanguage kShippedLanguages[] = {
    {L"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
    {L"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
    {L"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
    {L"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
    {L"it", MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN)},
    {L"pt-BR", MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN)},
    {L"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA)},
    {L"ja", MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)},
    {L"zh-CN", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)},
    {L"ar", MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_EGYPT), true},
};

bool HasRightToLeftLetters(std::wstring::const_iterator begin, std::wstring::const_iterator end)
{
    return std::any_of(begin, end, [](wchar_t c) {
        return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    });
}

// Reads string `id` from the string-table block of exactly this language.
bool FindString(HMODULE module, UINT id, LANGID language, std::wstring& text)
{
    HRSRC block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!block)
        return false;
    HGLOBAL loaded = LoadResource(module, block);
    const WCHAR* entry = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (!entry)
        return false;
    // A block holds sixteen strings, each a length followed by its characters.
    for (UINT i = 0; i < id % 16; ++i)
        entry += 1 + *entry;
    if (*entry == 0)
        return false;
    text.assign(entry + 1, *entry);
    return true;
}
} // namespace

LANGID LanguageIdForTag(const wchar_t* tag)
{
    if (!tag || !*tag)
        return kEnglish;
    for (const ShippedLanguage& language : kShippedLanguages)
        if (_wcsicmp(language.tag, tag) == 0)
            return language.id;
    // "de-CH" -> "de"; "pt-PT" -> the shipped Portuguese; "zh-SG" -> the shipped Chinese.
    const wchar_t* dash = wcschr(tag, L'-');
    const size_t primaryLength = dash ? static_cast<size_t>(dash - tag) : wcslen(tag);
    for (const ShippedLanguage& language : kShippedLanguages)
        if (_wcsnicmp(language.tag, tag, primaryLength) == 0 &&
            (language.tag[primaryLength] == L'\0' || language.tag[primaryLength] == L'-'))
            return language.id;
    return kEnglish;
}

void SetToolLanguage(const TessmoorHost* host)
{
    const bool hasLanguage =
        host && host->cbSize >= offsetof(TessmoorHost, language) + sizeof(host->language) && host->language;
    g_toolLanguage = LanguageIdForTag(hasLanguage ? host->language : nullptr);
    g_toolRightToLeft = false;
    for (const ShippedLanguage& language : kShippedLanguages)
        if (language.id == g_toolLanguage)
            g_toolRightToLeft = language.rightToLeft;
}

bool ToolReadsRightToLeft()
{
    return g_toolRightToLeft;
}

DWORD ToolLayoutStyle()
{
    return g_toolRightToLeft ? WS_EX_LAYOUTRTL : 0;
}

DWORD ToolReadingStyle()
{
    return g_toolRightToLeft ? WS_EX_RTLREADING : 0;
}

int ToolMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (!g_toolRightToLeft)
        return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    // The box's layout is the process's default, right to left in the shell
    // in such a language; its text reads from the right and aligns there.
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type | MB_RTLREADING | MB_RIGHT);
}

std::wstring LeftToRight(const std::wstring& text)
{
    return g_toolRightToLeft ? L"\u200E" + text + L"\u200E" : text;
}

std::wstring LeftToRightValue(const std::wstring& text)
{
    if (!g_toolRightToLeft)
        return text;
    std::wstring kept;
    kept.reserve(text.size() + 8);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        // The marks go inside a "\r\n" line end, around the line's own text.
        const size_t textEnd = end > start && text[end - 1] == L'\r' ? end - 1 : end;
        const auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = text.begin() + static_cast<std::ptrdiff_t>(textEnd);
        if (textEnd > start && !HasRightToLeftLetters(first, last))
            kept += LeftToRight(std::wstring(first, last));
        else
            kept.append(first, last);
        kept.append(text, textEnd, end - textEnd);
        if (end == text.size())
            break;
        kept += L'\n';
        start = end + 1;
    }
    return kept;
}

LANGID ToolLanguage()
{
    return g_toolLanguage;
}

HMODULE ToolModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ToolModule), &module);
    return module;
}

std::wstring ToolText(UINT id)
{
    const HMODULE module = ToolModule();
    std::wstring text;
    if (FindString(module, id, g_toolLanguage, text) || FindString(module, id, kEnglish, text))
        return text;
    return std::wstring();
}
} // namespace tessmoor
