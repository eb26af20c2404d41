// CDialog made from a template, modeless and modal, and the data exchange
// that binds and fills its controls.
#include <gtest/gtest.h>

#include "DialogTestResource.h"
#include "DialogTestSupport.h"
#include "tests/support/MessageRecorder.h"

using dialogtest::HostWindow;

namespace
{
// The WM_APP range is private to the application, so a stock static leaves this message unhandled
// and PROBE_ANSWER can only come from the object's handler.
const UINT WM_PROBE = WM_APP + 7;
const LRESULT PROBE_ANSWER = 0x5A;

// A static whose object answers WM_PROBE: a message reaching it proves the
// control is routed through the object, and how many times.
class ProbeStatic : public CStatic
{
public:
    int m_nProbes = 0;

protected:
    afx_msg LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++m_nProbes;
        return PROBE_ANSWER;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeStatic, CStatic)
    ON_MESSAGE(WM_PROBE, &ProbeStatic::OnProbe)
END_MESSAGE_MAP()

class TestDialog : public CDialog
{
public:
    explicit TestDialog(CWnd* pParent = nullptr) : CDialog(IDD_TEST_DIALOG, pParent) {}

    ProbeStatic m_label;
    // A zero-based index within the radio group: 1 stands for IDC_RADIO_TWO. -1 means that no
    // button is checked.
    int m_nChoice = 1;
    CString m_strEdit = L"initial";
    int m_nEndInInit = -1; // >= 0: OnInitDialog ends the dialog with it
    testsupport::MessageRecorder m_log;

