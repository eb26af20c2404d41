// The description pane: the chooser's right pane, a form on dialog template
// IDD_RIGHTVIEW. It starts blank; the document fills it when a program is
// picked (icon, name, description, Start button, support notice). Start
// hands the selected plug-in to the document.
#pragma once

#include "chooser/ScaledIcon.h"
#include "chooser/ZarnFormView.h"
#include "contracts/ZarnLabel.h"
#include "framework/Framework.h"

class CShellDoc;

class RightView : public ZarnFormView
{
    DECLARE_DYNCREATE(RightView)

public:
    RightView();
    virtual ~RightView();

    // Binds the controls and blanks the labels; safe to run more than once.
    void OnInitialUpdate() override;
    // The form's dialog keys, but Tab and Shift+Tab while the pane is a pane
    // of the chooser: it is one part of the chooser's tab ring, which the
    // chooser view around it moves.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows hIcon in the icon control at 32 pixels at 96 dpi, scaled: the
    // image of that size in strIconFile, the file hIcon came from (empty when
    // there is none), and after a DPI change the image of the new size.
    void ShowPluginIcon(const CString& strIconFile, HICON hIcon);

    CZarnLabel m_lblName;        // IDC_PLUGIN_NAME
    CZarnLabel m_lblDescription; // IDC_DESCRIPTION
    CZarnLabel m_lblNotice;      // IDC_SUPPORT_NOTICE
    CStatic m_wndIcon;           // IDC_PLUGIN_ICON

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Does nothing: the document fills the pane's controls itself, and the
    // pane must not be repainted by the framework's update notification.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDpiChanged(UINT nOldDpi, UINT nNewDpi) override;

    afx_msg void OnStart();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CShellDoc* GetShellDocument() const;
    void LoadPluginIcon();
    // The name label ends where the Start button begins.
    void KeepNameBeforeStart();

    CString m_strIconFile;
    HICON m_hSourceIcon; // the library's; not owned
    CScaledIcon m_icon;  // what the icon control shows
};
