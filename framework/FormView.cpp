/*
 * Builds a view from a dialog template and keeps it usable when the client area is smaller than
 * the form or the DPI changes. Create restyles the template, measures the resulting dialog as
 * m_totalSize and only then moves it into the caller's rectangle. From there resizing, scrolling
 * and rescaling meet in UpdateScrollBars and ScrollToPosition, which share m_ptScroll. m_totalSize
 * and m_nDpi have to change together, since the size is in pixels at that DPI.
 */
#include "framework/Framework.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(WM_DPICHANGED_AFTERPARENT, &CFormView::OnDpiChangedAfterParent)
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : CFormView(MAKEINTRESOURCEW(nIDTemplate))
{
}

// Keeps the pointer, not the text, so a string name has to stay valid until Create loads the
// template.
CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName), m_pCreateContext(nullptr), m_bUpdatingBars(false), m_nDpi(AFX_DEFAULT_DPI)
{
}

CFormView::~CFormView() = default;

// Every FALSE return comes after PostNcDestroy, called here or while the window is destroyed, so
// the caller must not use the view again.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    CREATESTRUCT cs = {};
    cs.style = LONG(dwStyle);
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    cs.hMenu = reinterpret_cast<HMENU>(UINT_PTR(nID));
    cs.hInstance = AfxGetInstanceHandle();
    HINSTANCE hInst = AfxGetResourceHandle();
    std::vector<BYTE> dialogTemplate = AfxLoadDialogTemplate(hInst, m_lpszTemplateName);
    // PreCreateWindow runs last and may change cs; the border, scroll and edge styles it leaves
    // are merged into the template below.
    if (dialogTemplate.empty() || cs.hwndParent == nullptr || !PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }

    // The template's own look, made a hidden child with the view's border.
    DLGTEMPLATE* pTemplate = reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data());
    DWORD dwTemplateExStyle = 0;
    DWORD dwTemplateStyle = AfxGetDialogTemplateStyle(pTemplate, &dwTemplateExStyle);
    // Styles of a stand-alone dialog are removed: WS_POPUP cannot go with WS_CHILD, and WS_VISIBLE
    // would show the form before it is scaled and placed.
    const DWORD dwFrameStyles = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME;
    DWORD dwFormStyle =
        (dwTemplateStyle & ~dwFrameStyles) | WS_CHILD | (DWORD(cs.style) & (WS_BORDER | WS_HSCROLL | WS_VSCROLL));
    DWORD dwFormExStyle = (dwTemplateExStyle & ~WS_EX_CLIENTEDGE) | (cs.dwExStyle & WS_EX_CLIENTEDGE);
    AfxSetDialogTemplateStyle(pTemplate, dwFormStyle, dwFormExStyle);

    m_pCreateContext = pContext;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, pTemplate, cs.hwndParent, &AfxDlgProc,
                                             reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
    BOOL bHookUsed = AfxUnhookWindowCreate();
    if (hWnd == nullptr)
    {
        // A window that was made and then refused has taken the view with it
        // (PostNcDestroy); one never made leaves it to us.
        if (!bHookUsed)
            PostNcDestroy();
        return FALSE;
    }
    m_pCreateContext = nullptr;
    // The dialog manager was given no control id, so the view gets it here; CFrameWnd finds its
    // pane by id.
    SetDlgCtrlID(int(nID));
    // Measured before SetWindowPos, while the client area still has the template's size;
    // afterwards it would be the size of the caller's rectangle.
    CRect rcForm;
    GetClientRect(&rcForm);
    m_totalSize = rcForm.Size();
    // The dialog manager has made the template's font at the screen's DPI; a
    // window laid out at another (shrunk to fit the screen) scales the form.
    m_nDpi = AfxGetMonitorDpi(m_hWnd);
    ScaleToDpi(AfxGetWindowDpi(m_hWnd));
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars();
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

// Puts the saved context in place of the dialog manager's parameter while CView::OnCreate runs,
// then restores the original value.
int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    LPVOID pSaved = lpCreateStruct->lpCreateParams;
    lpCreateStruct->lpCreateParams = m_pCreateContext;
    int nResult = CView::OnCreate(lpCreateStruct);
    lpCreateStruct->lpCreateParams = pSaved;
    return nResult;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*)
{
    // The controls draw the form; the dialog manager paints its background.
}

// Offers the message to the frames, nearest first, before IsDialogMessageW can use it for
// navigation. The other way round, a key with both meanings would not reach the accelerators.
// Messages for windows outside the form are left alone.
BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (m_hWnd == nullptr || !AfxIsInputMessage(pMsg->message))
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr; pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CFormView::OnDpiChanged(UINT, UINT)
{
}

LRESULT CFormView::OnDpiChangedAfterParent(WPARAM, LPARAM)
{
    ScaleToDpi(AfxGetWindowDpi(m_hWnd));
    return 0;
}

// Moves the layout from m_nDpi to nNewDpi: a form 400 pixels wide at 96 DPI becomes MulDiv(400,
// 144, 96) = 600 at 144. An equal DPI returns early, without calling OnDpiChanged.
void CFormView::ScaleToDpi(UINT nNewDpi)
{
    const UINT nOldDpi = m_nDpi;
    if (nNewDpi == nOldDpi)
        return;
    // Scrolled back to the origin first, so that the controls scale from the
    // form's own coordinates.
    ScrollToPosition(CPoint(0, 0));
    m_dpiRescaler.Rescale(m_hWnd, nOldDpi, nNewDpi);
    m_totalSize.cx = ::MulDiv(m_totalSize.cx, int(nNewDpi), int(nOldDpi));
    m_totalSize.cy = ::MulDiv(m_totalSize.cy, int(nNewDpi), int(nOldDpi));
    m_nDpi = nNewDpi;
    UpdateScrollBars();
    OnDpiChanged(nOldDpi, nNewDpi);
    Invalidate();
}

