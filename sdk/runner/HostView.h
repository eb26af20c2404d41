// The runner's host view: the window a plug-in's window is the child of, as
// Tessmoor's plug-in host view is. It keeps the plug-in's window filling it,
// gives it the dialog keys, and tells its parent (the runner window) when the
// plug-in asks for a caption refresh and when the plug-in's window ends.
#pragma once

#include "framework/Framework.h"

class PluginManager;

class CRunnerHostView : public CView
{
    DECLARE_DYNCREATE(CRunnerHostView)

public:
    // Sent to the parent: the plug-in asked for its caption to be shown.
    static const UINT kCaptionRefreshMessage = WM_APP + 20;
    // Posted to the parent: the hosted plug-in's window was destroyed.
    static const UINT kPluginEndedMessage = WM_APP + 21;

    // The manager whose plug-in this view hosts; null while none.
    void SetPluginManager(PluginManager* pManager) { m_pManager = pManager; }
    void FitPluginWindow();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CRunnerHostView() = default;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnUpdateCaption(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    HWND PluginWindow() const;

    PluginManager* m_pManager = nullptr;
};
