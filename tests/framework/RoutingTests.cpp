// Commands and notifications: ON_COMMAND / ranges / control notifications,
// WM_NOTIFY, reflection of control notifications to the control's own
// object (commands, colours, owner drawing), and the PreTranslateMessage walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "tests/support/MessageRecorder.h"

namespace
{
// Sends real window messages to framework windows and checks which C++ object handles them.
// Handlers of the command, notification and PreTranslateMessage tests write a note into the one
// recorder behind Calls(), so comparing the notes shows both who ran and in what order; the colour
// and drawing tests keep their records in the window objects instead. The pattern under test is
// mostly the same: a message from a control arrives at the parent, is offered to the control's own
// object if it has one, and reaches the parent's map only when that object does not handle it.
// Controls get such an object through SubclassWindow.
const UINT ID_TEST_COMMAND = 100;
const UINT ID_TEST_RANGE_FIRST = 200;
const UINT ID_TEST_RANGE_LAST = 210;
const UINT ID_TEST_BUTTON = 300;
const UINT ID_TEST_REFLECTING_BUTTON = 301;
const UINT ID_TEST_EDIT = 302;
const UINT ID_TEST_NOTIFIER = 400;
const UINT ID_TEST_LABEL = 500;
const UINT ID_TEST_OWNERDRAW = 600;

// Every handler notes its call here.
testsupport::MessageRecorder& Calls()
{
    // Built on the first call and then shared by all tests in the program, so a test has to clear
    // it before it counts notes.
    static testsupport::MessageRecorder recorder;
    return recorder;
}

class CReflectingButton : public CWnd
{
public:
    // Set to false to make OnChildNotify refuse clicks, which sends them on to the parent.
    bool handleClick = true;

protected:
    afx_msg void OnReflectedClick() { Calls().AddNote(L"button itself"); }
    // Declines, so the parent's map gets the notification.
    afx_msg void OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The 9 stored below travels back as the result of WM_NOTIFY. CCommandParent answers 42
        // for the same id and code, so the result alone tells which of the two ran.
        Calls().AddNote(L"notify reflected " + std::to_wstring(pNMHDR->idFrom));
        *pResult = 9;
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Returning FALSE before the base class is called means the reflected map entry is never
        // looked up. Other messages, WM_NOTIFY among them, still take the normal way.
        if (message == WM_COMMAND && !handleClick)
            return FALSE;
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingButton::OnReflectedClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, &CReflectingButton::OnReflectedNotify)
END_MESSAGE_MAP()

class CCommandParent : public CWnd
{
protected:
    afx_msg void OnCommandHandler() { Calls().AddNote(L"command"); }
    afx_msg void OnRange(UINT nID) { Calls().AddNote(L"range " + std::to_wstring(nID)); }
    afx_msg void OnButtonClicked() { Calls().AddNote(L"parent clicked " + std::to_wstring(m_nLastClicked)); }
    afx_msg void OnReflectingClicked() { Calls().AddNote(L"parent of reflecting button"); }
    afx_msg void OnEditChange() { Calls().AddNote(L"edit changed"); }
    // Serves two map entries, so the note carries idFrom to show which control the notification
    // came from.
    afx_msg void OnNotifyClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        Calls().AddNote(L"notify " + std::to_wstring(pNMHDR->idFrom));
        *pResult = 42;
    }
    UINT m_nLastClicked = ID_TEST_BUTTON;
    DECLARE_MESSAGE_MAP()
};

// Both entries for ID_TEST_REFLECTING_BUTTON compete on purpose with the button's own reflected
// entries. Without them, a test could not tell a click the button kept from one that nobody in the
// parent was listening for.
BEGIN_MESSAGE_MAP(CCommandParent, CWnd)
    ON_COMMAND(ID_TEST_COMMAND, &CCommandParent::OnCommandHandler)
    ON_COMMAND_RANGE(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, &CCommandParent::OnRange)
    ON_BN_CLICKED(ID_TEST_BUTTON, &CCommandParent::OnButtonClicked)
    ON_BN_CLICKED(ID_TEST_REFLECTING_BUTTON, &CCommandParent::OnReflectingClicked)
    ON_CONTROL(EN_CHANGE, ID_TEST_EDIT, &CCommandParent::OnEditChange)
    ON_NOTIFY(NM_CLICK, ID_TEST_NOTIFIER, &CCommandParent::OnNotifyClick)
    ON_NOTIFY(NM_RCLICK, ID_TEST_REFLECTING_BUTTON, &CCommandParent::OnNotifyClick)
END_MESSAGE_MAP()

