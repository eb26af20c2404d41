// The chooser's panes paint their own background: a solid brush made for the
// erase, selected, the clip box filled, the old brush back, the brush freed.
#pragma once

#include "framework/Framework.h"

inline void FillPaneBackground(CDC* pDC, COLORREF color)
{
    CBrush brush;
    brush.CreateSolidBrush(color);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    pDC->PatBlt(rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height(), PATCOPY);
    pDC->SelectObject(pOldBrush);
    brush.DeleteObject();
}
