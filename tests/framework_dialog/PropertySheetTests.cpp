// CPropertySheet made as a modeless child wizard inside a window, as the
// prerequisites view hosts one, and its pages' virtuals reached from the
// sheet's notifications, buttons and keys.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestResource.h"
#include "DialogTestSupport.h"
#include "tests/support/MessageRecorder.h"

using dialogtest::HostWindow;

namespace
{
// The wizard buttons of the common controls' sheet.
const int IDC_BACK_BUTTON = ID_WIZBACK;
const int IDC_NEXT_BUTTON = ID_WIZNEXT;

// Notes the virtuals the sheet calls on a page, each as the page's name and the event, such as "p1
// next". Pages that share a recorder thus leave one list that shows the order across pages. The
// public members let a test choose what the page answers.
class RecordingPage : public CPropertyPage
{
public:
    RecordingPage(UINT nIDTemplate, testsupport::MessageRecorder& log, const wchar_t* name)
        : CPropertyPage(nIDTemplate), m_log(log), m_name(name)
    {
    }

    // A zero-based index in the radio group: 0 is IDC_PAGE_RADIO_A, 1 is IDC_PAGE_RADIO_B.
    int m_nChoice = 1;
    CStatic m_label;
    // Tells the sheet where Next leads: 0 to the following page, -1 nowhere, a template id to the
    // page made from that template.
    LRESULT m_nNextResult = 0;
    BOOL m_bAllowCancel = TRUE;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_PAGE_LABEL, m_label);
        DDX_Radio(pDX, IDC_PAGE_RADIO_A, m_nChoice);
    }
    BOOL OnInitDialog() override
    {
        Record(L"init");
        return CPropertyPage::OnInitDialog();
    }
    // Noted before the base call, so the entry stands even if the base class refuses.
    BOOL OnSetActive() override
    {
        Record(L"setactive");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Record(L"killactive");
        return CPropertyPage::OnKillActive();
    }
    // The controls are read before the answer is given, so m_nChoice is current even when the
    // result keeps the page in place.
    LRESULT OnWizardNext() override
    {
        Record(L"next");
        UpdateData(TRUE);
        return m_nNextResult;
    }
    LRESULT OnWizardBack() override
    {
        Record(L"back");
        return CPropertyPage::OnWizardBack();
    }
    // FALSE keeps the sheet from cancelling, and OnCancel is then not called.
    BOOL OnQueryCancel() override
    {
        Record(L"querycancel");
        return m_bAllowCancel;
    }
    void OnCancel() override { Record(L"cancel"); }

private:
    void Record(const wchar_t* what) { m_log.AddNote(m_name + L" " + what); }
    // The recorder is not owned and has to outlive the page.
    testsupport::MessageRecorder& m_log;
    std::wstring m_name;
};

// A host window with a child wizard sheet of three pages over its client area.
struct Wizard
{
    // Members are destroyed in reverse order, and the declarations rely on it: the sheet goes
    // before the pages it points to, the pages before their recorder, and the host last.
    HostWindow host;
    testsupport::MessageRecorder log;
    RecordingPage page1{IDD_TEST_PAGE1, log, L"p1"};
    RecordingPage page2{IDD_TEST_PAGE2, log, L"p2"};
    RecordingPage page3{IDD_TEST_PAGE3, log, L"p3"};
    CPropertySheet sheet{L"Wizard caption"};

