// Documents, views, frames and the single-document template, driven through
// real windows: creation from the template's resources, the initial-update
// broadcast, self-deleting views and auto-deleting documents, New again,
// a file on the command line, and accelerators through the command route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocViewTestKit.h"
#include "tests/support/TestSupport.h"

using namespace docviewtest;

namespace
{
// Gives each test an application object of its own. Templates, documents and windows hang from it,
// so ending the application cleans up after a test that stopped at a failed assertion.
class DocViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder and the failure flag are static and would carry a previous test's state
        // into this one.
        EventRecorder().Clear();
        TestDoc::s_bFailNew = false;
        // The application object has to exist before AfxWinInit, which stores the instance,
        // command line and show command in it.
        m_pApp = new TestApp;
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, m_emptyCommandLine, SW_SHOW);
    }

    void TearDown() override { EndApp(); }

    // Destroys a main window left open and the application with its templates.
    void EndApp()
    {
        // A test may end the application itself to look at what is left; the call from TearDown
        // then finds null and does nothing.
        if (!m_pApp)
            return;
        // Runs while the application object still exists, because windows that are being destroyed
        // may still need it.
        AfxWinTerm();
        delete m_pApp;
        m_pApp = nullptr;
    }

    CSingleDocTemplate* AddTemplate(CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    {
        // The application owns the template from AddDocTemplate on and frees it in EndApp, so
        // tests keep a plain pointer and must not delete it.
        auto* pTemplate = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), pFrameClass, pViewClass);
        m_pApp->AddDocTemplate(pTemplate);
        return pTemplate;
    }

    // Gives null when there is no main window or when it is no frame, so tests assert the result
    // before they rely on it.
    CFrameWnd* MainFrame() const
    {
        CWnd* pWnd = m_pApp->m_pMainWnd;
        return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd) : nullptr;
    }

    static std::vector<CView*> ViewsOf(CDocument* pDoc)
    {
        std::vector<CView*> views;
        // GetNextView moves pos on and sets it to null after the last view. A document without
        // views gives an empty list.
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos)
            views.push_back(pDoc->GetNextView(pos));
        return views;
    }

    // Runs the queue through the application's own pumping, as its loop does.
    void PumpThroughApp()
    {
        MSG msg;
        // The message is only looked at, since PumpMessage fetches it itself and gives the frame
        // its chance to translate accelerators. WM_QUIT stays in the queue and ends the loop.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
            m_pApp->PumpMessage();
    }

    // A keystroke posted to hwnd, with Ctrl held or not while it is handled.
    void PressKey(HWND hwnd, UINT vk, bool ctrl)
    {
        // Accelerator translation reads Ctrl from the thread's key state, not from the posted
        // message, so the state table is changed around the keystroke. It is read first so that
        // the other keys keep their values.
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // The high bit, 0x80, marks a key as down.
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_LCONTROL] = keys[VK_CONTROL];
        ::SetKeyboardState(keys);
        ::PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
        ::PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
        // The messages must be handled before Ctrl is released below; a later pump would see the
        // bare key.
        PumpThroughApp();
        keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
        ::SetKeyboardState(keys);
    }

    TestApp* m_pApp = nullptr;
    // A member because the application keeps a pointer to the text, which must stay valid after
    // SetUp returns.
    wchar_t m_emptyCommandLine[1] = {0};
};

