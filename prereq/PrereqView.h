// The prerequisites screen: a host that gives the document's wizard sheet a
// child window filling the view, and deletes the sheet when the view goes away.
#pragma once

#include <set>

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
    // A page the sheet makes after its first comes in the place the sheet
    // worked out when it was made, and at its screen's DPI: it takes the
    // place of the pages laid out already (fitted into the view, and scaled
    // when the sheet was laid out at another DPI since), and their DPI.
    // Pages laid out already are left as they are.
    void FitPage(HWND hPage);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Passes the focus on to the first tab stop of the sheet's current page.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    // At a new DPI the sheet's pages, controls, buttons and fonts scale with it.
    afx_msg LRESULT OnDpiChangedAfterParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Every page of the sheet now, as laid out at m_nDpi.
    void NotePages();

    UINT m_nDpi;      // the DPI the sheet is laid out at
    UINT m_nSheetDpi; // the DPI the sheet was made at
    std::set<HWND> m_laidOutPages;
    CDpiRescaler m_dpiRescaler;
};
