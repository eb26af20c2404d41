#include "prereq/PrereqView.h"

#include <algorithm>

#include "document/ShellDoc.h"
#include "prereq/ReqPropSheet.h"

IMPLEMENT_DYNCREATE(CPrereqView, CView)

BEGIN_MESSAGE_MAP(CPrereqView, CView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_DPICHANGED_AFTERPARENT, &CPrereqView::OnDpiChangedAfterParent)
END_MESSAGE_MAP()

CPrereqView::CPrereqView() : m_nDpi(AFX_DEFAULT_DPI), m_nSheetDpi(AFX_DEFAULT_DPI)
{
}

CPrereqView::~CPrereqView()
{
    // The sheet belongs to the document until this view takes its deletion
    // over; clearing the pointers keeps the document from deleting it again.
    CShellDoc* pDoc = GetShellDocument();
    if (pDoc == nullptr)
        return;
    if (pDoc->m_pReqPropSheet != nullptr)
    {
        delete pDoc->m_pReqPropSheet;
        pDoc->m_pReqPropSheet = nullptr;
    }
    pDoc->m_pRecPropPage = nullptr;
    pDoc->m_pReqPropPage = nullptr;
}

CShellDoc* CPrereqView::GetShellDocument() const
{
    return DynamicDowncast<CShellDoc>(m_pDocument);
}

void CPrereqView::OnInitialUpdate()
{
    CView::OnInitialUpdate();

    CShellDoc* pDoc = GetShellDocument();
    if (pDoc == nullptr || pDoc->m_pReqPropSheet == nullptr)
        return;
    CReqPropSheet* pSheet = pDoc->m_pReqPropSheet;
    if (pSheet->GetSafeHwnd() != nullptr)
        return;

    // Creating the window creates the first page, whose set-up runs now.
    // The pages' and the sheet's fonts are made at the screen's DPI; a window
    // laid out at another (shrunk to fit the screen) scales them at once.
    // The sheet shows once labelled and in its place: a visible button
    // paints its new text at once, and the sheet would lay out twice.
    m_nDpi = AfxGetMonitorDpi(m_hWnd);
    m_nSheetDpi = m_nDpi;
    if (!pSheet->Create(this, WS_CHILD, WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE))
        return;
    pSheet->LabelWizardButtons();
    // The sheet's own layout, at the DPI it was made at, fits into the view.
    CRect rect;
    GetClientRect(&rect);
    const int nViewDpi = int(AfxGetWindowDpi(m_hWnd));
    pSheet->FitLayoutInto(
        CSize(::MulDiv(rect.Width(), int(m_nSheetDpi), nViewDpi), ::MulDiv(rect.Height(), int(m_nSheetDpi), nViewDpi)));
    NotePages();
    OnDpiChangedAfterParent(0, 0);

    GetClientRect(&rect);
    pSheet->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    pSheet->ShowWindow(SW_SHOW);
}

void CPrereqView::OnDraw(CDC* /*pDC*/)
{
    // The sheet covers the whole view.
}

void CPrereqView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);

    CShellDoc* pDoc = GetShellDocument();
    if (pDoc == nullptr || pDoc->m_pReqPropSheet == nullptr || pDoc->m_pReqPropSheet->GetSafeHwnd() == nullptr)
        return;
    pDoc->m_pReqPropSheet->MoveWindow(0, 0, cx, cy, TRUE);
}

void CPrereqView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // The view takes no keys itself: the focus goes into the wizard's current
    // page, whose keys the sheet's dialog handling then serves.
    CShellDoc* pDoc = GetShellDocument();
    CPropertySheet* pSheet = pDoc != nullptr ? pDoc->m_pReqPropSheet : nullptr;
    HWND hSheet = pSheet != nullptr ? pSheet->GetSafeHwnd() : nullptr;
    if (hSheet == nullptr)
        return;
    HWND hPage = reinterpret_cast<HWND>(::SendMessageW(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND hFirst = hPage != nullptr ? ::GetNextDlgTabItem(hPage, nullptr, FALSE) : nullptr;
    if (hFirst != nullptr)
        ::SendMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hFirst), TRUE);
    else
        ::SetFocus(hSheet);
}

LRESULT CPrereqView::OnDpiChangedAfterParent(WPARAM, LPARAM)
{
    const UINT nDpi = AfxGetWindowDpi(m_hWnd);
    CShellDoc* pDoc = GetShellDocument();
    CPropertySheet* pSheet = pDoc != nullptr ? pDoc->m_pReqPropSheet : nullptr;
    if (nDpi == m_nDpi || pSheet == nullptr || pSheet->GetSafeHwnd() == nullptr)
        return 0;
    m_dpiRescaler.Rescale(pSheet->GetSafeHwnd(), m_nDpi, nDpi);
    m_nDpi = nDpi;
    NotePages();
    CRect rect;
    GetClientRect(&rect);
    pSheet->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    pSheet->Invalidate();
    return 0;
}

void CPrereqView::NotePages()
{
    CShellDoc* pDoc = GetShellDocument();
    CPropertySheet* pSheet = pDoc != nullptr ? pDoc->m_pReqPropSheet : nullptr;
    if (pSheet == nullptr)
        return;
    for (int i = 0; i < pSheet->GetPageCount(); ++i)
    {
        CPropertyPage* pPage = pSheet->GetPage(i);
        if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr)
            m_laidOutPages.insert(pPage->GetSafeHwnd());
    }
}

void CPrereqView::FitPage(HWND hPage)
{
    if (hPage == nullptr || !m_laidOutPages.insert(hPage).second)
        return;
    // The sheet gives a page it makes now the place it worked out at its
    // creation; the pages laid out already have theirs since, fitted into
    // the view and scaled to its DPI.
    HWND hSheet = ::GetParent(hPage);
    auto laidOut = std::find_if(m_laidOutPages.begin(), m_laidOutPages.end(), [&](HWND hOther) {
        return hOther != hPage && ::IsWindow(hOther) && ::GetParent(hOther) == hSheet;
    });
    if (laidOut == m_laidOutPages.end())
        return;
    CRect rect;
    ::GetWindowRect(*laidOut, &rect);
    ::MapWindowPoints(nullptr, hSheet, reinterpret_cast<POINT*>(&rect), 2);
    rect.NormalizeRect();
    ::SetWindowPos(hPage, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nDpi != m_nSheetDpi)
        m_dpiRescaler.Rescale(hPage, AfxGetMonitorDpi(hPage), m_nDpi, true);
}
