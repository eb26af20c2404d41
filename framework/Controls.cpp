/*
 * Wraps the system's BUTTON and STATIC controls without caching their state: getters and setters
 * send window messages to m_hWnd, so a window must be created or bound before they are of use.
 * Painting runs the other way, from a WM_DRAWITEM passed to OnChildNotify into the virtual
 * DrawItem.
 */
#include "framework/Framework.h"

// ---- CButton --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;
CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    return int(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck)
{
    ::SendMessageW(m_hWnd, BM_SETCHECK, WPARAM(nCheck), 0);
}

UINT CButton::GetState() const
{
    return UINT(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(BOOL bHighlight)
{
    ::SendMessageW(m_hWnd, BM_SETSTATE, WPARAM(bHighlight), 0);
}

UINT CButton::GetButtonStyle() const
{
    // The button type lies in the low word of the window style and the WS_ bits in the high word,
    // so WS_CHILD | BS_AUTOCHECKBOX (0x40000003) gives 3.
    return UINT(GetStyle() & 0xFFFF);
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, BM_SETSTYLE, WPARAM(nStyle & 0xFFFF), LPARAM(bRedraw));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // A class of owner-drawn buttons paints them here.
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
    {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // The caller may pass no result slot. The message counts as handled even when DrawItem is
        // not overridden, so the base class does not get WM_DRAWITEM from here.
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CStatic --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::CStatic() = default;
CStatic::~CStatic() = default;

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_GETICON, 0, 0));
}