    // Pages and the wizard flag are put in before there is a window, because the sheet header is
    // read when the window is made.
    Wizard()
    {
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        sheet.AddPage(&page3);
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    }
    // Separate from the constructor so that a test can examine or change the sheet first. On
    // failure it returns false and the window is not touched.
    bool Create()
    {
        // WS_EX_CONTROLPARENT lets Tab enter the pages and buttons inside the child sheet.
        if (!sheet.Create(&host, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE))
            return false;
        CRect rc;
        host.GetClientRect(&rc);
        sheet.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
        sheet.ShowWindow(SW_SHOW);
        dialogtest::PumpThroughFramework();
        return true;
    }
    HWND Button(int nID) const { return ::GetDlgItem(sheet.m_hWnd, nID); }
    // Where keys go: the focused window when it is in the sheet, else Next.
    HWND KeyTarget() const
    {
        // The focus may have moved when the page changed, so tests ask again before each key.
        // Giving Next the focus as a fallback keeps the key inside the sheet.
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != nullptr && ::IsChild(sheet.m_hWnd, hWndFocus))
            return hWndFocus;
        ::SetFocus(Button(IDC_NEXT_BUTTON));
        return Button(IDC_NEXT_BUTTON);
    }
    // The pump finishes the page change, so the result can be checked right after the call.
    void Press(int nButton)
    {
        sheet.PressButton(nButton);
        dialogtest::PumpThroughFramework();
    }
};

TEST(PropertySheetPages, AreKeptInOrderBeforeTheWindowExists)
{
    Wizard wizard;
    EXPECT_EQ(3, wizard.sheet.GetPageCount());
    EXPECT_EQ(&wizard.page1, wizard.sheet.GetPage(0));
    EXPECT_EQ(&wizard.page3, wizard.sheet.GetPage(2));
    // An index beyond either end gives null, so callers can probe without checking the count
    // first.
    EXPECT_EQ(nullptr, wizard.sheet.GetPage(3));
    EXPECT_EQ(nullptr, wizard.sheet.GetPage(-1));
    // Without a window the active page is the first one, unless another has been chosen.
    EXPECT_EQ(&wizard.page1, wizard.sheet.GetActivePage());
    EXPECT_EQ(nullptr, wizard.sheet.m_hWnd);

    // The page chosen before creation is the one shown first.
    EXPECT_TRUE(wizard.sheet.SetActivePage(1));
    ASSERT_TRUE(wizard.Create());
    EXPECT_EQ(&wizard.page2, wizard.sheet.GetActivePage());
    EXPECT_EQ(1, wizard.sheet.GetActiveIndex());
    // Pages get their windows when first shown, so choosing the second before creation leaves the
    // first without one.
    EXPECT_EQ(nullptr, wizard.page1.m_hWnd);
}

TEST(ChildWizardSheet, IsAChildOfItsParentWithThePagesInside)
{
    Wizard wizard;
    ASSERT_TRUE(wizard.Create());
    HWND hWndSheet = wizard.sheet.m_hWnd;
    EXPECT_EQ(&wizard.sheet, CWnd::FromHandlePermanent(hWndSheet));
    EXPECT_EQ(wizard.host.m_hWnd, ::GetParent(hWndSheet));
    const DWORD dwStyle = wizard.sheet.GetStyle();
    EXPECT_NE(0u, dwStyle & WS_CHILD);
    EXPECT_NE(0u, dwStyle & WS_VISIBLE);
    // The mask covers WS_BORDER as well, since it is part of WS_CAPTION; the border shows up as
    // the client edge instead.
    EXPECT_EQ(0u, dwStyle & (WS_POPUP | WS_CAPTION));
    EXPECT_NE(0u, wizard.sheet.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_NE(0u, wizard.sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    EXPECT_NE(0u, wizard.sheet.m_psh.dwFlags & PSH_WIZARD);

    // Only the first page exists yet; it is bound to its object, a direct
    // child of the sheet, and its data exchange ran.
    ASSERT_NE(nullptr, wizard.page1.m_hWnd);
    EXPECT_EQ(hWndSheet, ::GetParent(wizard.page1.m_hWnd));
    EXPECT_EQ(&wizard.page1, CWnd::FromHandlePermanent(wizard.page1.m_hWnd));
    EXPECT_EQ(&wizard.sheet, wizard.page1.GetParent());
    EXPECT_EQ(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_LABEL), wizard.page1.m_label.m_hWnd);
    // m_nChoice starts as 1, so the second button must be checked after the load.
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_B), BM_GETCHECK, 0, 0));
    EXPECT_TRUE(::IsWindowVisible(wizard.page1.m_hWnd));
    EXPECT_EQ(nullptr, wizard.page2.m_hWnd);
    // The exact list also shows that the other pages were not called.
    std::vector<std::wstring> expected = {L"p1 init", L"p1 setactive"};
    EXPECT_EQ(expected, wizard.log.Notes());

    EXPECT_EQ(&wizard.page1, wizard.sheet.GetActivePage());
    EXPECT_EQ(0, wizard.sheet.GetActiveIndex());
    EXPECT_TRUE(::IsWindowVisible(wizard.Button(IDC_NEXT_BUTTON)));
    EXPECT_TRUE(::IsWindowVisible(wizard.Button(IDCANCEL)));
}

