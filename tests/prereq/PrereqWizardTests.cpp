// The prerequisites wizard: the view that hosts the sheet, the sheet, and the
// requirements and recommendations pages, driven through the whole shell with
// the scriptable plug-in library. Start on the chooser is what the document's
// BuildPrereqSheet carries out; the tests call it as the description pane does.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CaptionWnd.h"
#include "app/MainFrame.h"
#include "app/ShellApp.h"
#include "document/ShellDoc.h"
#include "prereq/PrereqView.h"
#include "prereq/RecPropPage.h"
#include "prereq/ReqPropPage.h"
#include "prereq/ReqPropSheet.h"
#include "res/resource.h"
#include "tests/prereq/DeleteWatch.h"
#include "tests/standins/FakePluginLibrary.h"
#include "tests/standins/ShellHarness.h"
#include "tests/support/TestSupport.h"

namespace
{
// The wizard buttons of a property sheet.
constexpr int BACK_BUTTON = ID_WIZBACK;
constexpr int NEXT_BUTTON = ID_WIZNEXT;
constexpr int FINISH_BUTTON = ID_WIZFINISH;

constexpr int SKIP_ROW = 4;
const wchar_t STARTED[] = L"S";

using IdList = std::list<CString>;

void AddPlugin(const CString& id, const CString& name, const CString& description, const IdList& recommended = {},
               const IdList& required = {})
{
    PluginMetadataFields fields;
    fields.id = id;
    fields.name = name;
    fields.description = description;
    fields.recommendedPlugins = recommended;
    fields.requiredPlugins = required;
    fakeplugins::AddPlugin(fields, name);
}

std::wstring ControlText(HWND dialog, int id)
{
    return testsupport::WindowText(::GetDlgItem(dialog, id));
}

// The control's own visibility, whatever its parents' is.
bool IsShown(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    return control != nullptr && (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The radio of the page that is on, 0 to 4, or -1 when none or more than one is.
int CheckedRow(HWND page)
{
    int checked = -1;
    for (int row = 0; row <= SKIP_ROW; ++row)
        if (::SendDlgItemMessageW(page, IDC_REQ_RADIO_0 + row, BM_GETCHECK, 0, 0) == BST_CHECKED)
        {
            if (checked != -1)
                return -1;
            checked = row;
        }
    return checked;
}

std::vector<std::wstring> RowNames(HWND page)
{
    std::vector<std::wstring> names;
    for (int row = 0; row < 4; ++row)
        names.push_back(ControlText(page, IDC_REQ_NAME_0 + row));
    return names;
}

RECT RectInParent(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

std::wstring Describe(const RECT& r)
{
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" - " + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

class PrereqWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeplugins::Reset();
        AddPlugin(L"A", L"Alpha", L"Alpha first line\nAlpha second line");
        AddPlugin(L"B", L"Bravo", L"\nBravo after a line feed\nand a third line");
        AddPlugin(L"C", L"Charlie", L"Charlie in one line");
        AddPlugin(L"D", L"Delta", L"Delta");
        AddPlugin(L"E", L"Echo", L"Echo");
    }

    void TearDown() override
    {
        m_shell.reset();
        for (const std::wstring& text : m_boxes.Texts())
            ADD_FAILURE() << "a message box came up: " << text;
    }

    // Starts the shell and presses Start on the plug-in STARTED with these
    // lists, as the description pane does.
    void StartWizard(const IdList& recommended, const IdList& required)
    {
        AddPlugin(STARTED, L"Started", L"The started plug-in", recommended, required);
        m_shell = std::make_unique<shelltest::ShellHarness>();
        ASSERT_TRUE(m_shell->Start());
        m_shell->Pump();
        Doc()->m_strPluginID = STARTED;
        Doc()->BuildPrereqSheet(recommended, required);
        m_shell->Pump();
        ASSERT_NE(nullptr, Doc()->m_pReqPropSheet);
        ASSERT_NE(nullptr, Sheet());
    }

    CShellDoc* Doc() { return m_shell->Document(); }
    HWND Sheet() { return Doc()->m_pReqPropSheet ? Doc()->m_pReqPropSheet->GetSafeHwnd() : nullptr; }
    HWND RecPage() { return Doc()->m_pRecPropPage ? Doc()->m_pRecPropPage->GetSafeHwnd() : nullptr; }
    HWND ReqPage() { return Doc()->m_pReqPropPage ? Doc()->m_pReqPropPage->GetSafeHwnd() : nullptr; }
    HWND CurrentPage() { return reinterpret_cast<HWND>(::SendMessageW(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)); }

    // A click on a control of the sheet or a page, the way a mouse click ends:
    // the button sends its notification before this returns.
    void Click(HWND dialog, int id)
    {
        HWND control = ::GetDlgItem(dialog, id);
        ASSERT_NE(nullptr, control) << "no control " << id;
        ::SendMessageW(control, BM_CLICK, 0, 0);
        m_shell->Pump();
    }
    void PressNext() { Click(Sheet(), NEXT_BUTTON); }
    void PressBack() { Click(Sheet(), BACK_BUTTON); }
    void PressCancel() { Click(Sheet(), IDCANCEL); }

    // A left click on a label: it answers the hit test as a click target
    // (so a real mouse click reaches it), then gets the button messages.
    LRESULT ClickLabel(HWND page, int id)
    {
        HWND label = ::GetDlgItem(page, id);
        RECT rect;
        ::GetWindowRect(label, &rect);
        const LRESULT hit = ::SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 2, rect.top + 2));
        ::PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        m_shell->Pump();
        return hit;
    }

    struct WizardButtons
    {
        bool back;
        bool next;
        bool finish;
    };
    // Which wizard buttons are offered: shown and enabled.
    WizardButtons Buttons()
    {
        auto offered = [this](int id) {
            HWND button = ::GetDlgItem(Sheet(), id);
            return button != nullptr && ::IsWindowVisible(button) && ::IsWindowEnabled(button);
        };
        return {offered(BACK_BUTTON), offered(NEXT_BUTTON), offered(FINISH_BUTTON)};
    }

    void ExpectButtons(bool back, const char* where)
    {
        const WizardButtons buttons = Buttons();
        EXPECT_EQ(back, buttons.back) << where << ": Back";
        EXPECT_TRUE(buttons.next) << where << ": Next";
        EXPECT_FALSE(buttons.finish) << where << ": Finish";
    }

    testsupport::MessageBoxCatcher m_boxes;
    std::unique_ptr<shelltest::ShellHarness> m_shell;
};

// ---------------------------------------------------------------------------
// The sheet in the view

struct SheetCase
{
    const char* name;
    IdList recommended;
    IdList required;
    int pages;
};

void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrereqSheetTest : public PrereqWizardTest, public ::testing::WithParamInterface<SheetCase>
{
};

TEST_P(PrereqSheetTest, IsAWizardChildOfTheViewWithItsFirstPageSetUp)
{
    const SheetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWizard(c.recommended, c.required));

