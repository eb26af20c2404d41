// Every screen used from the keyboard alone, and read as a screen reader reads
// it. Keys are posted to the focus window and go through the program's message
// loop and its PreTranslateMessage chain (ShellHarness::Pump), as typed keys do.
#include "tests/shell/ShellTestSupport.h"

#include <commctrl.h>
#include <oleacc.h>

#include "chooser/LeftView.h"
#include "chooser/SplitterView.h"
#include "document/PluginView.h"
#include "framework/ProgramLanguage.h"
#include "prereq/PrereqView.h"
#include "prereq/ReqPropSheet.h"
#include "res/resource.h"
#include "tests/keyboard/KeyPress.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/StringTables.h"

using namespace shelltest;
using namespace keyboardtest;

namespace
{
// Three plug-ins; the third recommends the first two, so Start shows the wizard.
// The buttons carry the display names, the description pane the full names.
void AddThreePlugins()
{
    PluginMetadataFields alpha = Plugin(L"alpha", L"Alpha Full Name");
    alpha.description = L"Alpha first line\nAlpha second line";
    fakeplugins::AddPlugin(alpha, L"Alpha");
    PluginMetadataFields bravo = Plugin(L"bravo", L"Bravo Full Name");
    bravo.description = L"Bravo only line";
    fakeplugins::AddPlugin(bravo, L"Bravo");
    PluginMetadataFields charlie = Plugin(L"charlie", L"Charlie Full Name", L"Charlie caption");
    charlie.description = L"Charlie describes itself\nin two lines";
    charlie.recommendedPlugins = {L"alpha", L"bravo"};
    fakeplugins::AddPlugin(charlie, L"Charlie");
}

// A plug-in window that keeps the focus on its own controls (an edit, then a
// Done button) and ends itself on IDOK, which Enter on Done gives.
constexpr int kPluginEditId = 11;
LRESULT CALLBACK KeyboardPluginProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFOCUS: ::SetFocus(::GetDlgItem(hwnd, kPluginEditId)); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            ::DestroyWindow(hwnd);
        return 0;
    default: return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND CreateKeyboardPlugin(HWND host, const CString&)
{
    static const wchar_t kClass[] = L"TessmoorKeyboardTestPlugin";
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = KeyboardPluginProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        registered = ::RegisterClassW(&wc) != 0;
    }
    HWND plugin = ::CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 150, 24, plugin,
                      reinterpret_cast<HMENU>(INT_PTR(kPluginEditId)), nullptr, nullptr);
    ::CreateWindowExW(0, L"Button", L"Done", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 50, 80, 24,
                      plugin, reinterpret_cast<HMENU>(INT_PTR(IDOK)), nullptr, nullptr);
    return plugin;
}

// Repair recommends Backup and requires Info: its wizard has both pages.
void AddRepairWithBothWizardPages()
{
    fakeplugins::AddPlugin(Plugin(L"backup", L"Backup"), L"Backup");
    fakeplugins::AddPlugin(Plugin(L"info", L"Info"), L"Info");
    PluginMetadataFields repair = Plugin(L"repair", L"Repair");
    repair.recommendedPlugins = {L"backup"};
    repair.requiredPlugins = {L"info"};
    fakeplugins::AddPlugin(repair, L"Repair");
}

class KeyboardTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        fakeplugins::SetWindowFactory(CreateKeyboardPlugin);
    }
    void TearDown() override { ::CoUninitialize(); }

    // Starts the shell with the frame in the foreground, as a user sees it.
    void StartShell(ShellHarness& shell)
    {
        ASSERT_TRUE(shell.Start());
        ::SetForegroundWindow(shell.FrameHwnd());
        shell.Pump();
    }

    // The last plug-in's button, Enter for its description, Tab to Start,
    // Enter. Returns the wizard's page on screen (null without a wizard).
    static HWND StartTheLastPluginByKeys(ShellHarness& shell)
    {
        Press(shell, VK_END);
        Press(shell, VK_RETURN);
        Press(shell, VK_TAB);
        Press(shell, VK_RETURN);
        shell.Pump();
        return CurrentPage(shell);
    }
    static HWND DescriptionControl(ShellHarness& shell, int id)
    {
        CWnd* description = Pane(shell, 1);
        return description != nullptr ? ::GetDlgItem(description->GetSafeHwnd(), id) : nullptr;
    }
    static bool IsOn(ShellHarness& shell, CRuntimeClass* viewClass)
    {
        CWnd* view = shell.CurrentView();
        return view != nullptr && view->IsKindOf(viewClass);
    }
    static HWND Sheet(ShellHarness& shell)
    {
        CShellDoc* doc = shell.Document();
        return doc != nullptr && doc->m_pReqPropSheet != nullptr ? doc->m_pReqPropSheet->GetSafeHwnd() : nullptr;
    }
    static HWND CurrentPage(ShellHarness& shell)
    {
        HWND sheet = Sheet(shell);
        return sheet != nullptr ? reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
    }
};

