#include "sdk/runner/RunnerText.h"

std::wstring RunnerText(UINT id, const std::wstring& argument)
{
    const wchar_t* stored = nullptr;
    // With a length of 0, LoadStringW hands out the read-only resource itself.
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&stored), 0);
    std::wstring text = length > 0 ? std::wstring(stored, size_t(length)) : std::wstring();
    const size_t mark = text.find(L"%s");
    if (mark != std::wstring::npos)
        text.replace(mark, 2, argument);
    return text;
}
