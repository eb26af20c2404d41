#include "pluginlib/WindowsText.h"

namespace pluginlib
{
std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}
} // namespace pluginlib