// ---- What a screen reader reads ----------------------------------------------

VARIANT ChildId(long id)
{
    VARIANT var;
    ::VariantInit(&var);
    var.vt = VT_I4;
    var.lVal = id;
    return var;
}

struct AccessibleInfo
{
    std::wstring name;
    long role = -1;
};

AccessibleInfo Read(IAccessible* accessible, long childId)
{
    AccessibleInfo info;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(ChildId(childId), &name)) && name != nullptr)
    {
        info.name = name;
        ::SysFreeString(name);
    }
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(ChildId(childId), &role)) && role.vt == VT_I4)
        info.role = role.lVal;
    return info;
}

// The window's own accessible object, as a screen reader asks for it when the
// window takes the focus.
AccessibleInfo ReadWindow(HWND hwnd)
{
    IAccessible* accessible = nullptr;
    if (hwnd == nullptr || FAILED(::AccessibleObjectFromWindow(hwnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                               reinterpret_cast<void**>(&accessible))))
        return {};
    AccessibleInfo info = Read(accessible, CHILDID_SELF);
    accessible->Release();
    return info;
}

// The window's accessible children, by child id.
std::vector<AccessibleInfo> ReadChildren(HWND hwnd)
{
    std::vector<AccessibleInfo> children;
    IAccessible* accessible = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(hwnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&accessible))))
        return children;
    long count = 0;
    if (SUCCEEDED(accessible->get_accChildCount(&count)))
        for (long id = 1; id <= count; ++id)
            children.push_back(Read(accessible, id));
    accessible->Release();
    return children;
}

bool HasChild(const std::vector<AccessibleInfo>& children, const std::wstring& name, long role)
{
    for (const AccessibleInfo& child : children)
        if (child.name == name && child.role == role)
            return true;
    return false;
}

// ---- Pixels --------------------------------------------------------------------

std::vector<COLORREF> PaintedPixels(HWND window, int* width)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    testsupport::PumpMessages(50);
    RECT client;
    ::GetClientRect(window, &client);
    *width = client.right;
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(window);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
}

// A control painted with the focus, and again once the key `away` has moved
// the focus off it.
struct FocusPictures
{
    std::vector<COLORREF> focused;
    std::vector<COLORREF> unfocused;
    int width = 0;
};
FocusPictures PaintedWithAndWithoutFocus(ShellHarness& shell, HWND control, UINT away)
{
    FocusPictures pictures;
    EXPECT_EQ(control, ::GetFocus());
    pictures.focused = PaintedPixels(control, &pictures.width);
    Press(shell, away);
    EXPECT_NE(control, ::GetFocus());
    pictures.unfocused = PaintedPixels(control, &pictures.width);
    return pictures;
}

// The two looks differ, and only on a rectangle `inset` pixels inside the
// control's edge: a focus rectangle and nothing else.
void ExpectFocusRectangle(const FocusPictures& pictures, int inset)
{
    ASSERT_EQ(pictures.focused.size(), pictures.unfocused.size());
    ASSERT_GT(pictures.width, 0);
    const int width = pictures.width;
    const int height = int(pictures.focused.size()) / width;
    const int right = width - 1 - inset;
    const int bottom = height - 1 - inset;
    int differing = 0;
    int offOutline = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (pictures.focused[size_t(y * width + x)] == pictures.unfocused[size_t(y * width + x)])
                continue;
            ++differing;
            const bool onOutline = (x == inset || x == right || y == inset || y == bottom) && x >= inset &&
                                   x <= right && y >= inset && y <= bottom;
            if (!onOutline)
                ++offOutline;
        }
    EXPECT_GT(differing, width / 2);
    EXPECT_EQ(0, offOutline);
}
} // namespace