// ---- Scrolling ------------------------------------------------------------------

void CFormView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBars();
}

// Works out both bars by arithmetic before showing either. Take a form of 400 x 300, room for 410
// x 290 and bars 17 thick: the height does not fit, and the vertical bar leaves only 393 for the
// width, so both are needed. The pages become 393 x 273 and the furthest position (7, 27).
void CFormView::UpdateScrollBars()
{
    // Showing or hiding a bar resizes the client area and comes back here.
    if (m_bUpdatingBars || m_hWnd == nullptr || m_totalSize.cx <= 0 || m_totalSize.cy <= 0)
        return;
    m_bUpdatingBars = true;

    // The room there would be without any bar.
    CRect rcClient;
    GetClientRect(&rcClient);
    const DWORD dwStyle = GetStyle();
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    const int cxRoom = rcClient.Width() + ((dwStyle & WS_VSCROLL) ? cxBar : 0);
    const int cyRoom = rcClient.Height() + ((dwStyle & WS_HSCROLL) ? cyBar : 0);

    // A bar of one direction takes room from the other.
    bool bNeedHorz = m_totalSize.cx > cxRoom;
    bool bNeedVert = m_totalSize.cy > cyRoom;
    if (bNeedHorz && !bNeedVert)
        bNeedVert = m_totalSize.cy > cyRoom - cyBar;
    if (bNeedVert && !bNeedHorz)
        bNeedHorz = m_totalSize.cx > cxRoom - cxBar;
    const int cxPage = std::max(0, cxRoom - (bNeedVert ? cxBar : 0));
    const int cyPage = std::max(0, cyRoom - (bNeedHorz ? cyBar : 0));

    // After the view grows, the old position may lie too far along; it is pulled back so that no
    // blank strip shows beyond the form.
    CPoint ptNew(bNeedHorz ? std::min<int>(m_ptScroll.x, m_totalSize.cx - cxPage) : 0,
                 bNeedVert ? std::min<int>(m_ptScroll.y, m_totalSize.cy - cyPage) : 0);
    ptNew.x = std::max<int>(0, ptNew.x);
    ptNew.y = std::max<int>(0, ptNew.y);
    ScrollToPosition(ptNew);

    const struct
    {
        int nBar;
        bool bNeeded;
        int nTotal;
        int nPage;
        int nPos;
    } bars[] = {{SB_HORZ, bNeedHorz, int(m_totalSize.cx), cxPage, int(ptNew.x)},
                {SB_VERT, bNeedVert, int(m_totalSize.cy), cyPage, int(ptNew.y)}};
    for (const auto& bar : bars)
    {
        ::ShowScrollBar(m_hWnd, bar.nBar, bar.bNeeded);
        if (!bar.bNeeded)
            continue;
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // nMax is the last pixel, inclusive: with nMax 399 and a page of 393, the bar stops at 399
        // - 393 + 1 = 7.
        si.nMax = bar.nTotal - 1;
        si.nPage = UINT(bar.nPage);
        si.nPos = bar.nPos;
        ::SetScrollInfo(m_hWnd, bar.nBar, &si, TRUE);
    }
    m_bUpdatingBars = false;
}

// Moves by old minus new: going from y 0 to 27 gives dy -27, so the controls move up. The caller
// has to pass a position already in range.
void CFormView::ScrollToPosition(CPoint ptNew)
{
    const int dx = m_ptScroll.x - ptNew.x;
    const int dy = m_ptScroll.y - ptNew.y;
    if (dx == 0 && dy == 0)
        return;
    m_ptScroll = ptNew;
    ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// Turns a scroll code into a position from 0 to nLast. A line is a tenth of a page but at least
// one pixel, so a page of 273 gives 27. Codes without a case, such as SB_ENDSCROLL, keep the
// current position.
int CFormView::NewScrollPosition(int nBar, UINT nSBCode) const
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, nBar, &si);
    const int nPage = int(si.nPage);
    const int nLine = std::max(1, nPage / 10);
    const int nLast = std::max(0, si.nMax - nPage + 1);
    int nPos = nBar == SB_HORZ ? int(m_ptScroll.x) : int(m_ptScroll.y);
    switch (nSBCode)
    {
    case SB_LINEUP: nPos -= nLine; break;
    case SB_LINEDOWN: nPos += nLine; break;
    case SB_PAGEUP: nPos -= nPage; break;
    case SB_PAGEDOWN: nPos += nPage; break;
    case SB_TOP: nPos = 0; break;
    case SB_BOTTOM: nPos = nLast; break;
    // The 32-bit track position, not the 16-bit one of the message.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: nPos = si.nTrackPos; break;
    default: break;
    }
    return std::min(std::max(nPos, 0), nLast);
}

void CFormView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll-bar control on the form is not the view's own bar.
    if (pScrollBar != nullptr || !(GetStyle() & WS_HSCROLL))
    {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int x = NewScrollPosition(SB_HORZ, nSBCode);
    ScrollToPosition(CPoint(x, m_ptScroll.y));
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
}

// Mirrors OnHScroll with x kept as it is; the thumb is set explicitly because Windows does not
// leave it at the new position by itself.
void CFormView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr || !(GetStyle() & WS_VSCROLL))
    {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int y = NewScrollPosition(SB_VERT, nSBCode);
    ScrollToPosition(CPoint(m_ptScroll.x, y));
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
}