    CWnd* view = m_shell->CurrentView();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CPrereqView)));
    EXPECT_EQ(UINT(VIEW_PREREQ), m_shell->Frame()->m_nCurrentViewId);

    CReqPropSheet* sheet = Doc()->m_pReqPropSheet;
    EXPECT_NE(0u, sheet->m_psh.dwFlags & PSH_WIZARD);
    EXPECT_EQ(view->GetSafeHwnd(), ::GetParent(Sheet()));
    const LONG style = ::GetWindowLongW(Sheet(), GWL_STYLE);
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE), DWORD(style) & (WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_POPUP));
    const LONG exStyle = ::GetWindowLongW(Sheet(), GWL_EXSTYLE);
    EXPECT_EQ(DWORD(WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE), DWORD(exStyle) & (WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE));
    EXPECT_TRUE(::IsWindowVisible(Sheet()));

    // Recommendations first, requirements second; the pages are the sheet's.
    ASSERT_EQ(c.pages, sheet->GetPageCount());
    int index = 0;
    if (!c.recommended.empty())
        EXPECT_EQ(static_cast<CPropertyPage*>(Doc()->m_pRecPropPage), sheet->GetPage(index++));
    else
        EXPECT_EQ(nullptr, Doc()->m_pRecPropPage);
    if (!c.required.empty())
        EXPECT_EQ(static_cast<CPropertyPage*>(Doc()->m_pReqPropPage), sheet->GetPage(index++));
    else
        EXPECT_EQ(nullptr, Doc()->m_pReqPropPage);

    // The first page is on screen, set up, a direct child of the sheet; a
    // second page is not made before it is reached.
    HWND first = CurrentPage();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, c.recommended.empty() ? ReqPage() : RecPage());
    EXPECT_EQ(Sheet(), ::GetParent(first));
    EXPECT_TRUE(::IsWindowVisible(first));
    EXPECT_EQ(c.recommended.empty() ? L"You must do the following:" : L"Try the following first:",
              ControlText(first, IDC_REQ_HEADER));
    EXPECT_TRUE(IsShown(first, IDC_REQ_HEADER));
    if (c.pages == 2)
    {
        EXPECT_EQ(nullptr, ReqPage());
    }

    // Wizard buttons: Next alone on the first page, whichever it is; they
    // read the shell's texts, and the keys go to the first page.
    ExpectButtons(false, c.name);
    EXPECT_EQ(L"< &Back", ControlText(Sheet(), BACK_BUTTON));
    EXPECT_EQ(L"&Next >", ControlText(Sheet(), NEXT_BUTTON));
    EXPECT_EQ(L"Cancel", ControlText(Sheet(), IDCANCEL));
    EXPECT_TRUE(::IsChild(first, ::GetFocus()));
}

