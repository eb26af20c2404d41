/*
 * Forwards menu operations to Win32 on m_hMenu and manages who holds that handle. CMenu declares
 * no destructor that destroys the menu, so its owner must call DestroyMenu.
 */
#include "framework/Menu.h"

#include "framework/ProcessState.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::CMenu() : m_hMenu(nullptr)
{
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refusing a second handle keeps the first from being lost.
    if (m_hMenu != nullptr || hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach clears m_hMenu first, so no stale handle remains even if the call fails.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    auto& temporary = AfxGetProcessState().temporaryMenus;
    auto it = temporary.find(hMenu);
    // Repeated lookups share one wrapper until AfxDeleteTempObjects empties the map.
    if (it != temporary.end())
        return it->second;
    CMenu* pMenu = new CMenu;
    pMenu->m_hMenu = hMenu;
    temporary[hMenu] = pMenu;
    return pMenu;
}
