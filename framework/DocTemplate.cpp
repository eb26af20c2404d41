/*
 * Builds a document together with its frame and view from runtime class objects, and keeps
 * template and document linked. OpenDocumentFile creates the document first, then the frame, which
 * receives the document and the view class through a CCreateContext, then lets the document load
 * or reset itself, and runs the frame's initial update last. AddDocument sets the links in both
 * directions; the document's destructor calls RemoveDocument, which clears them. A non-null
 * m_pOnlyDoc therefore means that the document is still alive, and the failure paths rely on this.
 */
#include "framework/Framework.h"

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    rString.Empty();
    if (!lpszFullString || iSubString < 0)
        return FALSE;
    LPCTSTR pszStart = lpszFullString;
    // Each pass steps over one separator. With "App\nDoc\nNew", index 1 takes one pass and stops
    // at "Doc"; index 3 finds no third separator and returns FALSE.
    for (int i = 0; i < iSubString; ++i)
    {
        pszStart = wcschr(pszStart, chSep);
        if (!pszStart)
            return FALSE;
        ++pszStart;
    }
    LPCTSTR pszEnd = wcschr(pszStart, chSep);
    // The last field has no separator behind it and runs to the terminator. Two adjacent
    // separators enclose a field of length 0, which still counts as found.
    int nLength = pszEnd ? int(pszEnd - pszStart) : lstrlenW(pszStart);
    rString = CString(pszStart, nLength);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(AfxGetResourceHandle(), nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    // The enumerator's value is the field number (docName is 1), so reordering the enum changes
    // which field is read.
    return AfxExtractSubString(rString, m_strDocStrings, int(index));
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // This check is what makes the static_cast below valid, since CreateObject itself does not
    // tell which class it made.
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)))
        return nullptr;
    CDocument* pDoc = static_cast<CDocument*>(m_pDocClass->CreateObject());
    // The call is virtual: in a CSingleDocTemplate it also fills m_pOnlyDoc, before a frame
    // exists.
    if (pDoc)
        AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass || !m_pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    CFrameWnd* pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!pFrame)
        return nullptr;
    // A frame whose window failed has deleted itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    // A missing field and one that is present but empty both end up as the fallback title.
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty())
        strDocName = L"Untitled";
    pDocument->SetTitle(strDocName);
}

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(nullptr)
{
}

// The deletion happens in this body because RemoveDocument still reaches this class's override
// here; in the base destructor it no longer would.
CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document's destructor detaches its views and leaves this template.
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // The comparison keeps the removal of some other document from clearing the link to the
    // current one.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (m_pOnlyDoc)
    {
        // The one document starts over in its frame and views. A file that
        // cannot be opened leaves it as it was.
        CDocument* pDoc = m_pOnlyDoc;
        // The path is stored only after a successful open, so a refused file leaves GetPathName as
        // it was. bMakeVisible plays no part in this branch.
        BOOL bDone = lpszPathName ? pDoc->OnOpenDocument(lpszPathName) : pDoc->OnNewDocument();
        if (!bDone)
            return nullptr;
        if (lpszPathName)
            pDoc->SetPathName(lpszPathName);
        return pDoc;
    }

    CDocument* pDoc = CreateNewDocument();
    if (!pDoc)
        return nullptr;

    // While the frame and its view are made, a failing view must not take
    // the document with it: the document is deleted here instead.
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // With the flag off, OnChangedViewList does nothing when the last view leaves, so pDoc is
    // still valid after a failed CreateNewFrame.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame)
    {
        delete pDoc;
        return nullptr;
    }

    BOOL bDone;
    if (lpszPathName)
    {
        bDone = pDoc->OnOpenDocument(lpszPathName);
    }
    else
    {
        // The default title comes before OnNewDocument so that an override can replace it.
        SetDefaultTitle(pDoc);
        bDone = pDoc->OnNewDocument();
    }
    if (!bDone)
    {
        // An auto-deleting document goes with the frame's views; any other
        // (or one without a view) is deleted here. Its destructor leaves m_pOnlyDoc.
        pFrame->DestroyWindow();
        // pDoc may be gone by now, so its address is only compared: m_pOnlyDoc is null if the
        // document deleted itself with its last view.
        if (m_pOnlyDoc == pDoc)
            delete pDoc;
        return nullptr;
    }
    if (lpszPathName)
        pDoc->SetPathName(lpszPathName);

    CWinApp* pApp = AfxGetApp();
    // Only the first frame becomes the main window; one that is already set is kept.
    if (pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