TEST(ChildWizardSheet, WizardButtonsFollowSetWizardButtons)
{
    Wizard wizard;
    ASSERT_TRUE(wizard.Create());
    // The flags replace the earlier state and do not add to it: the last row has to disable Next,
    // which the row before had enabled.
    const struct
    {
        DWORD dwFlags;
        bool bBack, bNext;
    } cases[] = {{PSWIZB_NEXT, false, true}, {PSWIZB_BACK | PSWIZB_NEXT, true, true}, {PSWIZB_BACK, true, false}};
    for (const auto& c : cases)
    {
        wizard.sheet.SetWizardButtons(c.dwFlags);
        dialogtest::PumpThroughFramework();
        // The comparison turns the BOOL into a bool, so that it can be compared with the expected
        // value.
        EXPECT_EQ(c.bBack, ::IsWindowEnabled(wizard.Button(IDC_BACK_BUTTON)) != FALSE) << c.dwFlags;
        EXPECT_EQ(c.bNext, ::IsWindowEnabled(wizard.Button(IDC_NEXT_BUTTON)) != FALSE) << c.dwFlags;
    }
}

TEST(ChildWizardSheet, NextGoesWhereOnWizardNextSays)
{
    const struct
    {
        const char* name;
        LRESULT nNextResult;
        int nExpectedIndex;
    } cases[] = {{"0: the next page", 0, 1}, {"-1: stay", -1, 0}, {"a template id: that page", IDD_TEST_PAGE3, 2}};
    // A new wizard for each row, because a page once shown keeps its window and would spoil the
    // checks for null handles and "init" notes.
    for (const auto& c : cases)
    {
        Wizard wizard;
        ASSERT_TRUE(wizard.Create());
        wizard.sheet.SetWizardButtons(PSWIZB_NEXT);
        wizard.page1.m_nNextResult = c.nNextResult;
        // Drops the notes of the creation, so the counts below belong to the button alone.
        wizard.log.Clear();
        wizard.Press(PSBTN_NEXT);

        EXPECT_EQ(1, wizard.log.CountNotes(L"p1 next")) << c.name;
        EXPECT_EQ(c.nExpectedIndex, wizard.sheet.GetActiveIndex()) << c.name;
        CPropertyPage* pShown = wizard.sheet.GetPage(c.nExpectedIndex);
        ASSERT_NE(nullptr, pShown);
        EXPECT_EQ(pShown, wizard.sheet.GetActivePage()) << c.name;
        EXPECT_TRUE(::IsWindowVisible(pShown->m_hWnd)) << c.name;
        // When the sheet moved on, the old page is hidden and the new one was set up and activated
        // once. When it stayed, the second page must not have been created at all.
        if (c.nExpectedIndex != 0)
        {
            EXPECT_FALSE(::IsWindowVisible(wizard.page1.m_hWnd)) << c.name;
            const std::wstring name = c.nExpectedIndex == 1 ? L"p2" : L"p3";
            EXPECT_EQ(1, wizard.log.CountNotes(name + L" init")) << c.name;
            EXPECT_EQ(1, wizard.log.CountNotes(name + L" setactive")) << c.name;
        }
        else
        {
            EXPECT_EQ(nullptr, wizard.page2.m_hWnd) << c.name;
        }
    }
}