TEST_F(DocViewTest, TemplateMakesDocumentFrameAndViewFromItsResources)
{
    CSingleDocTemplate* pTemplate = AddTemplate(RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));

    // A null file name asks for a new, untitled document.
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);

    ASSERT_NE(nullptr, pDoc);
    EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(TestDoc)));
    EXPECT_EQ(pTemplate, pDoc->GetDocTemplate());
    EXPECT_EQ(pDoc, pTemplate->GetOnlyDocument());
    EXPECT_STREQ(L"Untitled", pDoc->GetTitle());
    // The view exists when the document starts, and is initialised after it.
    EXPECT_EQ((std::vector<std::wstring>{L"create TestView", L"new document", L"init TestView"}), Events());

    CFrameWnd* pFrame = MainFrame();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(TestFrame)));
    HWND hFrame = pFrame->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(hFrame));
    EXPECT_EQ(L"Untitled - Doc Test", testsupport::WindowText(hFrame));
    // The frame keeps its own part of the title here; the window text above is composed from the
    // document's title and this one.
    EXPECT_STREQ(L"Doc Test", pFrame->m_strTitle);
    // The mask drops bits that are not under test, such as WS_VISIBLE, while all the listed ones
    // must be set.
    EXPECT_EQ(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
              DWORD(::GetWindowLongW(hFrame, GWL_STYLE)) & (WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));

    // Icon, menu and accelerators of the resource id.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TESTFRAME))),
              ::GetClassLongPtrW(hFrame, GCLP_HICON));
    HMENU hMenu = ::GetMenu(hFrame);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_EQ(hMenu, pFrame->m_hMenuDefault);
    wchar_t menuText[32] = {};
    ::GetMenuStringW(hMenu, 0, menuText, 32, MF_BYPOSITION);
    EXPECT_STREQ(L"&File", menuText);
    ASSERT_NE(nullptr, pFrame->m_hAccelTable);
    // With a null buffer the function returns the number of entries. The 7 is that of the
    // resource, so an accelerator added there changes it.
    EXPECT_EQ(7, ::CopyAcceleratorTableW(pFrame->m_hAccelTable, nullptr, 0));

    // The view: the frame's first pane, a borderless child over the whole client area.
    HWND hView = ::GetDlgItem(hFrame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(nullptr, hView);
    // Finds only an object already attached to the window and makes no temporary wrapper, so the
    // cast to CView below is on the real view.
    CWnd* pViewWnd = CWnd::FromHandlePermanent(hView);
    ASSERT_NE(nullptr, pViewWnd);
    ASSERT_TRUE(pViewWnd->IsKindOf(RUNTIME_CLASS(TestView)));
    CView* pView = static_cast<CView*>(pViewWnd);
    EXPECT_EQ((std::vector<CView*>{pView}), ViewsOf(pDoc));
    EXPECT_EQ(pDoc, pView->GetDocument());
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());
    EXPECT_EQ(pFrame, pView->GetParentFrame());
    DWORD style = DWORD(::GetWindowLongW(hView, GWL_STYLE));
    // WS_BORDER is in the mask but not in the expected value, so a view with a border fails.
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE), style & (WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_FALSE(::GetWindowLongW(hView, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

    // The title follows the document's; the focus given to the frame goes on to the view.
    pDoc->SetTitle(L"Report");
    EXPECT_EQ(L"Report - Doc Test", testsupport::WindowText(hFrame));
    ::SetFocus(hFrame);
    EXPECT_EQ(hView, ::GetFocus());

    // The view covers the client area, also after the frame is resized.
    for (SIZE size : {SIZE{640, 480}, SIZE{420, 300}})
    {
        ::SetWindowPos(hFrame, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // GetClientRect answers relative to the client area, starting at 0,0, and GetWindowRect in
        // screen coordinates. Mapping the client rectangle's two corners to the screen makes the
        // two comparable.
        RECT client = {}, view = {};
        ::GetClientRect(hFrame, &client);
        ::MapWindowPoints(hFrame, nullptr, reinterpret_cast<POINT*>(&client), 2);
        ::GetWindowRect(hView, &view);
        EXPECT_TRUE(::EqualRect(&client, &view)) << size.cx << " x " << size.cy;
    }
}

TEST_F(DocViewTest, FrameThatDropsItsMenuKeepsAcceleratorsAndItsPlainTitle)
{
    CSingleDocTemplate* pTemplate = AddTemplate(RUNTIME_CLASS(BareFrame), RUNTIME_CLASS(TestView));
    ASSERT_NE(nullptr, pTemplate->OpenDocumentFile(nullptr));
    CFrameWnd* pFrame = MainFrame();
    ASSERT_NE(nullptr, pFrame);

    EXPECT_EQ(nullptr, ::GetMenu(pFrame->m_hWnd));
    EXPECT_EQ(nullptr, pFrame->m_hMenuDefault);
    // The accelerator table is held apart from the menu, so destroying the menu in PreCreateWindow
    // leaves the keys working.
    EXPECT_NE(nullptr, pFrame->m_hAccelTable);
    EXPECT_EQ(L"Doc Test", testsupport::WindowText(pFrame->m_hWnd));
    // Without FWS_ADDTOTITLE the frame leaves the document's name out, so neither "Untitled" nor
    // "Report" appears.
    pFrame->GetActiveDocument()->SetTitle(L"Report");
    EXPECT_EQ(L"Doc Test", testsupport::WindowText(pFrame->m_hWnd));
}

TEST_F(DocViewTest, FrameWithoutTemplateTakesItsTitleFromTheStringResource)
{
    // Not deleted by the test: the frame deletes itself once its window is destroyed, as the event
    // expected at the end shows.
    CFrameWnd* pFrame = new TestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TESTFRAME));
    EXPECT_EQ(L"Doc Test", testsupport::WindowText(pFrame->m_hWnd));
    EXPECT_NE(nullptr, ::GetMenu(pFrame->m_hWnd));
    EXPECT_EQ(nullptr, ::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)); // no view asked for
    pFrame->DestroyWindow();
    EXPECT_EQ((std::vector<std::wstring>{L"destroyed frame"}), Events());
}

