/*
 * Keeps the list of views attached to a document and decides when the document dies. AddView and
 * RemoveView change the list and the view's m_pDocument together, then call OnChangedViewList,
 * which closes an auto-deleting document once the list is empty. Removing a view can therefore
 * delete the document, and a caller must not touch it afterwards unless m_bAutoDelete is off or
 * another view remains. Title changes travel from the document through its views to their parent
 * frames.
 */
#include "framework/Framework.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

namespace
{
// A view position is its index in the list plus one, so that null ends the walk.
POSITION PositionOf(size_t index)
{
    return reinterpret_cast<POSITION>(index + 1);
}

size_t IndexOf(POSITION pos)
{
    return reinterpret_cast<size_t>(pos) - 1;
}
} // namespace

CDocument::CDocument() : m_bAutoDelete(TRUE), m_pDocTemplate(nullptr)
{
}

CDocument::~CDocument()
{
    // The links are cleared directly instead of through RemoveView, whose OnChangedViewList would
    // find the list empty and delete the document a second time.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView)
{
    // A view already listed is ignored, so it appears at most once and a single RemoveView is
    // enough.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    // A view belongs to one document at a time. Leaving the former one may delete that document,
    // if this was its last view.
    if (pView->m_pDocument && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // This stays the last statement, because the call may delete this object.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : PositionOf(0);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    if (!rPosition)
        return nullptr;
    size_t index = IndexOf(rPosition);
    // A position can outlive removed views; one beyond the end finishes the walk instead of
    // reading past the list.
    if (index >= m_viewList.size())
    {
        rPosition = nullptr;
        return nullptr;
    }
    // With two views the positions run 1, 2, null: the first call returns view 0 and leaves 2, the
    // second returns view 1 and leaves null.
    rPosition = index + 1 < m_viewList.size() ? PositionOf(index + 1) : nullptr;
    return m_viewList[index];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy: a view's update may add or remove views.
    std::vector<CView*> views = m_viewList;
    for (CView* pView : views)
    {
        // A null pSender excludes nobody, so all views in the copy are updated.
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CWinApp* pApp = AfxGetApp();
    CString text;
    // Both arguments have a fallback because a null pointer must not reach %s.
    text.Format(L"%s cannot open \"%s\": it reads no files.",
                pApp && pApp->m_pszAppName ? pApp->m_pszAppName : L"This program", lpszPathName ? lpszPathName : L"");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CDocument::OnCloseDocument()
{
    // The views go first; their leaving must not delete the document midway.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty())
    {
        // Destroying one frame can take several views off the list, so each pass reads the front
        // afresh instead of holding an iterator.
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame)
            pFrame->DestroyWindow();
        else
            pView->DestroyWindow();
        // A view without a window stays in the list; let it go here.
        if (!m_viewList.empty() && m_viewList.front() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    // Called here and not in the destructor, where the call would no longer reach a derived
    // class's override.
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::DeleteContents()
{
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

const CString& CDocument::GetTitle() const
{
    return m_strTitle;
}

void CDocument::SetPathName(LPCTSTR lpszPathName)
{
    m_strPathName = lpszPathName;
}

const CString& CDocument::GetPathName() const
{
    return m_strPathName;
}

void CDocument::UpdateFrameCounts()
{
    // The frames are gathered first so that one showing several views is refreshed once, and so
    // that no title update runs while the view list is being walked.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList)
    {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}

CDocTemplate* CDocument::GetDocTemplate() const
{
    return m_pDocTemplate;
}
