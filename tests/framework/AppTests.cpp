// Application objects run in-process: start-up, the message loop with
// PreTranslateMessage, the end of the loop when the main window closes,
// ExitInstance, message boxes, and one application object after another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreTestResources.h"
#include "framework/Framework.h"
#include "tests/support/TestSupport.h"

namespace
{
const UINT WM_TEST_FILTERED = WM_APP + 60;
const UINT WM_TEST_PASSED = WM_APP + 61;
// 0 until the smoke test registers the message, which it does after the frame exists. The message
// map must therefore go by the variable's current value, not by the one it had when the map was
// built.
UINT g_uSmokeRegistered = 0;

// What the tests read after the windows (which delete themselves) are gone.
struct SmokeRecord
{
    // Child and frame write to the same list, so it also shows the order in which they were asked.
    std::vector<std::wstring> preTranslated;
    std::vector<std::wstring> dispatched;
    int creates = 0;
    int registeredCalls = 0;
    bool exitInstanceRan = false;
    bool mainWindowGoneAtExit = false;
};

// Keeps painting, activation and other system messages out of the record, whose lists are compared
// exactly.
bool IsTestMessage(UINT message)
{
    return message == WM_TEST_FILTERED || message == WM_TEST_PASSED;
}

// Names anything but WM_TEST_FILTERED "passed", so callers check with IsTestMessage first.
// Name(L"child", WM_TEST_PASSED) gives "child passed".
std::wstring Name(const wchar_t* who, UINT message)
{
    return std::wstring(who) + (message == WM_TEST_FILTERED ? L" filtered" : L" passed");
}

class CSmokeChild : public CWnd
{
public:
    // Must be set before a test message arrives, as PreTranslateMessage uses it unchecked.
    SmokeRecord* pRecord = nullptr;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (IsTestMessage(pMsg->message))
            pRecord->preTranslated.push_back(Name(L"child", pMsg->message));
        // FALSE leaves the message to the parent's PreTranslateMessage, and to dispatch if the
        // parent does not take it either.
        return FALSE;
    }
};

class CSmokeFrame : public CWnd
{
public:
    explicit CSmokeFrame(SmokeRecord& record) : m_record(record) {}

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (IsTestMessage(pMsg->message))
            m_record.preTranslated.push_back(Name(L"frame", pMsg->message));
        // TRUE takes the message: the loop must not dispatch it any more.
        return pMsg->message == WM_TEST_FILTERED;
    }
    // The frame must be made with new and not be touched once its window is gone; results are read
    // from the SmokeRecord, which has to outlive it.
    void PostNcDestroy() override { delete this; }
    CSmokeChild child;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        ++m_record.creates;
        if (CWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        // Set before Create, so that the child has its record from its first message on.
        child.pRecord = &m_record;
        // A child that cannot be made returns -1, which makes the creation of the frame fail too.
        return child.Create(nullptr, L"child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), this, 1) ? 0 : -1;
    }
    // The sum shows that both parameters arrive: 3 and 4 give 7.
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        ++m_record.registeredCalls;
        return LRESULT(wParam + lParam);
    }
    afx_msg LRESULT OnTestMessage(WPARAM, LPARAM)
    {
        m_record.dispatched.push_back(Name(L"frame", WM_TEST_PASSED));
        return 0;
    }
    // Should not run in these tests. It is there so that a filtered message dispatched by mistake
    // shows up in the record.
    afx_msg LRESULT OnFilteredMessage(WPARAM, LPARAM)
    {
        m_record.dispatched.push_back(Name(L"frame", WM_TEST_FILTERED));
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    SmokeRecord& m_record;
};

BEGIN_MESSAGE_MAP(CSmokeFrame, CWnd)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(g_uSmokeRegistered, &CSmokeFrame::OnRegistered)
    ON_MESSAGE(WM_TEST_PASSED, &CSmokeFrame::OnTestMessage)
    ON_MESSAGE(WM_TEST_FILTERED, &CSmokeFrame::OnFilteredMessage)
END_MESSAGE_MAP()

class CSmokeApp : public CWinApp
{
public:
    explicit CSmokeApp(SmokeRecord& record, LPCTSTR name = nullptr) : CWinApp(name), m_record(record) {}
    // Handles are kept because the frame deletes itself; IsWindow can still be asked about them
    // afterwards.
    HWND hFrame = nullptr;
    HWND hChild = nullptr;
    int appCommands = 0;
    bool failInitInstance = false;
    bool closeAtOnce = false;

