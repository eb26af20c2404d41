// Asking the main window for another screen: WM_APP_SWITCHVIEW with a view id
// is the one way screens change, and this is the one place that sends it.
#pragma once

#include <windows.h>

enum class SwitchDelivery {
    Sent,   // complete, new view's initial update and caption included, when the call returns
    Posted, // carried out once the current handler has returned to the message loop
};

// Sends or posts WM_APP_SWITCHVIEW (wParam 0, lParam the view id) to the main
// window; nothing happens while there is no main window.
void RequestViewSwitch(UINT nViewId, SwitchDelivery delivery);
