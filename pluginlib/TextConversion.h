// UTF-8 (the manifests' encoding) to and from the UTF-16 of the Windows API.
#pragma once

#include <string>

namespace pluginlib
{
// Invalid input bytes become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
// False when text is not well-formed UTF-16 (an unpaired surrogate).
bool Utf8FromWide(const std::wstring& text, std::string& utf8);
} // namespace pluginlib