INSTANTIATE_TEST_SUITE_P(Pages, PrereqSheetTest,
                         ::testing::Values(SheetCase{"recommendations only", {L"A"}, {}, 1},
                                           SheetCase{"requirements only", {}, {L"B"}, 1},
                                           SheetCase{"both", {L"A"}, {L"B"}, 2}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST_F(PrereqWizardTest, SheetFillsTheViewAndFollowsItsSizeWhileItsInsideStaysPut)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A"}, {L"B"}));
    HWND view = m_shell->CurrentViewHwnd();

    RECT client;
    ::GetClientRect(view, &client);
    EXPECT_TRUE(SameRect(client, RectInParent(Sheet()))) << Describe(RectInParent(Sheet()));

    const RECT pageBefore = RectInParent(CurrentPage());
    const RECT nextBefore = RectInParent(::GetDlgItem(Sheet(), NEXT_BUTTON));
    const RECT cancelBefore = RectInParent(::GetDlgItem(Sheet(), IDCANCEL));

    RECT frame;
    ::GetWindowRect(m_shell->FrameHwnd(), &frame);
    ::SetWindowPos(m_shell->FrameHwnd(), nullptr, 0, 0, frame.right - frame.left - 120, frame.bottom - frame.top - 90,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_shell->Pump();

    RECT resized;
    ::GetClientRect(view, &resized);
    ASSERT_FALSE(SameRect(client, resized)) << "the view kept its size";
    EXPECT_TRUE(SameRect(resized, RectInParent(Sheet())))
        << "view " << Describe(resized) << ", sheet " << Describe(RectInParent(Sheet()));
    EXPECT_TRUE(SameRect(pageBefore, RectInParent(CurrentPage())));
    EXPECT_TRUE(SameRect(nextBefore, RectInParent(::GetDlgItem(Sheet(), NEXT_BUTTON))));
    EXPECT_TRUE(SameRect(cancelBefore, RectInParent(::GetDlgItem(Sheet(), IDCANCEL))));
}

// A wizard sheet that counts the attempts to make its window.
class CountingSheet : public CReqPropSheet
{
public:
    CountingSheet() : CReqPropSheet(L"REQPROPSHEET", nullptr, 0) {}
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) override
    {
        ++m_nCreateCalls;
        return CReqPropSheet::Create(pParentWnd, dwStyle, dwExStyle);
    }
    int m_nCreateCalls = 0;
};

TEST_F(PrereqWizardTest, SecondInitialUpdateMakesNoSecondSheet)
{
    // The sheet is built as the document builds it, but counts its Create
    // calls: the framework refuses a second window of one sheet by itself,
    // so only the count shows whether the view asked for one.
    AddPlugin(STARTED, L"Started", L"The started plug-in", {L"A"}, {});
    m_shell = std::make_unique<shelltest::ShellHarness>();
    ASSERT_TRUE(m_shell->Start());
    Doc()->m_strPluginID = STARTED;
    auto* sheet = new CountingSheet;
    Doc()->m_pReqPropSheet = sheet;
    Doc()->m_pRecPropPage = new CRecPropPage;
    sheet->AddPage(Doc()->m_pRecPropPage);
    sheet->SetWizardMode();
    m_shell->SendSwitchView(VIEW_PREREQ);
    ASSERT_NE(nullptr, Sheet());
    ASSERT_EQ(1, sheet->m_nCreateCalls);
    HWND sheetWindow = Sheet();

    static_cast<CView*>(m_shell->CurrentView())->OnInitialUpdate();
    m_shell->Pump();

    EXPECT_EQ(1, sheet->m_nCreateCalls);
    int children = 0;
    for (HWND child = ::GetWindow(m_shell->CurrentViewHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(1, children);
    EXPECT_EQ(sheetWindow, Sheet());
}

// While it lives, the frame's next views cannot be created: the creation of
// any window in the frame's view pane is refused. The sheet and pages that
// the document holds at that moment are watched for their deletes.
class ViewCreationRefused
{
public:
    ViewCreationRefused(HWND frame, CShellDoc* doc) : m_hook(nullptr)
    {
        s_frame = frame;
        s_doc = doc;
        m_hook = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~ViewCreationRefused()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_frame = nullptr;
    }
    ViewCreationRefused(const ViewCreationRefused&) = delete;
    ViewCreationRefused& operator=(const ViewCreationRefused&) = delete;

    static const void* s_sheet;
    static std::vector<const void*> s_pages;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
        {
            const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            if (create->hwndParent == s_frame && create->hMenu == reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST))
            {
                s_sheet = s_doc->m_pReqPropSheet;
                deletewatch::Watch(s_sheet);
                for (const void* page :
                     {static_cast<const void*>(s_doc->m_pRecPropPage), static_cast<const void*>(s_doc->m_pReqPropPage)})
                {
                    deletewatch::Watch(page);
                    s_pages.push_back(page);
                }
                return 1;
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static HWND s_frame;
    static CShellDoc* s_doc;
    HHOOK m_hook;
};
HWND ViewCreationRefused::s_frame = nullptr;
CShellDoc* ViewCreationRefused::s_doc = nullptr;
const void* ViewCreationRefused::s_sheet = nullptr;
std::vector<const void*> ViewCreationRefused::s_pages;

TEST_F(PrereqWizardTest, FailedSwitchToTheWizardDeletesItsSheetAndKeepsTheChooserAsItWas)
{
    AddPlugin(STARTED, L"Started", L"The started plug-in", {L"A"}, {L"B"});
    m_shell = std::make_unique<shelltest::ShellHarness>();
    ASSERT_TRUE(m_shell->Start());
    m_shell->Pump();
    HWND chooser = m_shell->CurrentViewHwnd();
    CCaptionWnd* band = m_shell->App().m_pCaptionWnd;
    ASSERT_NE(nullptr, band);
    ASSERT_EQ(L"Choose a program", std::wstring(band->GetText().GetString()));
    Doc()->m_strPluginID = STARTED;
    {
        ViewCreationRefused refused(m_shell->FrameHwnd(), Doc());
        Doc()->BuildPrereqSheet({L"A"}, {L"B"});
        m_shell->Pump();
    }
    ASSERT_NE(nullptr, ViewCreationRefused::s_sheet) << "no view creation was tried";

    EXPECT_EQ(chooser, m_shell->CurrentViewHwnd());
    EXPECT_EQ(0u, m_shell->Frame()->m_nCurrentViewId);
    EXPECT_EQ(nullptr, Doc()->m_pReqPropSheet);
    EXPECT_EQ(nullptr, Doc()->m_pRecPropPage);
    EXPECT_EQ(nullptr, Doc()->m_pReqPropPage);
    EXPECT_EQ(1, deletewatch::DeleteCount(ViewCreationRefused::s_sheet));
    for (const void* page : ViewCreationRefused::s_pages)
        EXPECT_EQ(1, deletewatch::DeleteCount(page));
    ASSERT_EQ(band, m_shell->App().m_pCaptionWnd);
    EXPECT_EQ(L"Choose a program", std::wstring(band->GetText().GetString()));
    EXPECT_TRUE(::IsWindowVisible(band->GetSafeHwnd()));

    // The next Start builds a wizard that works, with its caption.
    Doc()->BuildPrereqSheet({L"A"}, {L"B"});
    m_shell->Pump();
    EXPECT_EQ(UINT(VIEW_PREREQ), m_shell->Frame()->m_nCurrentViewId);
    ASSERT_NE(nullptr, Sheet());
    EXPECT_EQ(L"Before Started", std::wstring(m_shell->App().m_pCaptionWnd->GetText().GetString()));
}

TEST_F(PrereqWizardTest, LeavingTheWizardDeletesTheSheetAndBothPagesOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A"}, {L"B"}));
    // Reach the second page so that both pages have windows.
    Click(RecPage(), IDC_REQ_RADIO_SKIP);
    PressNext();
    ASSERT_NE(nullptr, ReqPage());

    const void* sheet = Doc()->m_pReqPropSheet;
    const void* recPage = Doc()->m_pRecPropPage;
    const void* reqPage = Doc()->m_pReqPropPage;
    HWND windows[] = {Sheet(), RecPage(), ReqPage()};
    deletewatch::Watch(sheet);
    deletewatch::Watch(recPage);
    deletewatch::Watch(reqPage);

    PressCancel();
    EXPECT_EQ(UINT(VIEW_CHOOSER), m_shell->Frame()->m_nCurrentViewId);
    EXPECT_EQ(nullptr, Doc()->m_pReqPropSheet);
    EXPECT_EQ(nullptr, Doc()->m_pRecPropPage);
    EXPECT_EQ(nullptr, Doc()->m_pReqPropPage);
    for (HWND window : windows)
        EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(1, deletewatch::DeleteCount(sheet));
    EXPECT_EQ(1, deletewatch::DeleteCount(recPage));
    EXPECT_EQ(1, deletewatch::DeleteCount(reqPage));
}

// ---------------------------------------------------------------------------
// Rows

struct RowsCase
{
    const char* name;
    bool requirements; // which list of the started plug-in fills the page
    IdList items;
    std::vector<std::wstring> names; // rows 0 to 3
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrereqRowsTest : public PrereqWizardTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(PrereqRowsTest, ShowLastKnownIdsFirst)
{
    const RowsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWizard(c.requirements ? IdList{} : c.items, c.requirements ? c.items : IdList{}));
    HWND page = CurrentPage();
    ASSERT_NE(nullptr, page);

    EXPECT_EQ(c.names, RowNames(page));
    for (int row = 0; row < 4; ++row)
    {
        const bool filled = !c.names[row].empty();
        EXPECT_EQ(filled, IsShown(page, IDC_REQ_RADIO_0 + row)) << "radio of row " << row;
        EXPECT_EQ(filled, IsShown(page, IDC_REQ_DESC_0 + row)) << "description of row " << row;
        // Name labels stay on the page, empty when their row is not filled.
        EXPECT_TRUE(IsShown(page, IDC_REQ_NAME_0 + row)) << "name of row " << row;
        if (!filled)
        {
            EXPECT_EQ(L"", ControlText(page, IDC_REQ_DESC_0 + row)) << "description of row " << row;
        }
    }
    EXPECT_EQ(L"Skip", ControlText(page, IDC_REQ_SKIP_LABEL));
    EXPECT_TRUE(IsShown(page, IDC_REQ_SKIP_LABEL));
    EXPECT_TRUE(IsShown(page, IDC_REQ_RADIO_SKIP));
    EXPECT_EQ(0, CheckedRow(page));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PrereqRowsTest,
    ::testing::Values(RowsCase{"three", false, {L"A", L"B", L"C"}, {L"Charlie", L"Bravo", L"Alpha", L""}},
                      RowsCase{"five_keep_the_last_four",
                               true,
                               {L"A", L"B", L"C", L"D", L"E"},
                               {L"Echo", L"Delta", L"Charlie", L"Bravo"}},
                      RowsCase{"unknown_id_gives_up_its_row", true, {L"A", L"X", L"B"}, {L"Bravo", L"Alpha", L"", L""}},
                      RowsCase{"unknown_id_last", false, {L"A", L"B", L"X"}, {L"Bravo", L"Alpha", L"", L""}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(PrereqWizardTest, DescriptionShowsItsFirstLineUnlessItStartsWithALineFeed)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A", L"B", L"C"}, {}));
    HWND page = CurrentPage();
    EXPECT_EQ(L"Charlie in one line", ControlText(page, IDC_REQ_DESC_0));
    EXPECT_EQ(L"\nBravo after a line feed\nand a third line", ControlText(page, IDC_REQ_DESC_0 + 1));
    EXPECT_EQ(L"Alpha first line", ControlText(page, IDC_REQ_DESC_0 + 2));
}

TEST_F(PrereqWizardTest, AFirstLineWrittenWithCarriageReturnEndsBeforeIt)
{
    AddPlugin(L"F", L"Foxtrot", L"Foxtrot first line\r\nFoxtrot second line");
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"F"}, {}));
    EXPECT_EQ(L"Foxtrot first line", ControlText(CurrentPage(), IDC_REQ_DESC_0));
}

TEST_F(PrereqWizardTest, PageOfUnknownIdsStartsOnSkipAndNextLoadsTheStartedPlugin)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"X", L"Y"}, {}));
    HWND page = CurrentPage();
    EXPECT_EQ(std::vector<std::wstring>(4, L""), RowNames(page));
    EXPECT_EQ(SKIP_ROW, CheckedRow(page));
    EXPECT_TRUE(IsShown(page, IDC_REQ_RADIO_SKIP));

    PressNext();
    EXPECT_EQ(1, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(CString(STARTED), fakeplugins::LastLoadedId());
}

