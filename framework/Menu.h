// CMenu: the framework object of a menu handle.
#pragma once

#include <windows.h>

#include "framework/Export.h"
#include "framework/Object.h"

// Wraps the system menu handle for GetSystemMenu.
class FRAMEWORK_API CMenu : public CObject
{
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu();
    HMENU m_hMenu;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();
    // A temporary wrapper, deleted when the application is next idle.
    static CMenu* FromHandle(HMENU hMenu);
};
