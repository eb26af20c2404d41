// Small text helpers for the library's messages.
#pragma once

#include <string>

namespace pluginlib
{
// A file name or id as the library's texts show it: in straight quotes.
std::wstring Quoted(const std::wstring& text);
} // namespace pluginlib