TEST(ChildWizardSheet, NextSavesThePageAndBackReloadsThePageBefore)
{
    Wizard wizard;
    ASSERT_TRUE(wizard.Create());
    wizard.sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    ::SendMessageW(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_A), BM_CLICK, 0, 0);
    // The click changed the button's window but not the member; the save in OnWizardNext brings
    // the 0 over.
    wizard.Press(PSBTN_NEXT);
    EXPECT_EQ(0, wizard.page1.m_nChoice) << "OnWizardNext's UpdateData read the radio group";
    ASSERT_EQ(&wizard.page2, wizard.sheet.GetActivePage());

    // Back shows the first page again, loaded from its members, without a
    // second set-up.
    wizard.page1.m_nChoice = 1;
    wizard.log.Clear();
    wizard.Press(PSBTN_BACK);
    EXPECT_EQ(&wizard.page1, wizard.sheet.GetActivePage());
    EXPECT_EQ(1, wizard.log.CountNotes(L"p2 back"));
    EXPECT_EQ(1, wizard.log.CountNotes(L"p1 setactive"));
    EXPECT_EQ(0, wizard.log.CountNotes(L"p1 init"));
    // The hidden page still had its first button checked, while the member had been set to 1 in
    // the meantime. The second button being checked proves that activation loads from the member.
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_B), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_A), BM_GETCHECK, 0, 0));

    // Both pages stay bound; the sheet is the same window.
    EXPECT_EQ(&wizard.page2, CWnd::FromHandlePermanent(wizard.page2.m_hWnd));
    // Going back hid the second page without destroying it, and the first one is still attached to
    // its object.
    EXPECT_EQ(&wizard.page1, CWnd::FromHandlePermanent(wizard.page1.m_hWnd));
}

// Covers both answers of OnQueryCancel: TRUE must lead to one OnCancel, FALSE to none.
TEST(ChildWizardSheet, CancelAsksThePageAndThenCancelsIt)
{
    const struct
    {
        BOOL bAllowCancel;
        int nCancels;
    } cases[] = {{TRUE, 1}, {FALSE, 0}};
    for (const auto& c : cases)
    {
        Wizard wizard;
        ASSERT_TRUE(wizard.Create());
        wizard.page1.m_bAllowCancel = c.bAllowCancel;
        wizard.log.Clear();
        wizard.Press(PSBTN_CANCEL);
        EXPECT_EQ(1, wizard.log.CountNotes(L"p1 querycancel")) << c.bAllowCancel;
        EXPECT_EQ(c.nCancels, wizard.log.CountNotes(L"p1 cancel")) << c.bAllowCancel;
        if (c.nCancels == 1)
        {
            // The exact list fixes the order and shows that nothing else was called on the page,
            // such as "killactive".
            std::vector<std::wstring> expected = {L"p1 querycancel", L"p1 cancel"};
            EXPECT_EQ(expected, wizard.log.Notes());
        }
    }
}

TEST(ChildWizardSheet, TheKeyboardWorksInsideTheChildSheet)
{
    Wizard wizard;
    ASSERT_TRUE(wizard.Create());
    wizard.sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Lets the new button states take effect before keys that depend on them are sent.
    dialogtest::PumpThroughFramework();

    // Arrows move along the page's radio group.
    ::SetFocus(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_A));
    // Keys go to the focused window, so the steps after this one mean something only if the focus
    // was taken.
    ASSERT_EQ(IDC_PAGE_RADIO_A, dialogtest::FocusedControlId());
    dialogtest::PressKey(::GetFocus(), VK_DOWN);
    EXPECT_EQ(IDC_PAGE_RADIO_B, dialogtest::FocusedControlId());

    // Tab leaves the page for the sheet's own buttons.
    dialogtest::PressKey(::GetFocus(), VK_TAB);
    // The parent tells where the focus is: for a control of the page it would be the page's
    // window.
    EXPECT_EQ(wizard.sheet.m_hWnd, ::GetParent(::GetFocus()));

    // Enter is Next.
    ::SetFocus(::GetDlgItem(wizard.page1.m_hWnd, IDC_PAGE_RADIO_B));
    dialogtest::PressKey(wizard.KeyTarget(), VK_RETURN);
    EXPECT_EQ(&wizard.page2, wizard.sheet.GetActivePage()) << "Enter";

    // Alt+B is Back, Alt+N is Next.
    dialogtest::PressAltKey(wizard.KeyTarget(), L'b');
    EXPECT_EQ(&wizard.page1, wizard.sheet.GetActivePage()) << "Alt+B";
    dialogtest::PressAltKey(wizard.KeyTarget(), L'n');
    EXPECT_EQ(&wizard.page2, wizard.sheet.GetActivePage()) << "Alt+N";

    // Esc is Cancel.
    wizard.log.Clear();
    dialogtest::PressKey(wizard.KeyTarget(), VK_ESCAPE);
    EXPECT_EQ(1, wizard.log.CountNotes(L"p2 querycancel")) << "Esc";
    // Checked as "at least one", while the question before it must come exactly once.
    EXPECT_GE(wizard.log.CountNotes(L"p2 cancel"), 1) << "Esc";
}

