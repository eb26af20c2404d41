#include "plugins/common/TextInserts.h"

#include "plugins/common/ToolText.h"

namespace tessmoor
{
std::wstring InsertValues(const std::wstring& pattern, const std::vector<std::wstring>& values)
{
    std::wstring text;
    text.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] == L'%' && i + 1 < pattern.size())
        {
            wchar_t next = pattern[i + 1];
            if (next == L'%')
            {
                text += L'%';
                ++i;
                continue;
            }
            if (next >= L'1' && next <= L'9' && static_cast<size_t>(next - L'1') < values.size())
            {
                text += values[static_cast<size_t>(next - L'1')];
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

std::wstring FormatToolText(UINT id, const std::vector<std::wstring>& values, TextUse use)
{
    if (use == TextUse::Stored)
        return InsertValues(ToolText(id), values);
    std::vector<std::wstring> shown;
    shown.reserve(values.size());
    for (const std::wstring& value : values)
        shown.push_back(LeftToRightValue(value));
    return InsertValues(ToolText(id), shown);
}
} // namespace tessmoor