HWND CreateChild(LPCWSTR className, LPCWSTR text, DWORD style, HWND hParent, UINT nID)
{
    // For a child window the menu argument carries the control id; going through UINT_PTR widens
    // it to pointer size first. The caller gets a bare HWND with no framework object attached, and
    // the window is destroyed along with its parent.
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 24, hParent,
                           reinterpret_cast<HMENU>(UINT_PTR(nID)), GetModuleHandleW(nullptr), nullptr);
}

class RoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops the notes an earlier test left in the shared recorder.
        Calls().Clear();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        // CWnd objects local to the test body have already been destructed at this point; the
        // parent goes now and takes the remaining child windows with it.
        parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    CCommandParent parent;
};

TEST_F(RoutingTest, MenuAndAcceleratorCommandsReachOnCommandEntries)
{
    // The low word of wParam is the command id and the high word its source, 0 for a menu and 1
    // for an accelerator. The lParam of 0 sent below says that no control is involved.
    const struct
    {
        WPARAM wParam;
        const wchar_t* expected;
    } cases[] = {
        {MAKEWPARAM(ID_TEST_COMMAND, 0), L"command"},
        {MAKEWPARAM(ID_TEST_COMMAND, 1), L"command"}, // from an accelerator
        {MAKEWPARAM(ID_TEST_RANGE_FIRST, 0), L"range 200"},
        {MAKEWPARAM(205, 0), L"range 205"},
        {MAKEWPARAM(ID_TEST_RANGE_LAST, 0), L"range 210"},
    };
    for (const auto& c : cases)
    {
        // Clearing for each case lets the size check prove that exactly one handler ran for that
        // command.
        Calls().Clear();
        parent.SendMessage(WM_COMMAND, c.wParam, 0);
        ASSERT_EQ(Calls().Notes().size(), 1u) << c.expected;
        EXPECT_EQ(Calls().Notes()[0], c.expected);
    }
    Calls().Clear();
    // Sends 211 and 199, the neighbours of the inclusive range 200 to 210.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_RANGE_LAST + 1, 0), 0);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_RANGE_FIRST - 1, 0), 0);
    EXPECT_TRUE(Calls().Notes().empty()) << "ids just outside the range are not handled";
}

TEST_F(RoutingTest, OnCmdMsgWithHandlerInfoOnlyReports)
{
    // With a handler info passed in, OnCmdMsg fills in the target and map entry and returns TRUE
    // when a handler exists. This is how code can ask whether a command is available without
    // running it.
    AFX_CMDHANDLERINFO info = {};
    EXPECT_TRUE(parent.OnCmdMsg(ID_TEST_COMMAND, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &parent);
    EXPECT_NE(info.pEntry, nullptr);
    EXPECT_TRUE(Calls().Notes().empty()) << "the handler is not called";
    EXPECT_FALSE(parent.OnCmdMsg(999, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(parent.OnCmdMsg(ID_TEST_COMMAND, CN_COMMAND, nullptr, nullptr));
    // A single note after all three calls shows that only the last one, without the info, ran the
    // handler.
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"command"});
}

TEST_F(RoutingTest, ControlNotificationsReachTheParentsEntries)
{
    HWND hButton = CreateChild(L"BUTTON", L"Press", BS_PUSHBUTTON, parent.m_hWnd, ID_TEST_BUTTON);
    ASSERT_NE(hButton, nullptr);
    // BM_CLICK makes the button send BN_CLICKED to its parent within this call, so the note is
    // there when it returns.
    SendMessageW(hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"parent clicked 300"});

    HWND hEdit = CreateChild(L"EDIT", L"", 0, parent.m_hWnd, ID_TEST_EDIT);
    ASSERT_NE(hEdit, nullptr);
    Calls().Clear();
    // A single-line edit sends EN_CHANGE when its text is set this way; one with ES_MULTILINE
    // would not, so the style of 0 matters.
    SetWindowTextW(hEdit, L"changed");
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"edit changed"});
}

TEST_F(RoutingTest, ACommandFromAControlIsFirstOfferedToTheControlsObject)
{
    CReflectingButton button;
    // Ties the button object to the existing window. The parent needs this link to find an object
    // to which it can offer the click.
    ASSERT_TRUE(button.SubclassWindow(
        CreateChild(L"BUTTON", L"Self", BS_PUSHBUTTON, parent.m_hWnd, ID_TEST_REFLECTING_BUTTON)));
    SendMessageW(button.m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"button itself"})
        << "the parent does not see a handled click";

    Calls().Clear();
    button.handleClick = false;
    SendMessageW(button.m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"parent of reflecting button"});
}