// Pages may be added after the window exists. Adding changes the count and the list at once, but
// the page is not created until it is chosen.
TEST(ChildWizardSheet, APageAddedToTheOpenSheetCanBeShown)
{
    testsupport::MessageRecorder extraLog;
    // It has a recorder of its own, so the list checked at the end holds no notes from the other
    // pages. Its template is the first page's, which shows that two pages can share one.
    RecordingPage extra(IDD_TEST_PAGE1, extraLog, L"p4"); // outlives the sheet's window
    Wizard wizard;
    ASSERT_TRUE(wizard.Create());
    wizard.sheet.AddPage(&extra);
    EXPECT_EQ(4, wizard.sheet.GetPageCount());
    EXPECT_EQ(&extra, wizard.sheet.GetPage(3));
    EXPECT_EQ(nullptr, extra.m_hWnd);

    // Chosen by its pointer; the other overload, used before creation, takes the index.
    EXPECT_TRUE(wizard.sheet.SetActivePage(&extra));
    dialogtest::PumpThroughFramework();
    EXPECT_EQ(&extra, wizard.sheet.GetActivePage());
    ASSERT_NE(nullptr, extra.m_hWnd);
    EXPECT_EQ(wizard.sheet.m_hWnd, ::GetParent(extra.m_hWnd));
    std::vector<std::wstring> expected = {L"p4 init", L"p4 setactive"};
    EXPECT_EQ(expected, extraLog.Notes());
}

TEST(CommonControls, TheTestsRunOnVersion6AsTheShellDoes)
{
    // The manifest's version 6 is the side-by-side assembly (Wine's copy of
    // it answers DllGetVersion with 5.81, so the folder is what tells).
    HMODULE hComctl = ::GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(nullptr, hComctl);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(hComctl, path, MAX_PATH);
    std::wstring folder(path);
    // The case of the path can differ between systems, so it is lowered to suit the lower-case
    // text searched for.
    for (wchar_t& ch : folder)
        ch = wchar_t(towlower(ch));
    EXPECT_NE(std::wstring::npos, folder.find(L"microsoft.windows.common-controls_")) << folder;
    // Both parts are needed: the first tells that the library comes from the side-by-side store,
    // the second that it is version 6.
    EXPECT_NE(std::wstring::npos, folder.find(L"_6.0.")) << folder;
}

TEST(PropertyPage, ACaptionStringBecomesThePagesTitle)
{
    CPropertyPage titled(IDD_TEST_PAGE1, IDS_PAGE_TITLE);
    // The flag makes the sheet take the title from the page's data; without it the template's
    // caption is used.
    EXPECT_NE(0u, titled.m_psp.dwFlags & PSP_USETITLE);
    CPropertyPage untitled(IDD_TEST_PAGE1);
    EXPECT_EQ(0u, untitled.m_psp.dwFlags & PSP_USETITLE);
    // pszTemplate holds the id in the form of a pointer, so the two are compared as values and not
    // as text.
    EXPECT_EQ(MAKEINTRESOURCEW(IDD_TEST_PAGE1), untitled.m_psp.pszTemplate);
}
} // namespace
