/*
 * Gives each message that passes between plug-in windows, manager and application window its
 * number by registering a name with Windows. Programs that register the same name get the same
 * number for the session, so none has to be hard-coded.
 */
#include "contracts/MessageLibrary.h"

#include "sdk/TessmoorPlugin.h"

// Registered while the DLL initialises, so before the program's own statics.
const UINT MessageLibrary::UWM_PLGWNDTOAPP_UPDCAPTION_MSG = RegisterWindowMessageW(TESSMOOR_MSG_UPDATE_CAPTION);
const UINT MessageLibrary::UWM_PLGWNDTOAPP_ENABLECLOSE_MSG = RegisterWindowMessageW(TESSMOOR_MSG_ENABLE_CLOSE);
const UINT MessageLibrary::UWM_PLGWNDTOAPP_DISABLECLOSE_MSG = RegisterWindowMessageW(TESSMOOR_MSG_DISABLE_CLOSE);
const UINT MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG = RegisterWindowMessageW(TESSMOOR_MSG_REBOOT);
const UINT MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG = RegisterWindowMessageW(TESSMOOR_MSG_SHUTDOWN);
const UINT MessageLibrary::UWM_MGRTOAPPWIN_PLUGINENDED_MSG = RegisterWindowMessageW(kPluginEndedMessageName);
