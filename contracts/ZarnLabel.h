// CZarnLabel, from ZarnGUILibrary.dll: a text label with its own font and
// colour, bound to an existing static control with DDX_Control. It paints its
// window text itself, so text set at any time (SetText, SetDlgItemText) shows
// in the label's font and colour.
#pragma once

#include "contracts/ZarnGUILibraryApi.h"
#include "framework/Framework.h"

class ZARNGUI_API CZarnLabel : public CStatic
{
    DECLARE_DYNAMIC(CZarnLabel)

public:
    CZarnLabel();
    virtual ~CZarnLabel();

    virtual void SetTextColor(COLORREF crText);
    // Replaces the window text.
    virtual void SetText(const CString& strText);
    virtual void SetFontBold(BOOL bBold);
    // Size in points, shown at the DPI of the window the label stands in.
    virtual void SetFontSize(int nPointSize);
    // The font the label paints with (null until a font value is set).
    HFONT GetTextFont() const { return static_cast<HFONT>(m_font.GetSafeHandle()); }

protected:
    // The label notifies its parent of clicks (STN_CLICKED), so that a dialog
    // can treat a click on it like a click on the control it names.
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
    // Printing (PrintWindow, AnimateWindow) shows the label's own look too.
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    // The DPI changed: the font is made again at the new one.
    afx_msg LRESULT OnDpiChangedAfterParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Paint(CDC& dc);
    void RebuildFont();
    UINT TextFormatFromStyle() const;

    CFont m_font;
    COLORREF m_crText;
    int m_nPointSize;
    BOOL m_bBold;
    UINT m_nFontDpi; // the DPI m_font was made for
};
