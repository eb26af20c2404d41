// Registered window messages of the plug-in framework. The ids are registered
// when PluginLibrary.dll is loaded, before the program's own static
// initialisation runs; message maps bind to these variables and read them when
// a message is dispatched. The names passed to RegisterWindowMessageW are those
// of sdk/TessmoorPlugin.h, and kPluginEndedMessageName for the one message
// that no plug-in sends or receives.
#pragma once

#include <windows.h>

#include "contracts/PluginLibraryApi.h"

constexpr const wchar_t* kPluginEndedMessageName = L"Tessmoor.ManagerToApp.PluginEnded";

class PLUGINLIB_API MessageLibrary
{
public:
    static const UINT UWM_PLGWNDTOAPP_UPDCAPTION_MSG;   // plug-in window to the host view: refresh the caption
    static const UINT UWM_PLGWNDTOAPP_ENABLECLOSE_MSG;  // plug-in window to the main window: enable Close
    static const UINT UWM_PLGWNDTOAPP_DISABLECLOSE_MSG; // plug-in window to the main window: grey Close
    static const UINT UWM_MGRTOAPPWIN_REBOOT_MSG;       // manager to the main window: restart the machine
    static const UINT UWM_MGRTOAPPWIN_SHUTDOWN_MSG;     // manager to the main window: power the machine off
    // Manager to the main window, posted: the hosted plug-in's window has
    // ended, whatever its parent, id or styles were by then.
    static const UINT UWM_MGRTOAPPWIN_PLUGINENDED_MSG;
};
