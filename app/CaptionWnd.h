// The caption band: a strip across the top of the main window that shows one
// line of bold light-blue text on white. The application object creates,
// shows and hides it (CShellApp::ShowCaption, HideCaption).
#pragma once

#include "framework/Framework.h"

class CCaptionWnd : public CWnd
{
    DECLARE_DYNAMIC(CCaptionWnd)

public:
    CCaptionWnd();
    virtual ~CCaptionWnd();

    // Replaces the text; it shows at the band's next repaint.
    void SetText(const CString& text);
    const CString& GetText() const { return m_strText; }

    // The text's font height and indent in pixels: 21 and 10 at 96 dpi,
    // scaled to the band's DPI.
    int FontHeight() const;
    int TextIndent() const;

    // Creates the band window as a child of pParent at rect (shown at once).
    BOOL CreateBand(CWnd* pParent, const RECT& rect);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CString m_strText;
};
