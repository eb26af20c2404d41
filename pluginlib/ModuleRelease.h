// Freeing a plug-in's DLL. Normally at once; but when the shell ends the
// hosting from inside a call into the plug-in (its window procedure sent a
// message that made the shell close, say), the DLL's code is still on the
// stack: then it is freed from a message posted to a message-only window of
// this library, once that call has returned.
#pragma once

#include <windows.h>

#include <set>

namespace pluginlib
{
// Unregisters the window classes (which Windows keeps after a DLL is gone)
// and frees the module.
void ReleasePluginModule(HMODULE module, const std::set<ATOM>& windowClasses);

// Kept by the library's watch on the hosted window: how many calls of the
// plug-in's window procedure are running on this thread.
void EnterPluginCall();
void LeavePluginCall();
} // namespace pluginlib