    BOOL InitInstance() override
    {
        CSmokeFrame* pFrame = new CSmokeFrame(m_record);
        if (!pFrame->CreateEx(0, nullptr, L"Smoke window", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 340), nullptr, 0))
            return FALSE;
        // Makes the frame the main window, whose end stops the loop.
        m_pMainWnd = pFrame;
        hFrame = pFrame->m_hWnd;
        hChild = pFrame->child.m_hWnd;
        pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        // Posted, not sent: the message waits in the queue until the loop runs, so InitInstance
        // can finish with the window alive.
        if (closeAtOnce)
            pFrame->PostMessage(WM_CLOSE);
        // Fails only after the window was made, so that the clean-up of a failed start has
        // something to destroy.
        return !failInitInstance;
    }
    int ExitInstance() override
    {
        m_record.exitInstanceRan = true;
        // Noted here because the tests need to know whether m_pMainWnd was cleared before
        // ExitInstance, not merely by the end.
        m_record.mainWindowGoneAtExit = m_pMainWnd == nullptr;
        // The added 5 tells this return value from a plain exit code of 0.
        return CWinApp::ExitInstance() + 5;
    }

protected:
    afx_msg void OnAboutCommand() { ++appCommands; }
    DECLARE_MESSAGE_MAP()

private:
    SmokeRecord& m_record;
};

BEGIN_MESSAGE_MAP(CSmokeApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CSmokeApp::OnAboutCommand)
END_MESSAGE_MAP()

std::wstring Str(LPCTSTR psz)
{
    // Building a std::wstring from a null pointer is undefined, so null gets a text of its own.
    return psz != nullptr ? psz : L"(null)";
}

LPWSTR EmptyCommandLine()
{
    // A writable array, since LPWSTR does not accept a literal; static, so that the pointer stays
    // valid after the return.
    static wchar_t empty[] = L"";
    return empty;
}

// Goes through the stages by hand, in the order AfxWinInit, InitInstance, Run, AfxWinTerm, so that
// the state can be checked between them.
TEST(Application, SmokeRunFromStartToExit)
{
    SmokeRecord record;
    CSmokeApp app(record);
    EXPECT_EQ(AfxGetApp(), &app);
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, EmptyCommandLine(), SW_SHOWNORMAL));
    EXPECT_EQ(Str(app.m_pszAppName), L"Core Test App") << "a null name comes from string 57344";
    EXPECT_EQ(app.m_hInstance, GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
    ASSERT_TRUE(app.InitInstance());

    HWND hFrame = app.hFrame;
    ASSERT_NE(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(AfxGetMainWnd()->m_hWnd, hFrame);
    EXPECT_EQ(record.creates, 1);
    EXPECT_EQ(testsupport::WindowText(hFrame), L"Smoke window");
    CRect rect;
    GetWindowRect(hFrame, &rect);
    // CRect(40, 40, 440, 340) holds edges, not sizes: 440 - 40 = 400 wide and 340 - 40 = 300 high.
    EXPECT_EQ(rect.Width(), 400);
    EXPECT_EQ(rect.Height(), 300);
    EXPECT_TRUE(IsWindowVisible(hFrame));

    g_uSmokeRegistered = RegisterWindowMessageW(L"Tessmoor.CoreTest.Smoke");
    EXPECT_EQ(SendMessageW(hFrame, g_uSmokeRegistered, 3, 4), 7);
    EXPECT_EQ(record.registeredCalls, 1);

    EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.appCommands, 1);

    // Through the application's loop: posted messages are offered to the
    // target's PreTranslateMessage and then its parents'; the frame takes
    // the filtered one, which is then never dispatched. WM_CLOSE ends the loop.
    PostMessageW(hFrame, WM_TEST_FILTERED, 0, 0);
    PostMessageW(app.hChild, WM_TEST_PASSED, 0, 0);
    PostMessageW(hFrame, WM_TEST_PASSED, 0, 0);
    // Must be posted last: posted messages come out in order, and those behind it would find the
    // frame gone.
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    int exitCode = app.Run();

    // The message to the child gives two entries, child and then frame; the two to the frame give
    // one each.
    EXPECT_EQ(record.preTranslated,
              (std::vector<std::wstring>{L"frame filtered", L"child passed", L"frame passed", L"frame passed"}));
    // The child has no handler that records, so only the message posted to the frame itself
    // appears.
    EXPECT_EQ(record.dispatched, std::vector<std::wstring>{L"frame passed"});
    EXPECT_EQ(exitCode, 5) << "Run returns ExitInstance's value";
    EXPECT_TRUE(record.exitInstanceRan);
    EXPECT_TRUE(record.mainWindowGoneAtExit) << "the main window's end cleared m_pMainWnd";
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    AfxWinTerm();
    g_uSmokeRegistered = 0;
}