// ---- The chooser ---------------------------------------------------------------

TEST_F(KeyboardTest, ChooserOpensWithTheFocusOnTheFirstButtonAndListKeysMoveIt)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    ASSERT_NE(nullptr, PluginButton(shell, 2));
    EXPECT_EQ(PluginButton(shell, 0), ::GetFocus());

    struct
    {
        UINT key;
        int expectedButton;
    } steps[] = {
        {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, // the last button stays
        {VK_UP, 1},   {VK_HOME, 0}, {VK_UP, 0},   // the first button stays
        {VK_END, 2},
    };
    for (const auto& step : steps)
    {
        Press(shell, step.key);
        EXPECT_EQ(PluginButton(shell, step.expectedButton), ::GetFocus()) << "after key " << step.key;
    }
    // Moving the focus selects nothing: the description pane is still blank.
    EXPECT_EQ(L"", std::wstring(CString(shell.Document()->m_strPluginID)));
    EXPECT_FALSE(::IsWindowVisible(DescriptionControl(shell, IDC_START_BUTTON)));
}

// In a list far longer than the view, whose rows far below have no window
// yet, the keys still reach every row: End the last, Down each in turn,
// Enter selects the focused one.
TEST_F(KeyboardTest, ListKeysReachEveryRowOfALongList)
{
    const int count = 150;
    for (int i = 1; i <= count; ++i)
    {
        const std::wstring id = L"p" + std::to_wstring(i);
        fakeplugins::AddPlugin(Plugin(id.c_str(), (L"Program " + std::to_wstring(i)).c_str()), id.c_str());
    }
    ShellHarness shell;
    StartShell(shell);
    ASSERT_EQ(PluginButton(shell, 0), ::GetFocus());
    ASSERT_EQ(nullptr, PluginButton(shell, count - 1)); // made only when the view comes near it

    Press(shell, VK_END);
    ASSERT_NE(nullptr, PluginButton(shell, count - 1));
    EXPECT_EQ(PluginButton(shell, count - 1), ::GetFocus());
    Press(shell, VK_RETURN);
    EXPECT_EQ(L"p" + std::to_wstring(count), std::wstring(CString(shell.Document()->m_strPluginID)));

    Press(shell, VK_HOME);
    EXPECT_EQ(PluginButton(shell, 0), ::GetFocus());
    CRect list;
    ::GetClientRect(Pane(shell, 0)->GetSafeHwnd(), &list);
    for (int row = 1; row < count; ++row)
    {
        Press(shell, VK_DOWN);
        HWND focus = ::GetFocus();
        ASSERT_EQ(PluginButton(shell, row), focus) << "row " << row;
        CRect button;
        ::GetWindowRect(focus, &button);
        ::MapWindowPoints(nullptr, Pane(shell, 0)->GetSafeHwnd(), reinterpret_cast<POINT*>(&button), 2);
        ASSERT_TRUE(button.top >= 0 && button.bottom <= list.bottom) << "row " << row << " is not in view";
    }
    Press(shell, VK_RETURN);
    EXPECT_EQ(L"p" + std::to_wstring(count), std::wstring(CString(shell.Document()->m_strPluginID)));
}

TEST_F(KeyboardTest, TheFocusedButtonShowsAFocusRectangle)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    HWND first = PluginButton(shell, 0);
    ASSERT_EQ(first, ::GetFocus());
    // The rectangle is drawn inside the face's edge.
    ExpectFocusRectangle(PaintedWithAndWithoutFocus(shell, first, VK_DOWN), 3);
}

namespace
{
// What Windows answers while focus cues are hidden (until the keyboard is used).
LRESULT CALLBACK CuesHidden(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_QUERYUISTATE)
        return UISF_HIDEFOCUS;
    return ::DefSubclassProc(window, message, wParam, lParam);
}
} // namespace