    // Runs for both directions, and the note tells which one. DDX_Control is called on each pass
    // but attaches m_label just the first time.
    void DoDataExchange(CDataExchange* pDX) override
    {
        m_log.AddNote(pDX->m_bSaveAndValidate ? L"save" : L"load");
        DDX_Control(pDX, IDC_LABEL, m_label);
        DDX_Radio(pDX, IDC_RADIO_ONE, m_nChoice);
        DDX_Text(pDX, IDC_EDIT, m_strEdit);
    }
    // The note is written before the base call because that call loads the controls; the log
    // therefore reads "init", "load".
    BOOL OnInitDialog() override
    {
        m_log.AddNote(L"init");
        BOOL bResult = CDialog::OnInitDialog();
        // Ending comes after the base call, so the controls are already loaded. Zero counts as a
        // result too; -1 lets the dialog run.
        if (m_nEndInInit >= 0)
            EndDialog(m_nEndInInit);
        return bResult;
    }
    // Noted first, so that "ok" precedes the "save" made by the base class.
    void OnOK() override
    {
        m_log.AddNote(L"ok");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log.AddNote(L"cancel");
        CDialog::OnCancel();
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        m_log.AddNote(L"create");
        return CDialog::OnCreate(lpCreateStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
    ON_WM_CREATE()
END_MESSAGE_MAP()

HWND Item(const CWnd& wnd, int nID)
{
    return ::GetDlgItem(wnd.m_hWnd, nID);
}

// Asks the button's window and not m_nChoice, so a test can tell what is shown from what the
// member says.
bool IsChecked(const CWnd& wnd, int nID)
{
    return ::SendMessageW(Item(wnd, nID), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Opens the dialog modeless over a visible host for each test. Tests start with the queue drained
// and with the notes of the creation still in m_log, so those that count notes clear it first.
class ModelessDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(IDD_TEST_DIALOG, &m_host));
        m_dialog.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_dialog.m_hWnd);
        // Lets the activation and focus messages finish before a test moves the focus itself.
        dialogtest::PumpThroughFramework();
    }
    void TearDown() override { dialogtest::HideAndDestroy(m_dialog); }

    // Declared before the dialog, so the owner is destroyed after it.
    HostWindow m_host;
    TestDialog m_dialog;
};

TEST_F(ModelessDialogTest, TheObjectSeesTheDialogFromItsCreationOn)
{
    // The permanent lookup finds objects attached to a window and makes no temporary wrapper, so a
    // match proves the binding.
    EXPECT_EQ(&m_dialog, CWnd::FromHandlePermanent(m_dialog.m_hWnd));
    // The dialog is a popup, so the host is its owner and not its parent.
    EXPECT_EQ(m_host.m_hWnd, ::GetWindow(m_dialog.m_hWnd, GW_OWNER));
    EXPECT_EQ(L"Test dialog", dialogtest::TextOf(m_dialog.m_hWnd));
    // WM_CREATE reached the message map before WM_INITDIALOG, whose handler
    // loaded the controls.
    std::vector<std::wstring> expected = {L"create", L"init", L"load"};
    EXPECT_EQ(expected, m_dialog.m_log.Notes());
}

TEST_F(ModelessDialogTest, DataExchangeBindsTheControlOnce)
{
    HWND hWndLabel = Item(m_dialog, IDC_LABEL);
    ASSERT_EQ(hWndLabel, m_dialog.m_label.m_hWnd);
    EXPECT_EQ(&m_dialog.m_label, CWnd::FromHandlePermanent(hWndLabel));
    EXPECT_EQ(PROBE_ANSWER, ::SendMessageW(hWndLabel, WM_PROBE, 0, 0));
    EXPECT_EQ(1, m_dialog.m_label.m_nProbes);
    // The control keeps its own behaviour under the object.
    EXPECT_EQ(L"Label text", dialogtest::TextOf(hWndLabel));

    // Later exchanges find the member bound: one object, one pass per message.
    EXPECT_TRUE(m_dialog.UpdateData(FALSE));
    EXPECT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(hWndLabel, m_dialog.m_label.m_hWnd);
    EXPECT_EQ(PROBE_ANSWER, ::SendMessageW(hWndLabel, WM_PROBE, 0, 0));
    // One more probe gives 2. Had the later exchanges hooked the window again, a message would
    // pass the handler twice and the count would be 3.
    EXPECT_EQ(2, m_dialog.m_label.m_nProbes);
}

TEST_F(ModelessDialogTest, RadioGroupLoadsTheIndexAndLeavesTheNextGroupAlone)
{
    // Constructed with 1: the second button of the group.
    EXPECT_FALSE(IsChecked(m_dialog, IDC_RADIO_ONE));
    EXPECT_TRUE(IsChecked(m_dialog, IDC_RADIO_TWO));
    EXPECT_FALSE(IsChecked(m_dialog, IDC_RADIO_THREE));

    ::SendMessageW(Item(m_dialog, IDC_RADIO_FOUR), BM_SETCHECK, BST_CHECKED, 0);
    // The dialog starts at index 1, so each step changes the group, and -1 has to clear it. The
    // fourth radio is checked beforehand: a load that ran past the end of the group would uncheck
    // it.
    for (int index : {2, 0, -1})
    {
        m_dialog.m_nChoice = index;
        m_dialog.UpdateData(FALSE);
        EXPECT_EQ(index == 0, IsChecked(m_dialog, IDC_RADIO_ONE)) << index;
        EXPECT_EQ(index == 1, IsChecked(m_dialog, IDC_RADIO_TWO)) << index;
        EXPECT_EQ(index == 2, IsChecked(m_dialog, IDC_RADIO_THREE)) << index;
        EXPECT_TRUE(IsChecked(m_dialog, IDC_RADIO_FOUR)) << "the radio after the group's end, index " << index;
    }
}

TEST_F(ModelessDialogTest, RadioGroupSavesTheCheckedIndexOrMinusOne)
{
    ::SendMessageW(Item(m_dialog, IDC_RADIO_FOUR), BM_SETCHECK, BST_CHECKED, 0);
    // Each row sets up the buttons and names the index the save must deliver. The fourth radio
    // stays checked throughout, so the last row gives -1 only if the search stops at the end of
    // the group.
    const struct
    {
        int nIDClicked; // 0: uncheck the whole group
        int nExpected;
    } cases[] = {{IDC_RADIO_THREE, 2}, {IDC_RADIO_ONE, 0}, {IDC_RADIO_TWO, 1}, {0, -1}};
    for (const auto& c : cases)
    {
        // A click on an automatic radio button also unchecks its neighbours, so one message is
        // enough here.
        if (c.nIDClicked != 0)
        {
            ::SendMessageW(Item(m_dialog, c.nIDClicked), BM_CLICK, 0, 0);
        }
        else
        {
            // BM_SETCHECK affects just the button it is sent to, so the three are cleared one by
            // one.
            for (int nID : {IDC_RADIO_ONE, IDC_RADIO_TWO, IDC_RADIO_THREE})
                ::SendMessageW(Item(m_dialog, nID), BM_SETCHECK, BST_UNCHECKED, 0);
        }
        // 99 is no index of the group. If the save left the member untouched, the comparison below
        // would fail, also in the row that expects -1.
        m_dialog.m_nChoice = 99;
        EXPECT_TRUE(m_dialog.UpdateData(TRUE));
        EXPECT_EQ(c.nExpected, m_dialog.m_nChoice) << "clicked " << c.nIDClicked;
    }
}

TEST_F(ModelessDialogTest, TextGoesBothWays)
{
    EXPECT_EQ(L"initial", dialogtest::TextOf(Item(m_dialog, IDC_EDIT)));
    ::SetWindowTextW(Item(m_dialog, IDC_EDIT), L"typed");
    m_dialog.UpdateData(TRUE);
    EXPECT_STREQ(L"typed", m_dialog.m_strEdit);
}

TEST_F(ModelessDialogTest, DialogKeysReachTheDialogThroughPreTranslateMessage)
{
    m_dialog.GotoDlgCtrl(CWnd::FromHandle(Item(m_dialog, IDC_EDIT)));
    ASSERT_EQ(IDC_EDIT, dialogtest::FocusedControlId());

    // Tab goes to the group's checked button, Down moves along the group
    // and checks the automatic radio button it reaches.
    dialogtest::PressKey(::GetFocus(), VK_TAB);
    // Entering a radio group by Tab lands on its checked button, here index 1, and not on its
    // first one.
    EXPECT_EQ(IDC_RADIO_TWO, dialogtest::FocusedControlId());
    dialogtest::PressKey(::GetFocus(), VK_DOWN);
    EXPECT_EQ(IDC_RADIO_THREE, dialogtest::FocusedControlId());
    EXPECT_TRUE(IsChecked(m_dialog, IDC_RADIO_THREE));

    // Enter presses the default button: OnOK saves the controls and hides
    // the modeless dialog.
    m_dialog.m_log.Clear();
    // The key goes to a radio button, not to OK; the dialog's key handling turns it into the
    // default button's command.
    dialogtest::PressKey(::GetFocus(), VK_RETURN);
    EXPECT_EQ(1, m_dialog.m_log.CountNotes(L"ok"));
    // Down moved the check from index 1 to index 2, and the save in OnOK carried that to the
    // member.
    EXPECT_EQ(2, m_dialog.m_nChoice);
    EXPECT_FALSE(::IsWindowVisible(m_dialog.m_hWnd));
    // The window is hidden but still exists, so TearDown has a window to destroy.
    EXPECT_TRUE(::IsWindow(m_dialog.m_hWnd));
}

TEST_F(ModelessDialogTest, EscapeCancels)
{
    m_dialog.GotoDlgCtrl(CWnd::FromHandle(Item(m_dialog, IDC_EDIT)));
    m_dialog.m_log.Clear();
    dialogtest::PressKey(::GetFocus(), VK_ESCAPE);
    // The exact list also shows that cancelling saved nothing: a save would have added a note.
    std::vector<std::wstring> expected = {L"cancel"};
    EXPECT_EQ(expected, m_dialog.m_log.Notes());
}

TEST_F(ModelessDialogTest, NextAndPreviousControl)
{
    m_dialog.GotoDlgCtrl(CWnd::FromHandle(Item(m_dialog, IDC_EDIT)));
    m_dialog.NextDlgCtrl();
    EXPECT_EQ(IDC_RADIO_TWO, dialogtest::FocusedControlId());
    m_dialog.PrevDlgCtrl();
    EXPECT_EQ(IDC_EDIT, dialogtest::FocusedControlId());
}

// Both ways of opening report the failure to the caller: Create returns FALSE and leaves the
// handle null, DoModal returns -1.
TEST(DialogCreation, AMissingTemplateFailsWithoutAWindow)
{
    CDialog dialog;
    EXPECT_FALSE(dialog.Create(4711u));
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    CDialog modal(4711u);
    EXPECT_EQ(-1, modal.DoModal());
}

TEST(DialogCreation, FromATemplateInMemory)
{
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(IDD_TEST_DIALOG), MAKEINTRESOURCEW(5));
    ASSERT_NE(nullptr, hResource);
    const DWORD cbSize = ::SizeofResource(hInst, hResource);
    // The template is copied to memory that the test owns, so the dialog is built from the block
    // and not from the resource.
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cbSize);
    ::memcpy(::GlobalLock(hCopy), ::LockResource(::LoadResource(hInst, hResource)), cbSize);
    ::GlobalUnlock(hCopy);