TEST_F(RoutingTest, NotificationsGoToOnNotifyEntriesWithTheirResult)
{
    HWND hNotifier = CreateChild(L"STATIC", L"", 0, parent.m_hWnd, ID_TEST_NOTIFIER);
    NMHDR header = {hNotifier, ID_TEST_NOTIFIER, UINT(NM_CLICK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_TEST_NOTIFIER, reinterpret_cast<LPARAM>(&header)), 42);
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"notify 400"});

    Calls().Clear();
    NMHDR other = {hNotifier, ID_TEST_NOTIFIER, UINT(NM_DBLCLK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_TEST_NOTIFIER, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_TRUE(Calls().Notes().empty()) << "another code has no entry";

    // The control's object answers a notification it reflects; the parent then does not see it.
    CReflectingButton button;
    ASSERT_TRUE(button.SubclassWindow(
        CreateChild(L"BUTTON", L"Self", BS_PUSHBUTTON, parent.m_hWnd, ID_TEST_REFLECTING_BUTTON)));
    Calls().Clear();
    NMHDR reflected = {button.m_hWnd, ID_TEST_REFLECTING_BUTTON, UINT(NM_RCLICK)};
    // 9 comes from the button's handler; 42 would mean that the parent's own entry had run.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_TEST_REFLECTING_BUTTON, reinterpret_cast<LPARAM>(&reflected)), 9);
    EXPECT_EQ(Calls().Notes(), std::vector<std::wstring>{L"notify reflected 301"});
}

// A label that chooses its own colours, as a widget class does.
class CColourLabel : public CWnd
{
public:
    // The brush is a member because Windows goes on using the returned handle after the handler
    // has ended; a local brush would be deleted too early.
    CColourLabel() : brush(RGB(10, 200, 30)) {}
    // 0xFFFF is not one of the CTLCOLOR_ kinds, so it stands for "not asked yet".
    UINT lastCtlColor = 0xFFFF;
    bool answer = true;
    CBrush brush;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        lastCtlColor = nCtlColor;
        // A null brush is how the control declines; the question then goes to the parent.
        if (!answer)
            return nullptr;
        pDC->SetTextColor(RGB(255, 0, 0));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourLabel, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CColourParent : public CWnd
{
public:
    // Each object has its own brush, so comparing the returned handle shows who answered.
    CColourParent() : brush(RGB(1, 2, 3)) {}
    std::vector<UINT> ctlColors;
    CBrush brush;

protected:
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor)
    {
        ctlColors.push_back(nCtlColor);
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourParent, CWnd)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LRESULT SendCtlColor(CWnd& parent, UINT message, HWND hControl)
{
    // These messages carry the DC in wParam and the control in lParam, which is why one helper
    // serves them all. The DC is released only after the handler has used it.
    HDC hDC = GetDC(hControl);
    LRESULT result = parent.SendMessage(message, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(hControl));
    ReleaseDC(hControl, hDC);
    return result;
}

// Turns a brush into the form in which a colour message returns it. The handle still belongs to
// the CBrush.
LRESULT AsResult(const CBrush& brush)
{
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(brush));
}

TEST(ColourMessages, TheControlsOwnClassAnswersFirstThenTheParent)
{
    CColourParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"colours", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CColourLabel label;
    ASSERT_TRUE(label.SubclassWindow(CreateChild(L"STATIC", L"label", 0, parent.m_hWnd, ID_TEST_LABEL)));
    HWND hOther = CreateChild(L"STATIC", L"other", 0, parent.m_hWnd, ID_TEST_LABEL + 1);

    EXPECT_EQ(SendCtlColor(parent, WM_CTLCOLORSTATIC, label.m_hWnd), AsResult(label.brush));
    EXPECT_EQ(label.lastCtlColor, UINT(CTLCOLOR_STATIC));
    EXPECT_TRUE(parent.ctlColors.empty()) << "the parent is not asked when the control answered";

    // The label is a STATIC, yet it is told CTLCOLOR_EDIT: the kind follows from the message, not
    // from the window class.
    EXPECT_EQ(SendCtlColor(parent, WM_CTLCOLOREDIT, label.m_hWnd), AsResult(label.brush));
    EXPECT_EQ(label.lastCtlColor, UINT(CTLCOLOR_EDIT)) << "every WM_CTLCOLOR* message, with its kind";

    label.answer = false;
    EXPECT_EQ(SendCtlColor(parent, WM_CTLCOLORSTATIC, label.m_hWnd), AsResult(parent.brush));
    EXPECT_EQ(parent.ctlColors, std::vector<UINT>{UINT(CTLCOLOR_STATIC)})
        << "a control that declines leaves it to the parent";

    parent.ctlColors.clear();
    // hOther was never subclassed, so there is no object to ask first and the parent answers at
    // once.
    EXPECT_EQ(SendCtlColor(parent, WM_CTLCOLORBTN, hOther), AsResult(parent.brush));
    EXPECT_EQ(parent.ctlColors, std::vector<UINT>{UINT(CTLCOLOR_BTN)}) << "a control without an object";

    // The real control asks its parent while it paints.
    label.answer = true;
    // Reset, so that a value left from the messages sent by hand cannot satisfy the check below.
    label.lastCtlColor = 0xFFFF;
    // A child of a hidden parent does not paint, so the parent has to be shown first; this way of
    // showing it leaves the active window alone.
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    label.RedrawWindow();
    EXPECT_EQ(label.lastCtlColor, UINT(CTLCOLOR_STATIC));
    // Destroys the windows while both C++ objects still exist; label, declared later, would be
    // destructed before parent.
    parent.DestroyWindow();
}

// An owner-drawn control that draws itself.
class CSelfDrawingButton : public CWnd
{
public:
    std::vector<UINT> drawnIds;
    // Reached through the reflected entry in the map below. The black brush is a stock object, so
    // nothing has to be deleted after the fill.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        drawnIds.push_back(lpDrawItemStruct->CtlID);
        ::FillRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDrawingButton, CWnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CDrawParent : public CWnd
{
public:
    std::vector<int> parentDrawn;

protected:
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        // Noted before the base class is called, so an id missing from this list means that the
        // handler was never entered for that control.
        parentDrawn.push_back(nIDCtl);
        CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(OwnerDraw, AnOwnerDrawnButtonDrawsItselfThroughItsOwnClass)
{
    CDrawParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"drawing", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CSelfDrawingButton button;
    ASSERT_TRUE(button.SubclassWindow(CreateChild(L"BUTTON", L"", BS_OWNERDRAW, parent.m_hWnd, ID_TEST_OWNERDRAW)));
    // The same kind of button with id 601 and no object, as the counterpart that the parent has to
    // handle.
    HWND hPlain = CreateChild(L"BUTTON", L"", BS_OWNERDRAW, parent.m_hWnd, ID_TEST_OWNERDRAW + 1);
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    // RDW_ALLCHILDREN includes the buttons and RDW_UPDATENOW has them painted before the call
    // returns, so the lists can be checked directly afterwards.
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);

    ASSERT_FALSE(button.drawnIds.empty()) << "the button painted through its DrawItem";
    EXPECT_EQ(button.drawnIds[0], ID_TEST_OWNERDRAW);
    EXPECT_EQ(std::count(parent.parentDrawn.begin(), parent.parentDrawn.end(), int(ID_TEST_OWNERDRAW)), 0)
        << "the parent does not draw a control that draws itself";
    EXPECT_GT(std::count(parent.parentDrawn.begin(), parent.parentDrawn.end(), int(ID_TEST_OWNERDRAW + 1)), 0)
        << "a control without its own class is drawn by the parent";
    (void)hPlain;
    parent.DestroyWindow();
}

// Records PreTranslateMessage calls; takes the message when told to.
class CPreTranslateWnd : public CWnd
{
public:
    // Keeps the pointer and not a copy, so the text must outlive the window object; the test
    // passes string literals.
    explicit CPreTranslateWnd(const wchar_t* name) : m_name(name) {}
    bool take = false;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Notes only the message number the test uses, so other messages passing through would not
        // disturb the expected order.
        if (pMsg->message == WM_APP + 50)
            Calls().AddNote(m_name);
        return take;
    }

private:
    const wchar_t* m_name;
};

TEST(PreTranslate, TheWalkGoesFromTheTargetUpToTheStopWindow)
{
    Calls().Clear();
    // The windows nest as top, middle, foreign STATIC, leaf.
    CPreTranslateWnd top(L"top"), middle(L"middle"), leaf(L"leaf");
    ASSERT_TRUE(top.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(middle.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 100, 100), &top, 1));
    // A window without a framework object sits between middle and leaf.
    HWND hForeign = CreateChild(L"STATIC", L"", 0, middle.m_hWnd, 2);
    ASSERT_TRUE(leaf.SubclassWindow(CreateChild(L"STATIC", L"", 0, hForeign, 3)));

    // Never posted to a queue: the structure is handed straight to the walk, which starts at its
    // hwnd.
    MSG msg = {leaf.m_hWnd, WM_APP + 50, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(top.m_hWnd, &msg));
    // The foreign window is passed over without ending the walk, so middle and top are still
    // asked.
    EXPECT_EQ(Calls().Notes(), (std::vector<std::wstring>{L"leaf", L"middle", L"top"}));

    Calls().Clear();
    middle.take = true;
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(top.m_hWnd, &msg));
    EXPECT_EQ(Calls().Notes(), (std::vector<std::wstring>{L"leaf", L"middle"})) << "the walk stops at the first taker";

    Calls().Clear();
    middle.take = false;
    // The stop window itself is still asked, as the note from middle shows; only its parents are
    // left out.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(middle.m_hWnd, &msg));
    EXPECT_EQ(Calls().Notes(), (std::vector<std::wstring>{L"leaf", L"middle"})) << "nothing above the stop window";
    top.DestroyWindow();
}
} // namespace
