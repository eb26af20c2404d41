#include "chooser/SplitterView.h"

#include "app/MainFrame.h"
#include "app/ShellApp.h"
#include "chooser/LeftView.h"
#include "chooser/RightView.h"

IMPLEMENT_DYNCREATE(CSplitterView, CView)

BEGIN_MESSAGE_MAP(CSplitterView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
const int kColumnCount = 2;
// The program list's share of the chooser's width.
const double kLeftColumnRatio = 0.3125;
} // namespace

CSplitterView::CSplitterView() : m_bInitialized(false), m_bKeepRatio(true)
{
}

CSplitterView::~CSplitterView() = default;

int CSplitterView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The panes become views of the document named by the create context.
    // A pane that cannot be made leaves its column empty; the chooser stands.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    m_wndSplitter.CreateStatic(this, 1, kColumnCount, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(LeftView), CSize(0, 0), pContext);
    m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(RightView), CSize(0, 0), pContext);

    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        static_cast<CMainFrame*>(pFrame)->m_pCurrentView = this;
    return 0;
}

void CSplitterView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_wndSplitter.GetSafeHwnd() == nullptr)
        return;

    CRect rcClient;
    GetClientRect(&rcClient);
    m_wndSplitter.MoveWindow(&rcClient, TRUE);
    if (m_bKeepRatio)
        m_wndSplitter.SetColumnInfo(0, static_cast<int>(cx * kLeftColumnRatio), 0);
    m_wndSplitter.RecalcLayout();
}

void CSplitterView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    ModifyStyle(0, WS_CLIPCHILDREN);
    if (m_bInitialized)
        return;
    m_bInitialized = true;

    CWnd* pMainWnd = AfxGetMainWnd();
    CShellApp* pApp = GetShellApp();
    if (pMainWnd != nullptr && pApp != nullptr)
        pMainWnd->SetWindowText(pApp->GetAppTitle());

    if (m_wndSplitter.GetSafeHwnd() == nullptr)
        return;
    for (int nColumn = 0; nColumn < kColumnCount; ++nColumn)
    {
        CWnd* pPane = m_wndSplitter.GetPane(0, nColumn);
        if (pPane != nullptr && pPane->IsKindOf(RUNTIME_CLASS(CView)))
            static_cast<CView*>(pPane)->OnInitialUpdate();
    }
}

void CSplitterView::OnDraw(CDC*)
{
}