    HostWindow host;
    TestDialog dialog;
    // The test keeps the memory handle and frees it itself, once the dialog is gone.
    ASSERT_TRUE(dialog.CreateIndirect(hCopy, &host));
    EXPECT_EQ(&dialog, CWnd::FromHandlePermanent(dialog.m_hWnd));
    EXPECT_EQ(1, dialog.m_log.CountNotes(L"init"));
    EXPECT_EQ(dialog.m_label.m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_LABEL));
    // Done here and not left to the destructors, so the window is gone before its template is
    // freed and before its owner is destroyed.
    dialogtest::HideAndDestroy(dialog);
    ::GlobalFree(hCopy);
}

// ---- Modal dialogs -------------------------------------------------------------

// What the timer does to the modal dialog once it is up.
enum class ModalAction {
    ClickOK,
    CloseBox,
    // Sends the Cancel command itself; no key message is involved.
    PressEscape,
    // For the row whose dialog ends in OnInitDialog and needs no help from the timer.
    Nothing,
};

// Carries the plan for one modal run to the timer and the observations back. DoModal does not
// return while the dialog is up, so what holds during that time has to be recorded from inside.
struct ModalRun
{
    TestDialog* pDialog = nullptr;
    HWND hWndOwner = nullptr;
    ModalAction action = ModalAction::Nothing;
    // Set at the first tick that finds the dialog visible, so the action is taken once per run.
    bool bActed = false;
    bool bOwnerWasDisabled = false;
    bool bDialogWasVisible = false;
    int nTicks = 0;
};

