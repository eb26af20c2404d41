// Where the plug-in folder is: plugins\ beside the running executable.
#pragma once

#include <string>

namespace pluginlib
{
// Full path of the folder that holds plugins\, no trailing backslash: the
// executable's folder (GetModuleFileNameW of the process), or the folder a
// test program set.
std::wstring PluginRootFolder();
} // namespace pluginlib
