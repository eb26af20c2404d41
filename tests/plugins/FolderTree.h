// Reading folder trees back in the tools' tests (what a backup copied).
#pragma once

#include <map>
#include <string>

namespace plugintest
{
// Every file below folder: relative path to contents. Folders appear with the
// contents "<folder>".
std::map<std::wstring, std::string> ReadTree(const std::wstring& folder);
// The one subfolder of folder (the dated backup folder); empty if not exactly one.
std::wstring OnlySubfolder(const std::wstring& folder);
} // namespace plugintest