// A wizard row's radio button has no text to draw the focus round: it draws
// the focus rectangle round itself while focus cues are shown (Windows shows
// them once the keyboard is used), and none while they are hidden.
TEST_F(KeyboardTest, TheWizardRowWithTheFocusShowsAFocusRectangleWhileCuesAreShown)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    HWND page = StartTheLastPluginByKeys(shell);
    ASSERT_NE(nullptr, page);
    HWND row = ::GetDlgItem(page, IDC_REQ_RADIO_0 + 1);
    Press(shell, VK_DOWN);
    ASSERT_EQ(row, ::GetFocus());
    ASSERT_EQ(0, ::SendMessageW(row, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) << "cues shown after keys";
    // The rectangle is drawn round the button's edge.
    const FocusPictures pictures = PaintedWithAndWithoutFocus(shell, row, VK_TAB);
    ExpectFocusRectangle(pictures, 0);

    // With the cues hidden, the focused row looks as it does without the
    // focus. Wine shows focus cues always (WM_QUERYUISTATE answers 0 whatever
    // WM_UPDATEUISTATE set), so the button is told what Windows answers while
    // they are hidden.
    Press(shell, VK_TAB, kShift);
    ASSERT_EQ(row, ::GetFocus());
    ASSERT_TRUE(::SetWindowSubclass(row, CuesHidden, 0, 0));
    int width = 0;
    EXPECT_EQ(pictures.unfocused, PaintedPixels(row, &width)) << "no mark while cues are hidden";
    ::RemoveWindowSubclass(row, CuesHidden, 0);
    EXPECT_EQ(pictures.focused, PaintedPixels(row, &width)) << "the mark once they are shown";
}

TEST_F(KeyboardTest, EnterOrSpaceOnAButtonSelectsItsPluginAsAClickDoes)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    struct
    {
        UINT key;
        int button;
        const wchar_t* id;
        const wchar_t* name;
        const wchar_t* description;
    } cases[] = {
        {VK_RETURN, 2, L"charlie", L"Charlie Full Name", L"Charlie describes itself\nin two lines"},
        {VK_SPACE, 1, L"bravo", L"Bravo Full Name", L"Bravo only line"},
    };
    for (const auto& c : cases)
    {
        ::SetFocus(PluginButton(shell, c.button));
        Press(shell, c.key);
        EXPECT_EQ(c.id, std::wstring(CString(shell.Document()->m_strPluginID)));
        EXPECT_EQ(c.name, testsupport::WindowText(DescriptionControl(shell, IDC_PLUGIN_NAME)));
        EXPECT_EQ(c.description, testsupport::WindowText(DescriptionControl(shell, IDC_DESCRIPTION)));
        EXPECT_TRUE(::IsWindowVisible(DescriptionControl(shell, IDC_START_BUTTON)));
        EXPECT_EQ(PluginButton(shell, c.button), ::GetFocus()) << "the focus stays on the button";
        EXPECT_TRUE(IsOn(shell, RUNTIME_CLASS(CSplitterView)));
    }
}

TEST_F(KeyboardTest, TabMovesBetweenTheListAndStartAndBackToTheListsButton)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    // Before a selection the Start button is hidden: Tab keeps the focus in the list.
    Press(shell, VK_TAB);
    EXPECT_EQ(PluginButton(shell, 0), ::GetFocus());

    Press(shell, VK_DOWN);
    Press(shell, VK_RETURN);
    HWND start = DescriptionControl(shell, IDC_START_BUTTON);
    ASSERT_TRUE(::IsWindowVisible(start));
    struct
    {
        int modifiers;
        HWND expected;
    } steps[] = {
        {kNone, start},
        {kNone, PluginButton(shell, 1)}, // back to the button the list had
        {kShift, start},
        {kShift, PluginButton(shell, 1)},
    };
    for (const auto& step : steps)
    {
        Press(shell, VK_TAB, step.modifiers);
        EXPECT_EQ(step.expected, ::GetFocus());
    }
}