TEST_F(DocViewTest, InitialUpdateReachesTheOuterViewFirstAndPanesTwice)
{
    CSingleDocTemplate* pTemplate = AddTemplate(RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(SplitterHostView));
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, pDoc);

    // The outer view initialises its panes itself; then the broadcast
    // reaches them in their turn.
    EXPECT_EQ((std::vector<std::wstring>{L"init SplitterHostView", L"init LeftPane", L"init RightPane",
                                         L"init LeftPane", L"init RightPane"}),
              EventsStartingWith(L"init "));
    // The outer view comes first because its OnCreate runs the base class before it creates the
    // splitter and its panes.
    std::vector<CView*> views = ViewsOf(pDoc);
    ASSERT_EQ(3u, views.size());
    EXPECT_TRUE(views[0]->IsKindOf(RUNTIME_CLASS(SplitterHostView)));
    EXPECT_TRUE(views[1]->IsKindOf(RUNTIME_CLASS(LeftPane)));
    EXPECT_TRUE(views[2]->IsKindOf(RUNTIME_CLASS(RightPane)));
    // The active view is the frame's own pane, not the splitter's first pane
    // (which has the same id one level down).
    EXPECT_EQ(views[0], MainFrame()->GetActiveView());
}

// One value of the document's flag and what must follow from it once the last view is gone.
struct AutoDeleteCase
{
    BOOL bAutoDelete;
    bool bDocumentOutlivesViews;
};

class DocViewAutoDeleteTest : public DocViewTest, public ::testing::WithParamInterface<AutoDeleteCase>
{
};