// A timer procedure gets no pointer of the caller's, so the current run is reached through this
// global. It must be set while the timer is alive, because the callback uses it unchecked.
ModalRun* g_pModalRun = nullptr;

// Called from the message loop inside DoModal. Early ticks return until the dialog has a visible
// window; the first one after that records the state and takes the action.
void CALLBACK ActOnModalDialog(HWND, UINT, UINT_PTR, DWORD)
{
    ModalRun& run = *g_pModalRun;
    HWND hWndDialog = run.pDialog->m_hWnd;
    // A dialog that never reacts is ended here, so the test fails instead of hanging.
    if (++run.nTicks > 500 && hWndDialog != nullptr)
    {
        // At 10 ms a tick this comes after five seconds or more. -2 is not among the results the
        // cases expect, so a stuck dialog shows up as a wrong result.
        run.pDialog->EndDialog(-2);
        return;
    }
    if (run.bActed || hWndDialog == nullptr || !::IsWindowVisible(hWndDialog))
        return;
    // Set before the action, so a tick that arrives while the dialog is closing does not repeat
    // it.
    run.bActed = true;
    // The owner is disabled just while the dialog is modal; after DoModal it is enabled again, so
    // it has to be looked at here.
    run.bOwnerWasDisabled = !::IsWindowEnabled(run.hWndOwner);
    run.bDialogWasVisible = true;
    ::SetWindowTextW(::GetDlgItem(hWndDialog, IDC_EDIT), L"from the timer");
    // The edit now holds new text. OK saves it to m_strEdit, while the cancelling ways out leave
    // the member at "initial".
    switch (run.action)
    {
    case ModalAction::ClickOK: ::SendMessageW(::GetDlgItem(hWndDialog, IDOK), BM_CLICK, 0, 0); break;
    // Posted, so the modal loop handles it after this callback has returned.
    case ModalAction::CloseBox: ::PostMessageW(hWndDialog, WM_CLOSE, 0, 0); break;
    case ModalAction::PressEscape: ::SendMessageW(hWndDialog, WM_COMMAND, IDCANCEL, 0); break;
    case ModalAction::Nothing: break;
    }
}