TEST_F(KeyboardTest, EnterOnStartStartsAPluginWithoutPrerequisites)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    Press(shell, VK_DOWN);
    Press(shell, VK_SPACE);
    Press(shell, VK_TAB);
    ASSERT_EQ(DescriptionControl(shell, IDC_START_BUTTON), ::GetFocus());
    Press(shell, VK_RETURN);
    shell.Pump();
    EXPECT_TRUE(IsOn(shell, RUNTIME_CLASS(CPluginView)));
    EXPECT_EQ(L"bravo", std::wstring(CString(fakeplugins::LastLoadedId())));
}

// ---- The whole walk --------------------------------------------------------------

TEST_F(KeyboardTest, KeyboardOnlyWalkThroughWizardAndPluginBackToTheChooser)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);

    // The third plug-in, its description, Start.
    Press(shell, VK_DOWN);
    Press(shell, VK_DOWN);
    Press(shell, VK_RETURN);
    EXPECT_EQ(L"Charlie Full Name", testsupport::WindowText(DescriptionControl(shell, IDC_PLUGIN_NAME)));
    Press(shell, VK_TAB);
    Press(shell, VK_RETURN);
    shell.Pump();
    ASSERT_TRUE(IsOn(shell, RUNTIME_CLASS(CPrereqView)));

    // The wizard opens on its first row (the last recommended plug-in);
    // Down picks the next row and Enter is Next.
    HWND page = CurrentPage(shell);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(::GetDlgItem(page, IDC_REQ_RADIO_0), ::GetFocus());
    Press(shell, VK_DOWN);
    EXPECT_EQ(::GetDlgItem(page, IDC_REQ_RADIO_0 + 1), ::GetFocus());
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageW(page, IDC_REQ_RADIO_0 + 1, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, ::SendDlgItemMessageW(page, IDC_REQ_RADIO_0, BM_GETCHECK, 0, 0));
    Press(shell, VK_RETURN);
    shell.Pump();
    ASSERT_TRUE(IsOn(shell, RUNTIME_CLASS(CPluginView)));
    EXPECT_EQ(L"alpha", std::wstring(CString(fakeplugins::LastLoadedId())));

    // The plug-in has the focus and its dialog keys: Tab to Done, Enter ends it.
    HWND plugin = shell.Document()->m_pPluginManager->GetLoadedPluginWindow();
    ASSERT_NE(nullptr, plugin);
    EXPECT_EQ(::GetDlgItem(plugin, kPluginEditId), ::GetFocus());
    Press(shell, VK_TAB);
    EXPECT_EQ(::GetDlgItem(plugin, IDOK), ::GetFocus());
    Press(shell, VK_RETURN);
    shell.Pump();
    EXPECT_FALSE(::IsWindow(plugin));

    // A fresh chooser, with the focus on its first button again.
    ASSERT_TRUE(IsOn(shell, RUNTIME_CLASS(CSplitterView)));
    EXPECT_EQ(PluginButton(shell, 0), ::GetFocus());
}

TEST_F(KeyboardTest, ThePluginsFocusedControlHasTheFocusAgainWhenTheProgramIsActiveAgain)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    // Alpha (the first button), Start.
    Press(shell, VK_RETURN);
    Press(shell, VK_TAB);
    Press(shell, VK_RETURN);
    shell.Pump();
    HWND plugin = shell.Document()->m_pPluginManager->GetLoadedPluginWindow();
    ASSERT_NE(nullptr, plugin);
    ASSERT_EQ(::GetDlgItem(plugin, kPluginEditId), ::GetFocus());
    Press(shell, VK_TAB);
    HWND done = ::GetDlgItem(plugin, IDOK);
    ASSERT_EQ(done, ::GetFocus());

    // Another window takes the activation, as a message box or another
    // program does, and gives it back.
    HWND other = ::CreateWindowExW(0, L"Static", L"Another window", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    ::SetForegroundWindow(other);
    ::SetActiveWindow(other);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetActiveWindow() == other; }));
    EXPECT_NE(done, ::GetFocus());
    ::SetForegroundWindow(shell.FrameHwnd());
    ::SetActiveWindow(shell.FrameHwnd());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetActiveWindow() == shell.FrameHwnd(); }));
    shell.Pump();
    EXPECT_EQ(done, ::GetFocus()) << "on Done, not on the plug-in's first control";
    ::DestroyWindow(other);
}

// ---- The wizard's own keys --------------------------------------------------------

