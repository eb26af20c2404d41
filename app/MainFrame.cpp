// The main window: one view at a time, message forwarding to the hosted
// plug-in, the Close guard, reboot and shutdown.
#include "app/MainFrame.h"

#include <algorithm>

#include "app/ShellApp.h"
#include "chooser/RightView.h"
#include "chooser/SplitterView.h"
#include "contracts/MessageLibrary.h"
#include "contracts/PluginManager.h"
#include "document/PluginView.h"
#include "document/ShellDoc.h"
#include "prereq/PrereqView.h"

namespace
{
constexpr DWORD kStylesCleared = 0xFFF87FFF; // no sizing border, no minimise/maximise, no document title
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// EnumChildWindows callback: stops at the first descendant whose framework
// object is a view or a splitter, and hands that object back through lParam.
BOOL CALLBACK FindViewProc(HWND hwnd, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hwnd);
    if (pWnd && (pWnd->IsKindOf(RUNTIME_CLASS(CView)) || pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd))))
    {
        *reinterpret_cast<CWnd**>(lParam) = pWnd;
        return FALSE;
    }
    return TRUE;
}

bool IsMainFrameObject(CWnd* pWnd)
{
    return lstrcmpA(pWnd->GetRuntimeClass()->m_lpszClassName, "CMainFrame") == 0;
}

CRuntimeClass* ViewClassFor(UINT nViewId)
{
    switch (nViewId)
    {
    case VIEW_CHOOSER: return RUNTIME_CLASS(CSplitterView);
    case VIEW_PREREQ: return RUNTIME_CLASS(CPrereqView);
    case VIEW_PLUGIN: return RUNTIME_CLASS(CPluginView);
    case VIEW_DESCRIPTION: return RUNTIME_CLASS(RightView);
    default: return nullptr;
    }
}
} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_APP_SWITCHVIEW, &CMainFrame::OnSwitchView)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_PLGWNDTOAPP_ENABLECLOSE_MSG, &CMainFrame::OnEnableClose)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_PLGWNDTOAPP_DISABLECLOSE_MSG, &CMainFrame::OnDisableClose)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG, &CMainFrame::OnReboot)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG, &CMainFrame::OnShutdown)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nCurrentViewId(0), m_pCurrentView(nullptr)
{
}

CMainFrame::~CMainFrame()
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    if (cs.hMenu)
    {
        ::DestroyMenu(cs.hMenu);
        cs.hMenu = nullptr;
    }
    cs.style &= kStylesCleared;
    cs.cx = kFrameWidth;
    cs.cy = kFrameHeight;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

