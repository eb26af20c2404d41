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

// Where a text with values goes. A shown text (a status or result line, a
// message box, a label) keeps each value left to right in a right-to-left
// language (LeftToRightValue). A stored text (a file's contents, a file or
// folder name, a command line, a text code compares) has the values exactly
// as they are, so a path copied from it still names the file.
enum class TextUse {
    Shown,
    Stored,
};

// The tool's own text `id` (ToolText) with the values put in.
std::wstring FormatToolText(UINT id, const std::vector<std::wstring>& values, TextUse use = TextUse::Shown);
} // namespace tessmoor
