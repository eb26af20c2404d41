// Plug-in folders for the benchmarks, written into a scratch copy of the
// shipped folder (e2e::ShellFolder): generated plug-ins in any number, and the
// benchmark plug-in with a wizard plug-in that recommends and requires others.
#pragma once

#include <windows.h>

#include <string>

#include "tests/e2e/ShellProcess.h"

namespace bench
{
// The window messages that the benchmark plug-in asks to have forwarded.
constexpr UINT kFirstForwardedMessage = WM_APP + 0x100;
constexpr UINT kForwardedMessageCount = 16;

// Ids of the benchmark's own plug-ins.
extern const wchar_t kBenchPluginId[];  // the SDK's ExamplePlugin.dll, kForwardedMessageCount forwarded messages
extern const wchar_t kWizardPluginId[]; // recommends kBenchPluginId, requires kRequiredPluginId
extern const wchar_t kRequiredPluginId[];

// Id of the generated plug-in with this number (from 1): "gen-0001".
std::wstring GeneratedPluginId(int number);
// File name of a generated plug-in's icon, in its folder.
extern const wchar_t kGeneratedIconFile[];

// Writes plugins\gen-0001 ... gen-<count>: program plug-ins (Notepad) with a
// name, a short name, a two-line description, a caption, one forwarded
// message and, when iconFile names an existing .ico, that icon. On failure
// the folder's LastFailure() says which file and why.
bool AddGeneratedPlugins(e2e::ShellFolder& folder, int count, const std::wstring& iconFile);

// Writes the three benchmark plug-ins; pluginDll is the SDK's ExamplePlugin.dll as built.
bool AddBenchPlugins(e2e::ShellFolder& folder, const std::wstring& pluginDll);

// An icon of the bundled plug-ins in distFolder\plugins, or "" when none.
std::wstring FindBundledIcon(const std::wstring& distFolder);

using testsupport::FileExists;
} // namespace bench
