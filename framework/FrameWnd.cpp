/*
 * Runs a frame window from creation to deletion, with one pane below it that is found by the id
 * AFX_IDW_PANE_FIRST. LoadFrame stores the title and accelerators and calls Create; the context
 * then travels as the creation parameter to OnCreate, which makes the view and lays it out.
 * InitialUpdateFrame comes after that, to update the views and show the frame. m_pViewActive
 * decides where focus and commands go first, and which document names the window.
 */
#include "framework/Framework.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace
{
LPCTSTR FrameWindowClass(HICON hIcon)
{
    // COLOR_WINDOW + 1 is how a window class names a system colour as its brush; CS_DBLCLKS is
    // needed for double-click messages.
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
}
} // namespace

CFrameWnd::CFrameWnd() : m_hMenuDefault(nullptr), m_hAccelTable(nullptr), m_pViewActive(nullptr), m_nIDResource(0)
{
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    HINSTANCE hResource = AfxGetResourceHandle();

    if (pContext && pContext->m_pNewDocTemplate)
    {
        pContext->m_pNewDocTemplate->GetDocString(m_strTitle, CDocTemplate::windowTitle);
    }
    else
    {
        CString strFull;
        if (strFull.LoadString(hResource, nIDResource))
            AfxExtractSubString(m_strTitle, strFull, 0);
    }

    HICON hIcon = ::LoadIconW(hResource, MAKEINTRESOURCEW(nIDResource));
    m_hAccelTable = ::LoadAcceleratorsW(hResource, MAKEINTRESOURCEW(nIDResource));
    return Create(FrameWindowClass(hIcon), m_strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                  MAKEINTRESOURCEW(nIDResource), 0, pContext);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = lpszMenuName ? ::LoadMenuW(AfxGetResourceHandle(), lpszMenuName) : nullptr;

    // rectDefault leaves position and size to Windows.
    bool bDefault = rect.left == CW_USEDEFAULT;
    // rect.left alone decides for all four values. Otherwise the corners become a size: {10, 20,
    // 310, 220} gives 300 x 200 at (10, 20).
    int x = bDefault ? CW_USEDEFAULT : rect.left;
    int y = bDefault ? CW_USEDEFAULT : rect.top;
    int cx = bDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = bDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    // On failure only the local hMenu is used, because PostNcDestroy may have deleted the frame by
    // then.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext))
    {
        // A failed window takes its menu along; PreCreateWindow may have dropped it.
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = FrameWindowClass(nullptr);
    // Added whatever the caller asked for. OnUpdateFrameTitle reads FWS_ADDTOTITLE back from the
    // window, so a derived frame that wants no automatic title clears the bit after calling this.
    cs.style |= WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return CWnd::PreCreateWindow(cs);
}

// Returning -1 makes the window's creation fail. The pane has to exist before RecalcLayout, which
// otherwise finds nothing to place.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Null when PreCreateWindow took the menu away.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    CCreateContext* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

// Without a view class in the context this succeeds and leaves the frame empty.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext)
        return nullptr;
    // Made in its place, so that the layout that follows has nothing to move.
    return AfxCreateViewWindow(pContext->m_pNewViewClass, AFX_WS_DEFAULT_VIEW, GetPaneRect(), this, nID, pContext);
}

CRect CFrameWnd::GetPaneRect()
{
    CRect rcClient;
    if (m_hWnd)
        GetClientRect(&rcClient);
    return rcClient;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!hPane)
        return;
    const CRect rcPane = GetPaneRect();
    ::SetWindowPos(hPane, nullptr, rcPane.left, rcPane.top, rcPane.Width(), rcPane.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, and a layout then would shrink the pane to
    // nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Stored before either view is told, so GetActiveView gives the new view during both calls.
    // The old view is told first; a null pViewNew leaves no view active.
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

// pFirstView stays null when a view was already active, so that view gets no second activation
// call. A view picked here is made active silently and told only after it has been updated and
// shown.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pFirstView = nullptr;
    if (!m_pViewActive)
    {
        pFirstView = DynamicDowncast<CView>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pFirstView)
            SetActiveView(pFirstView, FALSE);
    }

    // Every window below the frame, parents before their children: the
    // first view first, then the views inside it.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);

    if (bMakeVisible)
    {
        // -1 leaves the choice to ActivateFrame, unless this is the main window and the start-up
        // command is still unused.
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->m_pMainWnd == this && pApp->m_nCmdShow != -1)
        {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1; // the start-up show command is used once
        }
        ActivateFrame(nCmdShow);
        if (pFirstView)
            pFirstView->OnActivateView(TRUE, pFirstView, nullptr);
    }

    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // SW_SHOW for a visible frame keeps a maximized one maximized, where SW_SHOWNORMAL would
    // restore it.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
        else
            nCmdShow = SW_SHOW;
    }
    ShowWindow(nCmdShow);
    if (!(GetStyle() & WS_CHILD))
        ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDoc = GetActiveDocument();
    // A document titled "Report" in a frame titled "Editor" gives "Report - Editor"; without a
    // document, or with an untitled one, the text is "Editor".
    if (bAddToTitle && pDoc && !pDoc->GetTitle().IsEmpty())
        SetWindowText(pDoc->GetTitle() + L" - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

// TRUE means the message is used up; CFormView asks here before it tries dialog navigation.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable)
        return FALSE;
    // The table works without a menu: the command arrives as WM_COMMAND.
    return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg) != 0;
}

// The first target to handle the command ends the search, so a view's handler hides the frame's
// and the application's for the same id.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose()
{
    // PostNcDestroy deletes the frame in the course of this call, so nothing after it may use a
    // member.
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}
