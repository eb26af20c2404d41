// CView: a child window that shows a document, and CCreateContext, which
// tells a window being created which view class and document to use.
#pragma once

#include <windows.h>

#include "framework/Export.h"
#include "framework/Object.h"
#include "framework/Wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

// The style of a frame's view (CView turns a WS_BORDER into WS_EX_CLIENTEDGE).
// Views fill the frame's client area edge to edge: no border, no client edge.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE)

// Passed as the CREATESTRUCT's lpCreateParams to the windows of a frame and
// its views. All members are null after construction.
struct FRAMEWORK_API CCreateContext
{
    CCreateContext();

    CRuntimeClass* m_pNewViewClass; // the view to create
    CDocument* m_pCurrentDoc;       // the document the new view shows
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;
};

class FRAMEWORK_API CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    // Leaves the view's document (which may delete it, see CDocument).
    ~CView() override;

    CDocument* GetDocument() const;

    // Overridable: one-time set-up once the view has its document (may run twice in a splitter).
    // Called once the view has its document, before it is first shown:
    // OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // Overridable: paint the view.
    // Draws the view; called with the paint DC on WM_PAINT.
    virtual void OnDraw(CDC* pDC);
    // Overridable: react to becoming or leaving the active view.
    // Called when the view becomes or stops being its frame's active view.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // Commands go to the view, then to its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The document this view shows; set by CDocument::AddView.
    CDocument* m_pDocument;

protected:
    CView();

    // Overridable: react to a change of the document.
    // Marks the view for repainting (Invalidate).
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Views live on the heap and go with their window.
    void PostNcDestroy() override;

    // Becomes a view of the create context's document.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Stops being its frame's active view.
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

    friend class CDocument;
};

// Creates an object of pViewClass (a creatable window class whose objects
// delete themselves with their window, as views do) and its window as a child
// of pParentWnd with the id nID; the context goes to the window's WM_CREATE.
// Null when the class is not such a class or the window failed (the object
// has then deleted itself).
FRAMEWORK_API CWnd* AfxCreateViewWindow(CRuntimeClass* pViewClass, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                                        UINT nID, CCreateContext* pContext);