TEST_P(DocViewAutoDeleteTest, ViewsDeleteThemselvesAndTheLastTakesAnAutoDeleteDocument)
{
    CSingleDocTemplate* pTemplate = AddTemplate(RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, pDoc);
    CFrameWnd* pFrame = MainFrame();
    // A context filled by hand does what the template does for the first view: it names the class
    // to create and the document to join.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    context.m_pCurrentDoc = pDoc;
    // The next id keeps the new view apart from the frame's first pane.
    CWnd* pSecond = pFrame->CreateView(&context, AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(nullptr, pSecond);
    std::vector<CView*> views = ViewsOf(pDoc);
    ASSERT_EQ(2u, views.size());
    // Drops the creation events, so the list below holds the effects of DestroyWindow alone.
    EventRecorder().Clear();

    // One view of two goes: the document stays, whatever its flag.
    pDoc->m_bAutoDelete = GetParam().bAutoDelete;
    // Deletes the view object along with its window, so pSecond must not be used afterwards.
    pSecond->DestroyWindow();
    EXPECT_EQ((std::vector<std::wstring>{L"destroyed TestView"}), Events());
    EXPECT_EQ((std::vector<CView*>{views[0]}), ViewsOf(pDoc));

    // The last view goes.
    views[0]->DestroyWindow();
    // The frame lives on and must have let go of the deleted view, or it would keep a dangling
    // pointer.
    EXPECT_EQ(nullptr, pFrame->GetActiveView());
    // With the flag TRUE the last view takes the document along and the count is 0; with FALSE it
    // stays at 1. In the first case pDoc is dangling from here on, so only the other branch uses
    // it.
    EXPECT_EQ(GetParam().bDocumentOutlivesViews ? 1 : 0, TestDoc::s_nAlive);
    if (GetParam().bDocumentOutlivesViews)
    {
        EXPECT_EQ(pDoc, pTemplate->GetOnlyDocument());
        EXPECT_EQ(nullptr, pDoc->GetFirstViewPosition());
    }
    else
    {
        EXPECT_EQ(nullptr, pTemplate->GetOnlyDocument());
    }

    // The application's templates take a document still alive along.
    EndApp();
    EXPECT_EQ(0, TestDoc::s_nAlive);
    // Exactly one in both cases: the document goes with its last view or with its template, never
    // twice.
    EXPECT_EQ(1u, EventsStartingWith(L"destroyed TestDoc").size());
}

INSTANTIATE_TEST_SUITE_P(Flag, DocViewAutoDeleteTest,
                         ::testing::Values(AutoDeleteCase{TRUE, false}, AutoDeleteCase{FALSE, true}),
                         [](const ::testing::TestParamInfo<AutoDeleteCase>& info) {
                             // The returned text becomes the end of the test's name, so it must
                             // differ between the cases and hold letters, digits or underscores
                             // only.
                             return std::string(info.param.bAutoDelete ? "AutoDelete" : "Kept");
                         });

TEST_F(DocViewTest, NewAgainStartsTheSameDocumentOverAndCreatesNothing)
{
    CSingleDocTemplate* pTemplate = AddTemplate(RUNTIME_CLASS(BareFrame), RUNTIME_CLASS(TestView));
    CCommandLineInfo cmdInfo;
    // The command line from SetUp is empty, which asks for a new document, so ProcessShellCommand
    // takes the normal start-up path.
    m_pApp->ParseCommandLine(cmdInfo);
    ASSERT_TRUE(m_pApp->ProcessShellCommand(cmdInfo));
    CFrameWnd* pFrame = MainFrame();
    ASSERT_NE(nullptr, pFrame);
    CDocument* pDoc = pFrame->GetActiveDocument();
    CView* pView = pFrame->GetActiveView();
    // Counted once everything exists; an equal count later proves that New added no window.
    int nWindows = testsupport::CountProcessWindows();
    EventRecorder().Clear();

    // Ctrl+N through the frame's accelerators and the command route to the application.
    PressKey(pView->m_hWnd, 'N', true);
    // Comparing the whole list also shows that no view was created, initialised again or
    // destroyed.
    EXPECT_EQ((std::vector<std::wstring>{L"new document"}), Events());

    // The same through the template directly.
    EXPECT_EQ(pDoc, pTemplate->OpenDocumentFile(nullptr));
    // The recorder was not cleared in between, so the first event is still there.
    EXPECT_EQ((std::vector<std::wstring>{L"new document", L"new document"}), Events());

    EXPECT_EQ(pFrame, MainFrame());
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(nWindows, testsupport::CountProcessWindows());
    EXPECT_EQ(1, TestDoc::s_nAlive);
}

TEST_F(DocViewTest, OpenCommandChangesNothing)
{
    AddTemplate(RUNTIME_CLASS(BareFrame), RUNTIME_CLASS(TestView));
    ASSERT_NE(nullptr, m_pApp->OpenDocumentFile(nullptr));
    CFrameWnd* pFrame = MainFrame();
    CDocument* pDoc = pFrame->GetActiveDocument();
    int nWindows = testsupport::CountProcessWindows();
    EventRecorder().Clear();

    // In place before the command is sent, so that a box shown by the handler would be noticed.
    testsupport::MessageBoxCatcher catcher;
    // SendMessage returns after the command has been handled; pumping then runs whatever it may
    // have posted.
    pFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    testsupport::PumpMessages();

    EXPECT_TRUE(catcher.Boxes().empty());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());
    EXPECT_EQ(nWindows, testsupport::CountProcessWindows());
}

// A command line with the shell command and the file name that parsing must take from it.
struct CommandLineCase
{
    const wchar_t* commandLine;
    int nShellCommand;
    const wchar_t* fileName;
};