TEST(Application, OneApplicationObjectAfterAnother)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Declared outside the inner block, as the application holds a reference to it and it is
        // read after the application is destroyed.
        SmokeRecord record;
        {
            // A null name is looked up in the resources; a given one is used as it is.
            auto app = std::make_unique<CSmokeApp>(record, round == 0 ? nullptr : L"Second Name");
            EXPECT_EQ(AfxGetApp(), app.get());
            AfxWinInit(GetModuleHandleW(nullptr), nullptr, EmptyCommandLine(), SW_SHOWNORMAL);
            EXPECT_EQ(Str(app->m_pszAppName), round == 0 ? L"Core Test App" : L"Second Name");
            ASSERT_TRUE(app->InitInstance());
            EXPECT_EQ(AfxGetMainWnd()->m_hWnd, app->hFrame);
            PostMessageW(app->hFrame, WM_CLOSE, 0, 0);
            EXPECT_EQ(app->Run(), 5);
            AfxWinTerm();
        }
        EXPECT_TRUE(record.exitInstanceRan);
        EXPECT_EQ(AfxGetApp(), nullptr) << "the destroyed application is no longer the process's";
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
}

TEST(Application, AfxWinMainRunsTheLoopOrCleansUpAFailedStart)
{
    {
        SmokeRecord record;
        CSmokeApp app(record);
        // AfxWinMain returns only after the loop has ended, so the closing message has to be
        // posted from within InitInstance.
        app.closeAtOnce = true;
        EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, EmptyCommandLine(), SW_SHOWNORMAL), 5);
        EXPECT_TRUE(record.exitInstanceRan);
        EXPECT_FALSE(IsWindow(app.hFrame));
    }
    {
        SmokeRecord record;
        CSmokeApp app(record);
        app.failInitInstance = true;
        int windowsBefore = testsupport::CountProcessWindows();
        EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr), nullptr, EmptyCommandLine(), SW_SHOWNORMAL), 5);
        EXPECT_TRUE(record.exitInstanceRan) << "ExitInstance runs after a failed InitInstance";
        EXPECT_FALSE(IsWindow(app.hFrame)) << "the main window made before the failure is destroyed";
        EXPECT_LE(testsupport::CountProcessWindows(), windowsBefore);
        MSG msg;
        // A WM_QUIT left in this thread's queue would end the next test's loop at once.
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "no WM_QUIT left behind";
    }
}

TEST(Application, MessageBoxesCarryTheApplicationNameAndReturnTheAnswer)
{
    SmokeRecord record;
    CSmokeApp app(record);
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, EmptyCommandLine(), SW_SHOWNORMAL);
    ASSERT_TRUE(app.InitInstance());
    {
        testsupport::MessageBoxCatcher catcher(IDNO);
        EXPECT_EQ(AfxMessageBox(L"Could not load Example", MB_YESNO), IDNO);
        ASSERT_EQ(catcher.Boxes().size(), 1u);
        EXPECT_EQ(catcher.Boxes()[0].caption, L"Core Test App");
        // Searches for the message instead of comparing the whole text, so the box may hold more
        // than that.
        EXPECT_NE(catcher.Boxes()[0].text.find(L"Could not load Example"), std::wstring::npos);
    }
    {
        testsupport::MessageBoxCatcher catcher;
        AfxMessageBox(IDS_CORE_GREETING);
        ASSERT_EQ(catcher.Boxes().size(), 1u);
        EXPECT_NE(catcher.Boxes()[0].text.find(L"Hello from the string table"), std::wstring::npos);
    }
    EXPECT_EQ(CWnd::GetSafeOwner()->m_hWnd, app.hFrame) << "boxes are owned by the main window";
    // No loop runs in this test, so the window is destroyed by hand; the frame object deletes
    // itself with it.
    app.m_pMainWnd->DestroyWindow();
    AfxWinTerm();
}

TEST(WindowClasses, TheSameParametersGiveTheSameRegisteredClass)
{
    HCURSOR hArrow = LoadCursorW(nullptr, IDC_ARROW);
    HBRUSH hWhite = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    LPCTSTR first = AfxRegisterWndClass(CS_DBLCLKS, hArrow, hWhite);
    LPCTSTR again = AfxRegisterWndClass(CS_DBLCLKS, hArrow, hWhite);
    LPCTSTR other = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW, hArrow, hWhite);
    ASSERT_NE(first, nullptr);
    // Compares the pointers themselves: the same parameters must give the same name buffer.
    EXPECT_EQ(first, again);
    // Compares the contents. If a later call overwrote the buffer behind first, both names would
    // read alike and this would fail.
    EXPECT_NE(std::wstring(first), std::wstring(other));

    WNDCLASSW info = {};
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), first, &info));
    EXPECT_EQ(info.style, UINT(CS_DBLCLKS));
    EXPECT_EQ(info.hCursor, hArrow);
    EXPECT_EQ(info.hbrBackground, hWhite);

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, first, L"of a registered class", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    wchar_t className[256] = {};
    GetClassNameW(wnd.m_hWnd, className, 256);
    EXPECT_EQ(std::wstring(className), std::wstring(first));
    // This CWnd lives on the stack, so its window is ended before the object goes out of scope.
    wnd.DestroyWindow();
}
} // namespace