TEST_F(KeyboardTest, EscInTheWizardReturnsToTheChooser)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    StartTheLastPluginByKeys(shell);
    ASSERT_TRUE(IsOn(shell, RUNTIME_CLASS(CPrereqView)));
    ASSERT_TRUE(::IsChild(Sheet(shell), ::GetFocus()));

    Press(shell, VK_ESCAPE);
    shell.Pump();
    EXPECT_TRUE(IsOn(shell, RUNTIME_CLASS(CSplitterView)));
    EXPECT_EQ(L"charlie", std::wstring(CString(shell.Document()->m_strPluginID)));
    EXPECT_EQ(0, fakeplugins::LoadPluginCalls());
    EXPECT_EQ(PluginButton(shell, 0), ::GetFocus());
}

TEST_F(KeyboardTest, TabAndAltMnemonicsWorkInsideTheWizard)
{
    // Recommendations and requirements: a wizard of two pages.
    AddRepairWithBothWizardPages();
    ShellHarness shell;
    StartShell(shell);
    StartTheLastPluginByKeys(shell);
    ASSERT_TRUE(IsOn(shell, RUNTIME_CLASS(CPrereqView)));
    HWND firstPage = CurrentPage(shell);
    ASSERT_NE(nullptr, firstPage);
    HWND row0 = ::GetDlgItem(firstPage, IDC_REQ_RADIO_0);
    ASSERT_EQ(row0, ::GetFocus());

    // Tab leaves the radio for another stop of the sheet; Shift+Tab comes back.
    Press(shell, VK_TAB);
    EXPECT_NE(row0, ::GetFocus());
    EXPECT_TRUE(::IsChild(Sheet(shell), ::GetFocus()));
    Press(shell, VK_TAB, kShift);
    EXPECT_EQ(row0, ::GetFocus());

    // Down picks Skip (the only other row); Alt+N is Next: the requirements page.
    Press(shell, VK_DOWN);
    EXPECT_EQ(::GetDlgItem(firstPage, IDC_REQ_RADIO_SKIP), ::GetFocus());
    Press(shell, 'N', kAlt);
    shell.Pump();
    HWND secondPage = CurrentPage(shell);
    ASSERT_NE(nullptr, secondPage);
    EXPECT_NE(firstPage, secondPage);
    EXPECT_EQ(L"Info", testsupport::WindowText(::GetDlgItem(secondPage, IDC_REQ_NAME_0)));

    // Alt+B is Back, to the recommendations page with its choice kept.
    ::SetFocus(::GetDlgItem(secondPage, IDC_REQ_RADIO_0));
    Press(shell, 'B', kAlt);
    shell.Pump();
    EXPECT_EQ(firstPage, CurrentPage(shell));
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageW(firstPage, IDC_REQ_RADIO_SKIP, BM_GETCHECK, 0, 0));
    EXPECT_TRUE(IsOn(shell, RUNTIME_CLASS(CPrereqView)));
}

