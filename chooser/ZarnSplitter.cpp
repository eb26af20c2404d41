/*
 * While tracking is off, hit tests answer HTNOWHERE, so the mouse cannot drag the bar; otherwise
 * CSplitterWnd decides.
 */
#include "chooser/ZarnSplitter.h"

IMPLEMENT_DYNAMIC(ZarnSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(ZarnSplitter, CSplitterWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

ZarnSplitter::ZarnSplitter() : m_bAllowTracking(false)
{
}

ZarnSplitter::~ZarnSplitter() = default;

LRESULT ZarnSplitter::OnNcHitTest(CPoint point)
{
    if (m_bAllowTracking)
        return CSplitterWnd::OnNcHitTest(point);
    return HTNOWHERE;
}
