// Texts from a string table with values put in: "%1", "%2", ... in the
// pattern are replaced by the values, so that each language places them
// where its grammar wants them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessmoor
{
// "%1" to "%9" replaced by values[0] to values[8]; "%%" gives "%". A marker
// without a value is left as it stands.
std::wstring InsertValues(const std::wstring& pattern, const std::vector<std::wstring>& values);

// The tool's own text `id` (ToolText) with the values put in.
std::wstring FormatToolText(UINT id, const std::vector<std::wstring>& values);
} // namespace tessmoor
