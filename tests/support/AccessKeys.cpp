#include "tests/support/AccessKeys.h"

#include <cwchar>

#include "tests/support/TestSupport.h"

namespace testsupport
{
wchar_t AccessKey(const std::wstring& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&')
        {
            ++i;
            continue;
        }
        wchar_t key[2] = {text[i + 1], 0};
        CharUpperW(key);
        return key[0];
    }
    return 0;
}

std::wstring WithoutAccessKey(const std::wstring& text)
{
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // "&x" shows x, underlined; "&&" shows one "&".
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

namespace
{
struct ShownSearch
{
    const std::wstring* shown;
    std::wstring (*textOf)(HWND);
    HWND found;
};

BOOL CALLBACK MatchShown(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<ShownSearch*>(param);
    if (WithoutAccessKey(search->textOf(child)) != *search->shown)
        return TRUE;
    search->found = child;
    return FALSE;
}
} // namespace

HWND ChildShowing(HWND parent, const std::wstring& shown, std::wstring (*textOf)(HWND))
{
    ShownSearch search{&shown, textOf != nullptr ? textOf : WindowText, nullptr};
    EnumChildWindows(parent, MatchShown, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::string> SharedAccessKeys(const std::vector<std::wstring>& texts)
{
    std::vector<std::string> clashes;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const wchar_t key = AccessKey(texts[i]);
        if (key == 0)
            continue;
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (AccessKey(texts[j]) == key)
                clashes.push_back("'" + Utf8(std::wstring(1, key)) + "': \"" + Utf8(texts[i]) + "\" and \"" +
                                  Utf8(texts[j]) + "\"");
    }
    return clashes;
}

std::vector<std::wstring> AccessKeyTexts(HWND window)
{
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (!(style & WS_VISIBLE))
            continue;
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        const bool button = _wcsicmp(className, L"Button") == 0;
        const bool label = _wcsicmp(className, L"Static") == 0 && !(style & SS_NOPREFIX);
        if (button || label)
            texts.push_back(WindowText(child));
    }
    return texts;
}
} // namespace testsupport
