// Where the plug-in folder is: plugins\ beside the running executable.
#pragma once

#include <string>

namespace pluginlib
{
// Full path of the folder that holds plugins\, no trailing backslash: the
// executable's folder (GetModuleFileNameW of the process), or the folder a
// test program set.
std::wstring PluginRootFolder();

// The one plug-in folder the SDK's runner hosts (see PluginLibraryRunner.h),
// split into the folder that holds it and its name (the plug-in's id); false
// when plug-ins are read from plugins\ as usual.
bool SinglePluginFolder(std::wstring& parent, std::wstring& id);
} // namespace pluginlib
