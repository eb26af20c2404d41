// The chooser: the program's first screen. One view holding a fixed splitter
// of one row and two columns, the program list (LeftView) on the left and the
// description pane (RightView) on the right. The left column always takes
// 5/16 of the chooser's width.
#pragma once

#include "chooser/ZarnSplitter.h"
#include "framework/Framework.h"

class CSplitterView : public CView
{
    DECLARE_DYNCREATE(CSplitterView)

public:
    CSplitterView();
    virtual ~CSplitterView();

    // Runs at start-up from the frame's initial-update broadcast and again
    // directly after a view switch; the one-time part runs once.
    void OnInitialUpdate() override;

    bool m_bInitialized; // the one-time part of OnInitialUpdate has run
    bool m_bKeepRatio;   // OnSize resets the left column's width
    ZarnSplitter m_wndSplitter;

protected:
    // Empty: the splitter and its panes cover the whole view.
    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
