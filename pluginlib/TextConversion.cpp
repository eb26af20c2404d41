#include "pluginlib/TextConversion.h"

#include <windows.h>

namespace pluginlib
{
std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

bool Utf8FromWide(const std::wstring& text, std::string& utf8)
{
    utf8.clear();
    if (text.empty())
        return true;
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return false;
    utf8.assign(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), int(text.size()), &utf8[0], length, nullptr,
                        nullptr);
    return true;
}
} // namespace pluginlib
