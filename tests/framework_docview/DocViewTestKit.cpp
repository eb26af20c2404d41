/*
 * Supplies document/view classes whose handlers and life-cycle overrides append a short text to
 * one shared recorder, so that a test checks behaviour by comparing lists of strings. A template
 * creates documents, frames and views from their runtime classes; the framework then calls the
 * overrides and message handlers here, and they note the event and otherwise leave the work to the
 * base class. Some command ids stand in several message maps, so the noted text tells which object
 * on the route got the command. The recorder and the two document statics outlive a test and have
 * to be reset before the next one.
 */
#include "DocViewTestKit.h"

namespace docviewtest
{
testsupport::MessageRecorder& EventRecorder()
{
    // Built at the first call and kept until the program ends, so destructors that run while an
    // application is torn down can still record.
    static testsupport::MessageRecorder recorder;
    return recorder;
}

std::vector<std::wstring> Events()
{
    return EventRecorder().Notes();
}

void Record(const std::wstring& event)
{
    EventRecorder().AddNote(event);
}

std::vector<std::wstring> EventsStartingWith(const std::wstring& prefix)
{
    std::vector<std::wstring> found;
    for (const std::wstring& event : Events())
    {
        // An event shorter than the prefix compares unequal, and an empty prefix matches
        // everything. With "init ", five characters are compared, so "init TestView" is found and
        // "create TestView" is not.
        if (event.compare(0, prefix.size(), prefix) == 0)
            found.push_back(event);
    }
    return found;
}

// ---- Application ----------------------------------------------------------

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_TEST_APP, &TestApp::OnAppCommand)
    ON_COMMAND(ID_TEST_ALL, &TestApp::OnAllCommand)
END_MESSAGE_MAP()

TestApp::TestApp() : CWinApp(nullptr)
{
}

void TestApp::OnAppCommand()
{
    Record(L"app: app command");
}
void TestApp::OnAllCommand()
{
    Record(L"app: all command");
}

// ---- Document -------------------------------------------------------------

int TestDoc::s_nAlive = 0;
bool TestDoc::s_bFailNew = false;

IMPLEMENT_DYNCREATE(TestDoc, CDocument)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC, &TestDoc::OnDocCommand)
    ON_COMMAND(ID_TEST_ALL, &TestDoc::OnAllCommand)
    ON_COMMAND(ID_TEST_DOCFRAME, &TestDoc::OnDocFrameCommand)
END_MESSAGE_MAP()

TestDoc::TestDoc()
{
    // Paired with the decrement in the destructor: a count of 0 proves that no document was left
    // behind.
    ++s_nAlive;
}

TestDoc::~TestDoc()
{
    --s_nAlive;
    Record(L"destroyed TestDoc");
}

BOOL TestDoc::OnNewDocument()
{
    // Noted before the base class runs, so a start that fails is in the list too.
    Record(L"new document");
    if (!CDocument::OnNewDocument())
        return FALSE;
    // The forced failure comes after the base class has succeeded, so the caller has a started
    // document to dispose of.
    return s_bFailNew ? FALSE : TRUE;
}

void TestDoc::OnDocCommand()
{
    Record(L"doc: doc command");
}
void TestDoc::OnAllCommand()
{
    Record(L"doc: all command");
}
void TestDoc::OnDocFrameCommand()
{
    Record(L"doc: doc+frame command");
}

// ---- Frames ---------------------------------------------------------------

IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAME, &TestFrame::OnFrameCommand)
    ON_COMMAND(ID_TEST_ALL, &TestFrame::OnAllCommand)
    ON_COMMAND(ID_TEST_DOCFRAME, &TestFrame::OnDocFrameCommand)
END_MESSAGE_MAP()

TestFrame::~TestFrame()
{
    Record(L"destroyed frame");
}

void TestFrame::OnFrameCommand()
{
    Record(L"frame: frame command");
}
void TestFrame::OnAllCommand()
{
    Record(L"frame: all command");
}
void TestFrame::OnDocFrameCommand()
{
    Record(L"frame: doc+frame command");
}

IMPLEMENT_DYNCREATE(BareFrame, TestFrame)

BOOL BareFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!TestFrame::PreCreateWindow(cs))
        return FALSE;
    // A window destroys its own menu, but this one will never belong to a window, so it is
    // destroyed here. The handle is then cleared, or the window would be created with a dead menu.
    if (cs.hMenu)
    {
        ::DestroyMenu(cs.hMenu);
        cs.hMenu = nullptr;
    }
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

// ---- Views ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(RecordingView, CView)

BEGIN_MESSAGE_MAP(RecordingView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

RecordingView::~RecordingView()
{
    Record(L"destroyed " + m_strClassName);
}

int RecordingView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // GetRuntimeClass is virtual and names the most derived class while the object is whole, such
    // as "TestView". The name is a narrow string, which CString widens.
    m_strClassName = std::wstring(CString(GetRuntimeClass()->m_lpszClassName));
    Record(L"create " + m_strClassName);
    return 0;
}

void RecordingView::OnInitialUpdate()
{
    Record(L"init " + m_strClassName);
    CView::OnInitialUpdate();
}

void RecordingView::OnDraw(CDC*)
{
}

IMPLEMENT_DYNCREATE(TestView, RecordingView)

BEGIN_MESSAGE_MAP(TestView, RecordingView)
    ON_COMMAND(ID_TEST_VIEW, &TestView::OnViewCommand)
    ON_COMMAND(ID_TEST_ALL, &TestView::OnAllCommand)
END_MESSAGE_MAP()

void TestView::OnViewCommand()
{
    Record(L"view: view command");
}
void TestView::OnAllCommand()
{
    Record(L"view: all command");
}

IMPLEMENT_DYNCREATE(LeftPane, RecordingView)
IMPLEMENT_DYNCREATE(RightPane, RecordingView)

IMPLEMENT_DYNCREATE(SplitterHostView, RecordingView)

BEGIN_MESSAGE_MAP(SplitterHostView, RecordingView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int SplitterHostView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Goes first so that this view is created and joins the document ahead of its panes.
    if (RecordingView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The create context carries the document; passed on to the panes, it makes them views of that
    // same document.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!m_wndSplitter.CreateStatic(this, 1, 2) ||
        !m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(LeftPane), CSize(0, 0), pContext) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(RightPane), CSize(0, 0), pContext))
        return -1;
    return 0;
}

void SplitterHostView::OnInitialUpdate()
{
    RecordingView::OnInitialUpdate();
    for (int col = 0; col < m_wndSplitter.GetColumnCount(); ++col)
    {
        CWnd* pPane = m_wndSplitter.GetPane(0, col);
        // A pane that is missing or is no view is skipped.
        if (pPane && pPane->IsKindOf(RUNTIME_CLASS(CView)))
            static_cast<CView*>(pPane)->OnInitialUpdate();
    }
}
} // namespace docviewtest