class CommandLineParseTest : public DocViewTest, public ::testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(CommandLineParseTest, FirstPlainArgumentIsTheFileToOpen)
{
    // The command line pointer is not const, so the text is copied into a writable buffer, which
    // must outlive the parsing. For an empty string, &line[0] points at the terminating zero.
    std::wstring line = GetParam().commandLine;
    m_pApp->m_lpCmdLine = &line[0];
    CCommandLineInfo cmdInfo;
    m_pApp->ParseCommandLine(cmdInfo);
    EXPECT_EQ(GetParam().nShellCommand, int(cmdInfo.m_nShellCommand));
    EXPECT_STREQ(GetParam().fileName, cmdInfo.m_strFileName);
}

// Quotes keep a path with spaces together, and a second plain argument does not replace the first.
// Switches are passed over without taking an argument: "-p report.txt" still opens report.txt, and
// "/dde" alone leaves a new document.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineParseTest,
                         ::testing::Values(CommandLineCase{L"", CCommandLineInfo::FileNew, L""},
                                           CommandLineCase{L"report.txt", CCommandLineInfo::FileOpen, L"report.txt"},
                                           CommandLineCase{L"\"C:\\My Files\\a b.txt\" second.txt",
                                                           CCommandLineInfo::FileOpen, L"C:\\My Files\\a b.txt"},
                                           CommandLineCase{L"/dde", CCommandLineInfo::FileNew, L""},
                                           CommandLineCase{L"-p report.txt", CCommandLineInfo::FileOpen,
                                                           L"report.txt"}));

