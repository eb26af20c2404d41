/*
 * Joins a view window to its document and its frame. WM_CREATE reads the create context and adds
 * the view to the document, WM_INITIALUPDATE runs OnInitialUpdate, which by default ends in
 * Invalidate, and WM_PAINT hands a paint DC to OnDraw. On the way out, OnDestroy gives up the
 * active-view role, PostNcDestroy deletes the object, and the destructor leaves the document.
 */
#include "framework/Framework.h"

CCreateContext::CCreateContext()
    : m_pNewViewClass(nullptr),
      m_pCurrentDoc(nullptr),
      m_pNewDocTemplate(nullptr),
      m_pLastView(nullptr),
      m_pCurrentFrame(nullptr)
{
}

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr)
{
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CDocument* CView::GetDocument() const
{
    return m_pDocument;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // A view's border is the sunken client edge.
    if (cs.style & WS_BORDER)
    {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // This is the pContext given to Create, so whoever creates a view must pass a CCreateContext
    // or null there; with null the view starts without a document.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Comes before the base handler, while the parent chain still leads to the frame; otherwise
    // the frame would keep a pointer to a view about to delete itself.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // CreateEx also gets here when creation fails, so after a failed Create there is no object
    // left to delete.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnDraw(CDC*)
{
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    // The view takes the focus when its frame is the active window.
    if (!bActivate || !m_hWnd)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && ::GetActiveWindow() == pFrame->m_hWnd)
        SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CWnd* AfxCreateViewWindow(CRuntimeClass* pViewClass, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext* pContext)
{
    // This test is what makes the static_cast below valid, since CreateObject promises no more
    // than a CObject.
    if (!pViewClass || !pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return nullptr;
    CObject* pObject = pViewClass->CreateObject();
    if (!pObject)
        return nullptr;
    CWnd* pView = static_cast<CWnd*>(pObject);
    if (!pView->Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID, pContext))
        return nullptr;
    return pView;
}
