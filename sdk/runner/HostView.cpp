#include "sdk/runner/HostView.h"

#include "contracts/MessageLibrary.h"
#include "contracts/PluginManager.h"

IMPLEMENT_DYNCREATE(CRunnerHostView, CView)

BEGIN_MESSAGE_MAP(CRunnerHostView, CView)
    ON_WM_PARENTNOTIFY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_PLGWNDTOAPP_UPDCAPTION_MSG, &CRunnerHostView::OnUpdateCaption)
END_MESSAGE_MAP()

HWND CRunnerHostView::PluginWindow() const
{
    HWND hPluginWnd = m_pManager ? m_pManager->GetLoadedPluginWindow() : nullptr;
    return ::IsWindow(hPluginWnd) ? hPluginWnd : nullptr;
}

void CRunnerHostView::FitPluginWindow()
{
    HWND hPluginWnd = PluginWindow();
    if (!hPluginWnd)
        return;
    CRect client;
    GetClientRect(&client);
    ::MoveWindow(hPluginWnd, 0, 0, client.Width(), client.Height(), TRUE);
    ::ShowWindow(hPluginWnd, SW_SHOW);
}

BOOL CRunnerHostView::PreTranslateMessage(MSG* pMsg)
{
    // Tab, arrows, default buttons and mnemonics inside the plug-in, as in Tessmoor.
    HWND hPluginWnd = PluginWindow();
    if (hPluginWnd && ::IsDialogMessageW(hPluginWnd, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

void CRunnerHostView::OnDraw(CDC*)
{
    // The plug-in's window covers the view; without one the view stays blank.
}

void CRunnerHostView::OnParentNotify(UINT message, LPARAM lParam)
{
    CView::OnParentNotify(message, lParam);
    // Only the end of the hosted window counts: the library also removes
    // windows that a failed or careless creation left behind.
    if (message == WM_DESTROY && m_pManager && reinterpret_cast<HWND>(lParam) == m_pManager->GetLoadedPluginWindow())
        ::PostMessageW(::GetParent(m_hWnd), kPluginEndedMessage, 0, 0);
}

void CRunnerHostView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    FitPluginWindow();
}

void CRunnerHostView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (HWND hPluginWnd = PluginWindow())
        ::SetFocus(hPluginWnd);
}

LRESULT CRunnerHostView::OnUpdateCaption(WPARAM, LPARAM)
{
    ::SendMessageW(::GetParent(m_hWnd), kCaptionRefreshMessage, 0, 0);
    return 0;
}
