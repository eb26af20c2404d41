// The prerequisites screen: a host that gives the document's wizard sheet a
// child window filling the view, and deletes the sheet when the view goes away.
#pragma once

#include "framework/Framework.h"

class CShellDoc;

class CPrereqView : public CView
{
    DECLARE_DYNCREATE(CPrereqView)

protected:
    CPrereqView();

public:
    virtual ~CPrereqView();

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // The view's document as the shell's document, or null.
    CShellDoc* GetShellDocument() const;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Passes the focus on to the first tab stop of the sheet's current page.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    // At a new DPI the sheet's pages, controls, buttons and fonts scale with it.
    afx_msg LRESULT OnDpiChangedAfterParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nDpi; // the DPI the sheet is laid out at
    CDpiRescaler m_dpiRescaler;
};
