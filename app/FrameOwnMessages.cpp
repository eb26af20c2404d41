#include "app/FrameOwnMessages.h"

#include <initializer_list>

#include "contracts/MessageLibrary.h"
#include "res/resource.h"

bool IsFrameOwnMessage(UINT message)
{
    switch (message)
    {
    case WM_APP_SWITCHVIEW:
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY: return true;
    default: break;
    }
    // Read at each call: the ids are registered when the library loads.
    for (UINT registered :
         {MessageLibrary::UWM_PLGWNDTOAPP_UPDCAPTION_MSG, MessageLibrary::UWM_PLGWNDTOAPP_ENABLECLOSE_MSG,
          MessageLibrary::UWM_PLGWNDTOAPP_DISABLECLOSE_MSG, MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG,
          MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG, MessageLibrary::UWM_MGRTOAPPWIN_PLUGINENDED_MSG})
    {
        if (registered != 0 && message == registered)
            return true;
    }
    return false;
}