CShellDoc* CMainFrame::GetShellDocument()
{
    return DynamicDowncast<CShellDoc>(GetActiveDocument());
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answering TRUE cancels AutoPlay, in every state of the program.
    if (message != 0 && message == g_uQueryCancelAutoPlay)
        return TRUE;

    CShellDoc* pDoc = GetShellDocument();
    PluginManager* pManager = pDoc ? pDoc->m_pPluginManager : nullptr;
    if (pManager)
    {
        if (message == WM_CLOSE && pManager->IsAPluginLoaded() && pManager->IsAPluginRunning())
            return 0;
        // Asked afresh for every message: the plug-in may change its set at any
        // time. The one question copies nothing.
        if (HWND hPluginWnd = pManager->GetForwardTarget(message))
            return ::SendMessageW(hPluginWnd, message, wParam, lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

CRect CMainFrame::GetPaneRect()
{
    CRect rcPane = CFrameWnd::GetPaneRect();
    CShellApp* pApp = GetShellApp();
    if (pApp && pApp->GetCaptionBand())
        rcPane.top = std::min(rcPane.bottom, rcPane.top + CAPTION_BAND_HEIGHT);
    return rcPane;
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    CShellApp* pApp = GetShellApp();
    if (HWND hBand = pApp ? pApp->GetCaptionBand() : nullptr)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        ::SetWindowPos(hBand, nullptr, rcClient.left, rcClient.top, rcClient.Width(), CAPTION_BAND_HEIGHT,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CFrameWnd::RecalcLayout(bNotify);
}

CWnd* CMainFrame::FindCurrentView()
{
    CWnd* pFound = nullptr;
    ::EnumChildWindows(m_hWnd, FindViewProc, reinterpret_cast<LPARAM>(&pFound));
    if (!pFound)
        return nullptr;

    // Climb to the frame's direct child that holds the view or splitter.
    CWnd* pCandidate = nullptr;
    CWnd* pWnd = pFound;
    while (!IsMainFrameObject(pWnd))
    {
        pCandidate = pWnd;
        HWND hParent = ::GetParent(pWnd->m_hWnd);
        pWnd = hParent ? CWnd::FromHandle(hParent) : nullptr;
        if (!pWnd)
            return nullptr;
    }
    return pCandidate;
}

void CMainFrame::SwitchView(UINT nViewId)
{
    if (nViewId == m_nCurrentViewId)
        return;

    CWnd* pOldView = FindCurrentView();
    CView* pOldFrameworkView = DynamicDowncast<CView>(pOldView);
    CShellDoc* pDoc =
        DynamicDowncast<CShellDoc>(pOldFrameworkView ? pOldFrameworkView->GetDocument() : GetActiveDocument());
    if (!pDoc)
        return;
    PluginManager* pManager = pDoc->m_pPluginManager;

    CRuntimeClass* pViewClass = ViewClassFor(nViewId);
    if (!pViewClass)
        return;
    bool bToChooser = nViewId == VIEW_CHOOSER;

    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = pDoc;
    CView* pNewView = static_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    if (!pNewView)
        return;
    m_pCurrentView = pNewView;
    m_nCurrentViewId = nViewId;

    // The document outlives the old view; Close sets the flag again.
    pDoc->m_bAutoDelete = FALSE;

    // The plug-in window moves to the new view before the old view goes, so
    // the old view's destruction does not take it along.
    HWND hPluginWnd = pManager ? pManager->GetLoadedPluginWindow() : nullptr;
    if (hPluginWnd && ::IsWindow(hPluginWnd))
        ::SetParent(hPluginWnd, pNewView->m_hWnd);

    if (pOldView)
        pOldView->DestroyWindow();

    pNewView->OnInitialUpdate();
    pNewView->ShowWindow(SW_SHOW);
    SetActiveView(pNewView, TRUE);
    RecalcLayout(TRUE);

    if (bToChooser)
    {
        pDoc->UpdateCaption(true);
        return;
    }
    // Without metadata the plug-in's caption rule does not apply.
    const PluginMetadata* pMetadata = pManager ? pManager->GetLoadedPluginMetadata() : nullptr;
    if (pMetadata && pMetadata->IsShowCaptionTextOnlyFirstPage())
        GetShellApp()->HideCaption();
    else
        pDoc->UpdateCaption(false);
}

void CMainFrame::OnClose()
{
    if (CDocument* pDoc = GetActiveDocument())
        pDoc->m_bAutoDelete = TRUE;
    CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnSwitchView(WPARAM, LPARAM lParam)
{
    SwitchView(static_cast<UINT>(lParam));
    return 0;
}

LRESULT CMainFrame::OnEnableClose(WPARAM, LPARAM)
{
    ::EnableMenuItem(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    return 0;
}

LRESULT CMainFrame::OnDisableClose(WPARAM, LPARAM)
{
    ::EnableMenuItem(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    return 0;
}

LRESULT CMainFrame::OnReboot(WPARAM, LPARAM)
{
    GetShellApp()->RebootSystem();
    return 0;
}

LRESULT CMainFrame::OnShutdown(WPARAM, LPARAM)
{
    GetShellApp()->ShutdownSystem();
    return 0;
}
