// Reports of the host service calls to an observer (the SDK's plug-in runner,
// see PluginLibraryRunner.h); without one, nothing is reported.
#pragma once

#include <windows.h>

#include <string>

namespace pluginlib
{
bool HostCallsObserved();
void ReportHostCall(const std::wstring& call);
// "WM_DEVICECHANGE (537)" for a message with a manifest name, else "49500".
std::wstring DescribeMessage(UINT message);
} // namespace pluginlib