// Each row gives the way out, the value DoModal must return and the text left in the member. For
// the last row OnInitDialog ends the dialog with 42, so it is never shown and neither OnOK nor
// OnCancel runs.
TEST(ModalDialog, RunsUntilEndDialogAndReturnsItsValue)
{
    const struct
    {
        const char* name;
        ModalAction action;
        int nEndInInit;
        INT_PTR nExpected;
        const wchar_t* expectedText; // m_strEdit afterwards
        const wchar_t* handler;      // the virtual that ran, or null
    } cases[] = {
        {"OK button", ModalAction::ClickOK, -1, IDOK, L"from the timer", L"ok"},
        {"close box", ModalAction::CloseBox, -1, IDCANCEL, L"initial", L"cancel"},
        {"Cancel command", ModalAction::PressEscape, -1, IDCANCEL, L"initial", L"cancel"},
        {"EndDialog in OnInitDialog", ModalAction::Nothing, 42, 42, L"initial", nullptr},
    };
    for (const auto& c : cases)
    {
        // Host and dialog are new for each row, so notes and member values do not carry over.
        HostWindow host;
        TestDialog dialog(&host);
        dialog.m_nEndInInit = c.nEndInInit;
        ModalRun run;
        run.pDialog = &dialog;
        run.hWndOwner = host.m_hWnd;
        run.action = c.action;
        // Must precede SetTimer, since the callback reads the pointer as soon as it runs.
        g_pModalRun = &run;
        // Without a window the timer belongs to the thread, and the loop in DoModal dispatches its
        // ticks. The id passed is ignored; the returned one is needed to stop it.
        UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, &ActOnModalDialog);

        INT_PTR nResult = dialog.DoModal();

        ::KillTimer(nullptr, nTimer);
        g_pModalRun = nullptr;
        EXPECT_EQ(c.nExpected, nResult) << c.name;
        EXPECT_STREQ(c.expectedText, dialog.m_strEdit) << c.name;
        if (c.handler != nullptr)
        {
            EXPECT_EQ(1, dialog.m_log.CountNotes(c.handler)) << c.name;
            EXPECT_TRUE(run.bOwnerWasDisabled) << c.name;
            EXPECT_TRUE(run.bDialogWasVisible) << c.name;
        }
        else
        {
            EXPECT_FALSE(run.bActed) << c.name << ": the dialog was never shown";
        }
        // The window is already destroyed when DoModal returns, so there is nothing left to clean
        // up.
        EXPECT_EQ(nullptr, dialog.m_hWnd) << c.name;
        EXPECT_TRUE(::IsWindowEnabled(host.m_hWnd)) << c.name;
    }
}
} // namespace
