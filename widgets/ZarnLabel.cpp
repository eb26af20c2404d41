#include "contracts/ZarnLabel.h"

IMPLEMENT_DYNAMIC(CZarnLabel, CStatic)

BEGIN_MESSAGE_MAP(CZarnLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, &CZarnLabel::OnSetText)
    ON_MESSAGE(WM_ENABLE, &CZarnLabel::OnEnable)
    ON_MESSAGE(WM_PRINTCLIENT, &CZarnLabel::OnPrintClient)
    ON_MESSAGE(WM_DPICHANGED_AFTERPARENT, &CZarnLabel::OnDpiChangedAfterParent)
END_MESSAGE_MAP()

namespace
{
const int kDefaultPointSize = 8;
}

CZarnLabel::CZarnLabel() : m_crText(CLR_INVALID), m_nPointSize(kDefaultPointSize), m_bBold(FALSE), m_nFontDpi(0)
{
}

// m_font deletes its handle when the member is destroyed; the static control
// never holds it (the label selects it only while it paints).
CZarnLabel::~CZarnLabel() = default;

void CZarnLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY);
}

void CZarnLabel::SetTextColor(COLORREF crText)
{
    m_crText = crText;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CZarnLabel::SetText(const CString& strText)
{
    SetWindowText(strText);
}

void CZarnLabel::SetFontBold(BOOL bBold)
{
    m_bBold = bBold;
    RebuildFont();
}

void CZarnLabel::SetFontSize(int nPointSize)
{
    m_nPointSize = nPointSize;
    RebuildFont();
}

void CZarnLabel::RebuildFont()
{
    // Keep the face of the font the control was given (the dialog's font), so
    // the label matches the form it stands on.
    LOGFONT lf = {};
    HGDIOBJ hBaseFont = nullptr;
    if (GetSafeHwnd() != nullptr)
        hBaseFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    if (hBaseFont == nullptr)
        hBaseFont = ::GetStockObject(DEFAULT_GUI_FONT);
    ::GetObjectW(hBaseFont, sizeof(lf), &lf);

    // Points at the DPI of the window the label stands in.
    m_nFontDpi = GetSafeHwnd() != nullptr ? AfxGetWindowDpi(m_hWnd) : AfxGetSystemDpi();
    lf.lfHeight = AfxFontHeightForDpi(m_nPointSize, m_nFontDpi);
    lf.lfWidth = 0;
    lf.lfWeight = m_bBold ? FW_BOLD : FW_NORMAL;

    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

UINT CZarnLabel::TextFormatFromStyle() const
{
    const DWORD dwStyle = GetStyle();
    // Labels show their text as it stands: an '&' is not a mnemonic.
    UINT nFormat = DT_NOPREFIX | DT_EXPANDTABS;
    switch (dwStyle & SS_TYPEMASK)
    {
    case SS_CENTER: nFormat |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: nFormat |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: nFormat |= DT_LEFT | DT_SINGLELINE; break;
    default: nFormat |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (dwStyle & SS_CENTERIMAGE)
        nFormat = (nFormat & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if ((dwStyle & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
        nFormat |= DT_END_ELLIPSIS;
    // A mirrored label reads right to left, also where it mixes scripts.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        nFormat |= DT_RTLREADING;
    return nFormat;
}

void CZarnLabel::Paint(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);

    // As any static does, let the parent choose the background and the
    // default text colour.
    HBRUSH hbrBackground = reinterpret_cast<HBRUSH>(::SendMessageW(
        ::GetParent(m_hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    if (hbrBackground != nullptr)
        ::FillRect(dc, &rcClient, hbrBackground);

    if (!IsWindowEnabled())
        dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    else if (m_crText != CLR_INVALID)
        dc.SetTextColor(m_crText);
    dc.SetBkMode(TRANSPARENT);

    HGDIOBJ hFont = m_font.GetSafeHandle();
    if (hFont == nullptr)
        hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(dc, hFont) : nullptr;

    CString strText;
    GetWindowText(strText);
    dc.DrawText(strText, rcClient, TextFormatFromStyle());

    if (hOldFont != nullptr)
        ::SelectObject(dc, hOldFont);
}

void CZarnLabel::OnPaint()
{
    CPaintDC dc(this);
    Paint(dc);
}

LRESULT CZarnLabel::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    const int nSavedDC = dc.SaveDC();
    Paint(dc);
    dc.RestoreDC(nSavedDC);
    dc.Detach();
    return 0;
}

LRESULT CZarnLabel::OnDpiChangedAfterParent(WPARAM, LPARAM)
{
    if (m_font.GetSafeHandle() != nullptr && AfxGetWindowDpi(m_hWnd) != m_nFontDpi)
        RebuildFont();
    return 0;
}

BOOL CZarnLabel::OnEraseBkgnd(CDC*)
{
    return TRUE; // OnPaint fills the whole label
}

LRESULT CZarnLabel::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The static control would paint the new text at once in its own font and
    // colour; store the text without it and repaint in the label's look.
    const LRESULT lResult = ::DefWindowProcW(m_hWnd, WM_SETTEXT, wParam, lParam);
    Invalidate();
    return lResult;
}

LRESULT CZarnLabel::OnEnable(WPARAM, LPARAM)
{
    Invalidate(); // the text turns grey or back; OnPaint decides
    return 0;
}