TEST_F(DocViewTest, FileArgumentFailsAndNamesTheFile)
{
    AddTemplate(RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    // Taken before the attempt: a refused file must leave neither a frame nor a view behind.
    int nWindows = testsupport::CountProcessWindows();
    std::wstring line = L"\"C:\\no such\\report.txt\"";
    m_pApp->m_lpCmdLine = &line[0];
    CCommandLineInfo cmdInfo;
    m_pApp->ParseCommandLine(cmdInfo);

    testsupport::MessageBoxCatcher catcher;
    EXPECT_FALSE(m_pApp->ProcessShellCommand(cmdInfo));

    ASSERT_EQ(1u, catcher.Boxes().size());
    EXPECT_EQ(L"DocView Tester", catcher.Boxes()[0].caption);
    EXPECT_EQ(L"DocView Tester cannot open \"C:\\no such\\report.txt\": it reads no files.", catcher.Boxes()[0].text);
    // The file is refused before any document is started, so nothing has to be undone.
    EXPECT_TRUE(EventsStartingWith(L"new document").empty());
    EXPECT_EQ(nullptr, m_pApp->m_pMainWnd);
    EXPECT_EQ(0, TestDoc::s_nAlive);
    EXPECT_EQ(nWindows, testsupport::CountProcessWindows());
}

TEST_F(DocViewTest, FailedNewDocumentTakesFrameAndDocumentAndLeavesTheLoopRunning)
{
    AddTemplate(RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    int nWindows = testsupport::CountProcessWindows();
    // Set after SetUp has reset it and before the document is started, which is when OnNewDocument
    // reads it.
    TestDoc::s_bFailNew = true;
    // Used without parsing, since a default object already asks for a new document.
    CCommandLineInfo cmdInfo;

    EXPECT_FALSE(m_pApp->ProcessShellCommand(cmdInfo));

    EXPECT_EQ(nullptr, m_pApp->m_pMainWnd);
    EXPECT_EQ(0, TestDoc::s_nAlive);
    EXPECT_EQ(nWindows, testsupport::CountProcessWindows());
    // The view is created before the document starts, so it exists when the start fails, but the
    // initial update comes after the start and is never reached.
    EXPECT_TRUE(EventsStartingWith(L"init ").empty());
    // The frame never was the main window: its end posts no WM_QUIT.
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// A key pressed with Ctrl and the one event it must leave.
struct RouteCase
{
    UINT vk;
    const wchar_t* handledBy;
};

class CommandRouteTest : public DocViewTest, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(CommandRouteTest, AcceleratorWithoutMenuReachesTheFirstHandlerOnTheRoute)
{
    AddTemplate(RUNTIME_CLASS(BareFrame), RUNTIME_CLASS(TestView));
    ASSERT_NE(nullptr, m_pApp->OpenDocumentFile(nullptr));
    ASSERT_EQ(nullptr, ::GetMenu(MainFrame()->m_hWnd));
    HWND hView = MainFrame()->GetActiveView()->m_hWnd;
    // Leaves out what opening the document recorded.
    EventRecorder().Clear();

    // The bare key comes first, as a control: the accelerators must need Ctrl, so a plain digit
    // may reach no handler.
    PressKey(hView, GetParam().vk, false);
    EXPECT_TRUE(Events().empty()) << "without Ctrl";
    PressKey(hView, GetParam().vk, true);
    // A list of exactly one event shows that the route stops at the first handler.
    EXPECT_EQ((std::vector<std::wstring>{GetParam().handledBy}), Events());
}

// The route runs from view to document to frame to application. All four handle the command of key
// 5, so the view gets it. The view has no handler for that of key 6, which document and frame
// share, so the document gets it.
INSTANTIATE_TEST_SUITE_P(Keys, CommandRouteTest,
                         ::testing::Values(RouteCase{'1', L"view: view command"}, RouteCase{'2', L"doc: doc command"},
                                           RouteCase{'3', L"frame: frame command"}, RouteCase{'4', L"app: app command"},
                                           RouteCase{'5', L"view: all command"},
                                           RouteCase{'6', L"doc: doc+frame command"}),
                         [](const ::testing::TestParamInfo<RouteCase>& info) {
                             // The virtual-key code of a digit equals its character code, so '1'
                             // gives the name "Ctrl1".
                             return std::string("Ctrl") + char(info.param.vk);
                         });

TEST_F(DocViewTest, ProfileLivesUnderTheRegistryKeyAndTheProfileName)
{
    // The tree is deleted here and again at the end, so values left by an interrupted run cannot
    // be read back as results.
    const wchar_t* kKey = L"Software\\Tessmoor DocView Tests";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    m_pApp->SetRegistryKey(L"Tessmoor DocView Tests");
    EXPECT_STREQ(L"Tessmoor DocView Tests", m_pApp->m_pszRegistryKey);
    EXPECT_STREQ(L"DocView Tester", m_pApp->m_pszProfileName);

    // The standard settings neither read nor write anything.
    m_pApp->LoadStdProfileSettings(4);
    m_pApp->SaveStdProfileSettings();
    // The number passed in is merely stored.
    EXPECT_EQ(4u, m_pApp->m_nMaxMRU);
    HKEY hKey = nullptr;
    // The key must not exist yet: naming it and calling the standard settings has created nothing.
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &hKey));

    // A program may put a path of its own in as the profile name.
    free(const_cast<LPTSTR>(m_pApp->m_pszProfileName));
    // The old name was released with free, so its replacement comes from the same C heap and can
    // be released in the same way.
    m_pApp->m_pszProfileName = _wcsdup(L"C:\\Tools\\Shell.ini");
    // Nothing has been written yet, so the caller's default comes back.
    EXPECT_EQ(L"fallback", std::wstring(m_pApp->GetProfileString(L"Settings", L"Colour", L"fallback")));
    ASSERT_TRUE(m_pApp->WriteProfileString(L"Settings", L"Colour", L"blue"));
    EXPECT_EQ(L"blue", std::wstring(m_pApp->GetProfileString(L"Settings", L"Colour")));
    ASSERT_TRUE(m_pApp->WriteProfileInt(L"Settings", L"Count", 42));
    EXPECT_EQ(42u, m_pApp->GetProfileInt(L"Settings", L"Count", 0));

    wchar_t value[16] = {};
    // The size is in bytes: 16 characters make 32, and "blue" with its terminator needs 10.
    DWORD cbValue = sizeof(value);
    // Reads through the Windows API instead of GetProfileString, which proves where the value is
    // stored. The backslashes in the profile name split it into nested keys: "C:", then "Tools",
    // then "Shell.ini", with the section below.
    EXPECT_EQ(ERROR_SUCCESS,
              ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tessmoor DocView Tests\\C:\\Tools\\Shell.ini\\Settings",
                             L"Colour", RRF_RT_REG_SZ, nullptr, value, &cbValue));
    EXPECT_STREQ(L"blue", value);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
}
} // namespace
