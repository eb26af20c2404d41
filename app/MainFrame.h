// The main window: one view at a time, switched by WM_APP_SWITCHVIEW; forwards
// the hosted plug-in's messages, guards Close, reboots and shuts down.
#pragma once

#include "framework/Framework.h"
#include "res/resource.h"

class CShellDoc;

class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    virtual ~CMainFrame();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every layout (a switch, a restore, a resize) keeps the caption band
    // across the top of the client area and the view below it.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CRect GetPaneRect() override;

    // The frame's direct child that holds the current view (a view, or the
    // view that holds a splitter), or null.
    CWnd* FindCurrentView();
    // Replaces the current view by the one of the view id (VIEW_CHOOSER to
    // VIEW_DESCRIPTION); other ids and the current one are ignored.
    void SwitchView(UINT nViewId);

    UINT m_nCurrentViewId;
    CView* m_pCurrentView;

protected:
    CShellDoc* GetShellDocument();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    // The window moved to a screen of another DPI, or the DPI changed: the
    // frame takes the suggested rectangle, the band and the current view lay
    // themselves out at the new DPI, and the hosted plug-in's window gets the
    // message too. Handled before any forwarding.
    afx_msg LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSwitchView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDisableClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReboot(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShutdown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
