// The chooser's splitter: a static splitter whose bar the user cannot move.
// Its window answers every hit test with HTNOWHERE, so the bar never shows a
// sizing cursor, never starts tracking and ignores double clicks; the panes
// are separate windows and get the mouse as usual.
#pragma once

#include "framework/Framework.h"

class ZarnSplitter : public CSplitterWnd
{
    DECLARE_DYNAMIC(ZarnSplitter)

public:
    ZarnSplitter();
    virtual ~ZarnSplitter();

    // When true, hit testing is left to the splitter window's default
    // processing; nothing in the program sets it.
    bool m_bAllowTracking;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};