// ---------------------------------------------------------------------------
// Next, Back, Skip and Cancel

struct NextCase
{
    const char* name;
    IdList recommended;
    IdList required;
    int rowToClick; // -1: no radio touched
    const wchar_t* loaded;
};

void PrintTo(const NextCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrereqNextTest : public PrereqWizardTest, public ::testing::WithParamInterface<NextCase>
{
};

TEST_P(PrereqNextTest, LoadsThePluginBehindTheRow)
{
    const NextCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWizard(c.recommended, c.required));
    if (c.rowToClick >= 0)
        Click(CurrentPage(), IDC_REQ_RADIO_0 + c.rowToClick);

    PressNext();
    EXPECT_EQ(UINT(VIEW_PLUGIN), m_shell->Frame()->m_nCurrentViewId);
    EXPECT_EQ(1, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(CString(c.loaded), fakeplugins::LastLoadedId());
    EXPECT_EQ(CString(c.loaded), Doc()->m_strPluginID);
    EXPECT_EQ(nullptr, Doc()->m_pReqPropSheet);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrereqNextTest,
    ::testing::Values(NextCase{"recommendations_untouched_row_0", {L"A", L"B", L"C"}, {}, -1, L"C"},
                      NextCase{"requirements_untouched_row_0", {}, {L"A", L"X"}, -1, L"A"},
                      NextCase{"recommendations_item_row", {L"A", L"B", L"C"}, {}, 2, L"A"},
                      NextCase{"requirements_item_row", {}, {L"A", L"B"}, 1, L"A"},
                      NextCase{"recommendations_item_row_before_requirements", {L"A", L"B"}, {L"C"}, 0, L"B"},
                      NextCase{"recommendations_skip_alone", {L"A"}, {}, SKIP_ROW, STARTED},
                      NextCase{"requirements_skip_alone", {}, {L"A"}, SKIP_ROW, STARTED}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

TEST_F(PrereqWizardTest, SkipOnRecommendationsLeadsToRequirementsOfTheStartedPluginAndBackAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A", L"B"}, {L"C", L"D", L"E"}));
    HWND recPage = RecPage();
    ExpectButtons(false, "recommendations");

    // A row picked first, then Skip: the last pick counts.
    Click(recPage, IDC_REQ_RADIO_0 + 1);
    Click(recPage, IDC_REQ_RADIO_SKIP);
    PressNext();
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(CString(STARTED), Doc()->m_strPluginID);
    HWND reqPage = ReqPage();
    ASSERT_NE(nullptr, reqPage);
    ASSERT_EQ(reqPage, CurrentPage());
    EXPECT_EQ(L"You must do the following:", ControlText(reqPage, IDC_REQ_HEADER));
    const std::vector<std::wstring> requirements = {L"Echo", L"Delta", L"Charlie", L""};
    EXPECT_EQ(requirements, RowNames(reqPage));
    ExpectButtons(true, "requirements after recommendations");

    Click(reqPage, IDC_REQ_RADIO_0 + 2);
    PressBack();
    ASSERT_EQ(recPage, CurrentPage());
    EXPECT_EQ(SKIP_ROW, CheckedRow(recPage));
    ExpectButtons(false, "recommendations after Back");

    PressNext();
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
    ASSERT_EQ(reqPage, CurrentPage());
    EXPECT_EQ(requirements, RowNames(reqPage));
    EXPECT_EQ(2, CheckedRow(reqPage));
    ExpectButtons(true, "requirements again");

    PressNext();
    EXPECT_EQ(1, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(CString(L"C"), fakeplugins::LastLoadedId());
}

TEST_F(PrereqWizardTest, SkipOnRequirementsAfterRecommendationsLoadsTheStartedPlugin)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A"}, {L"B"}));
    Click(RecPage(), IDC_REQ_RADIO_SKIP);
    PressNext();
    ASSERT_EQ(ReqPage(), CurrentPage());
    Click(ReqPage(), IDC_REQ_RADIO_SKIP);
    PressNext();
    EXPECT_EQ(1, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(CString(STARTED), fakeplugins::LastLoadedId());
}

struct CancelCase
{
    const char* name;
    IdList recommended;
    IdList required;
    bool onSecondPage;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrereqCancelTest : public PrereqWizardTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(PrereqCancelTest, BringsTheChooserBackAndKeepsTheSelectedId)
{
    const CancelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWizard(c.recommended, c.required));
    if (c.onSecondPage)
    {
        Click(RecPage(), IDC_REQ_RADIO_SKIP);
        PressNext();
        ASSERT_EQ(ReqPage(), CurrentPage());
    }
    Click(CurrentPage(), IDC_REQ_RADIO_0);

    PressCancel();
    EXPECT_EQ(UINT(VIEW_CHOOSER), m_shell->Frame()->m_nCurrentViewId);
    CWnd* view = m_shell->CurrentView();
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->IsKindOf(RUNTIME_CLASS(CPrereqView)));
    EXPECT_EQ(CString(STARTED), Doc()->m_strPluginID);
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
}

INSTANTIATE_TEST_SUITE_P(Pages, PrereqCancelTest,
                         ::testing::Values(CancelCase{"recommendations", {L"A"}, {}, false},
                                           CancelCase{"requirements", {}, {L"A"}, false},
                                           CancelCase{"requirements_after_recommendations", {L"A"}, {L"B"}, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Clicks on the row texts

TEST_F(PrereqWizardTest, LabelClickSelectsItsRowAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({}, {L"A", L"B", L"C"}));
    HWND page = CurrentPage();
    ASSERT_EQ(0, CheckedRow(page));

    EXPECT_EQ(HTCLIENT, ClickLabel(page, IDC_REQ_NAME_0 + 2));
    EXPECT_EQ(2, CheckedRow(page));
    EXPECT_EQ(CString(STARTED), Doc()->m_strPluginID);

    EXPECT_EQ(HTCLIENT, ClickLabel(page, IDC_REQ_SKIP_LABEL));
    EXPECT_EQ(SKIP_ROW, CheckedRow(page));

    EXPECT_EQ(HTCLIENT, ClickLabel(page, IDC_REQ_NAME_0 + 1));
    EXPECT_EQ(1, CheckedRow(page));

    // Row 3 is not filled: its empty label offers nothing.
    ClickLabel(page, IDC_REQ_NAME_0 + 3);
    EXPECT_EQ(1, CheckedRow(page));

    EXPECT_EQ(CString(STARTED), Doc()->m_strPluginID);
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(UINT(VIEW_PREREQ), m_shell->Frame()->m_nCurrentViewId);

    // The clicked row is what Next applies.
    PressNext();
    EXPECT_EQ(CString(L"B"), fakeplugins::LastLoadedId());
}

TEST_F(PrereqWizardTest, CancelAfterALabelClickKeepsTheSelectedId)
{
    ASSERT_NO_FATAL_FAILURE(StartWizard({L"A", L"B"}, {}));
    ClickLabel(CurrentPage(), IDC_REQ_NAME_0 + 1);
    EXPECT_EQ(1, CheckedRow(CurrentPage()));
    PressCancel();
    EXPECT_EQ(UINT(VIEW_CHOOSER), m_shell->Frame()->m_nCurrentViewId);
    EXPECT_EQ(CString(STARTED), Doc()->m_strPluginID);
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
}
} // namespace