// The texts with an access key of every visible control in the frame, at
// any depth: Alt and a letter must find one control in what is on screen.
std::vector<std::wstring> TextsOnScreen(HWND frame)
{
    std::vector<std::wstring> texts = testsupport::AccessKeyTexts(frame);
    ::EnumChildWindows(
        frame,
        [](HWND child, LPARAM param) -> BOOL {
            if (::IsWindowVisible(child))
            {
                auto* all = reinterpret_cast<std::vector<std::wstring>*>(param);
                const std::vector<std::wstring> own = testsupport::AccessKeyTexts(child);
                all->insert(all->end(), own.begin(), own.end());
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The windows the shell makes in code (the chooser's buttons, the
// description pane, the wizard's sheet and pages) give no two controls one
// access key, in any language. Only the shell's own texts are checked: the
// plug-ins' names come from their manifests, where an OEM may write any
// "&", so these plug-ins have names without one.
TEST_F(KeyboardTest, NoScreenOfTheShellGivesTwoControlsOneAccessKeyInAnyLanguage)
{
    AddRepairWithBothWizardPages();
    for (const testsupport::ShippedLanguage& language : testsupport::ShippedLanguages())
    {
        SCOPED_TRACE(language.tag);
        const std::string tag = language.tag;
        // The language the shell puts in force as it starts.
        fakeplugins::SetShellLanguage(CString(std::wstring(tag.begin(), tag.end()).c_str()));
        ShellHarness shell;
        StartShell(shell);
        // The chooser with the description pane of Repair, then the wizard's two pages.
        Press(shell, VK_END);
        Press(shell, VK_RETURN);
        const auto expectNoClash = [&](const char* screen) {
            const std::vector<std::wstring> texts = TextsOnScreen(shell.FrameHwnd());
            EXPECT_FALSE(texts.empty()) << screen;
            EXPECT_EQ(std::vector<std::string>(), testsupport::SharedAccessKeys(texts)) << screen;
        };
        expectNoClash("the chooser and the description pane");
        Press(shell, VK_TAB);
        Press(shell, VK_RETURN);
        shell.Pump();
        HWND firstPage = CurrentPage(shell);
        ASSERT_NE(nullptr, firstPage) << "the wizard is on screen";
        expectNoClash("the wizard's recommendations");
        // Down to Skip, Enter for Next: the requirements page.
        Press(shell, VK_DOWN);
        Press(shell, VK_RETURN);
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            HWND page = CurrentPage(shell);
            return page != nullptr && page != firstPage && ::IsWindowVisible(page) && !::IsWindowVisible(firstPage);
        }));
        expectNoClash("the wizard's requirements");
        Press(shell, VK_ESCAPE);
        shell.Pump();
    }
    fakeplugins::SetShellLanguage(L"en");
    AfxApplyLanguage(AfxDescribeLanguage(L"en"));
}

// ---- Screen readers -----------------------------------------------------------------

TEST_F(KeyboardTest, PluginButtonsAndTheDescriptionPaneHaveNamesAndRoles)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    const wchar_t* displayNames[] = {L"Alpha", L"Bravo", L"Charlie"};
    for (int i = 0; i < 3; ++i)
    {
        AccessibleInfo button = ReadWindow(PluginButton(shell, i));
        EXPECT_EQ(displayNames[i], button.name);
        EXPECT_EQ(ROLE_SYSTEM_PUSHBUTTON, button.role) << "button " << i;
    }

    Press(shell, VK_END);
    Press(shell, VK_RETURN);
    const std::vector<AccessibleInfo> pane = ReadChildren(Pane(shell, 1)->GetSafeHwnd());
    EXPECT_TRUE(HasChild(pane, L"Start", ROLE_SYSTEM_PUSHBUTTON));
    EXPECT_TRUE(HasChild(pane, L"Charlie Full Name", ROLE_SYSTEM_STATICTEXT));
    EXPECT_TRUE(HasChild(pane, L"Charlie describes itself\nin two lines", ROLE_SYSTEM_STATICTEXT));
    // The focused Start button read on its own, as a screen reader reads the
    // focus: the system's own object of a button, which names it by its text.
    Press(shell, VK_TAB);
    EXPECT_EQ(L"Start", ReadWindow(::GetFocus()).name);
}

TEST_F(KeyboardTest, WizardRowsAreNamedByPluginNameAndFirstDescriptionLine)
{
    AddThreePlugins();
    ShellHarness shell;
    StartShell(shell);
    HWND page = StartTheLastPluginByKeys(shell);
    ASSERT_NE(nullptr, page);

    struct
    {
        int radio;
        const wchar_t* name;
    } rows[] = {
        {IDC_REQ_RADIO_0, L"Bravo Full Name: Bravo only line"},
        {IDC_REQ_RADIO_0 + 1, L"Alpha Full Name: Alpha first line"},
        {IDC_REQ_RADIO_SKIP, L"Skip"},
    };
    for (const auto& row : rows)
    {
        AccessibleInfo radio = ReadWindow(::GetDlgItem(page, row.radio));
        EXPECT_EQ(row.name, radio.name);
        EXPECT_EQ(ROLE_SYSTEM_RADIOBUTTON, radio.role) << "radio " << row.radio;
    }
    // What a screen reader reads when Down moves to the next row.
    Press(shell, VK_DOWN);
    EXPECT_EQ(L"Alpha Full Name: Alpha first line", ReadWindow(::GetFocus()).name);
}
