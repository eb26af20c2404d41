// Every bundled tool used in the shell from the keyboard alone: each tool's
// own DLL, from the build's plug-in folder, is hosted in the plug-in view as
// the library hosts it, and keys go through the shell's message loop.
#include "tests/shell/ShellTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <set>

#include "BundledTools.h"
#include "contracts/PluginManager.h"
#include "document/PluginView.h"
#include "document/ShellDoc.h"
#include "res/resource.h"
#include "sdk/TessmoorPlugin.h"
#include "tests/keyboard/KeyPress.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/TempFolder.h"

using namespace shelltest;
using namespace keyboardtest;

namespace
{
bool g_toolRunning = false;
// The language the host names to the tools it creates.
const wchar_t* g_toolLanguage = L"en";
void WINAPI NoteRunning(void*, BOOL running)
{
    g_toolRunning = running != FALSE;
}
void WINAPI IgnoreText(void*, LPCWSTR)
{
}
void WINAPI IgnoreMessages(void*, const UINT*, UINT)
{
}
void WINAPI IgnoreRequest(void*)
{
}

std::vector<bundled::Tool> DllTools()
{
    std::vector<bundled::Tool> tools;
    for (const bundled::Tool& tool : bundled::kTools)
    {
        if (tool.library != nullptr)
            tools.push_back(tool);
    }
    return tools;
}

// The tool's DLL, loaded for the rest of the run, creates its window on the
// host view with a host whose services only note the running state.
HWND CreateBundledTool(HWND hwndHost, const CString& id)
{
    static std::wstring directory;
    static TessmoorHost host = {};
    for (const bundled::Tool& tool : DllTools())
    {
        if (id != tool.id)
            continue;
        directory = testsupport::ModuleFolder() + L"\\..\\plugins\\" + tool.id;
        HMODULE module =
            ::LoadLibraryExW((directory + L"\\" + tool.library).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        const auto create = reinterpret_cast<TessmoorCreatePluginWindowProc>(
            reinterpret_cast<void*>(::GetProcAddress(module, TESSMOOR_CREATE_PLUGIN_WINDOW_EXPORT)));
        host = {};
        host.cbSize = sizeof(host);
        host.apiVersion = TESSMOOR_API_VERSION;
        host.pluginDirectory = directory.c_str();
        host.SetRunning = NoteRunning;
        host.SetCaptionText = IgnoreText;
        host.SetForwardedMessages = IgnoreMessages;
        host.RequestReboot = IgnoreRequest;
        host.RequestShutdown = IgnoreRequest;
        host.language = g_toolLanguage;
        return create != nullptr ? create(hwndHost, &host) : nullptr;
    }
    return nullptr;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

bool IsPushButton(HWND control)
{
    const LONG type = ::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return ::lstrcmpiW(ClassOf(control).c_str(), L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool LooksDefault(HWND button)
{
    return (::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

std::vector<HWND> Children(HWND tool)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(tool, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The tool's own control that holds the focus (a combo box for its edit
// field); null when the focus is outside the tool.
HWND FocusedControl(HWND tool)
{
    for (HWND focus = ::GetFocus(); focus != nullptr; focus = ::GetParent(focus))
    {
        if (::GetParent(focus) == tool)
            return focus;
    }
    return nullptr;
}

HWND ChildWithText(HWND tool, const std::wstring& text)
{
    for (HWND child : Children(tool))
    {
        if (testsupport::WindowText(child) == text)
            return child;
    }
    return nullptr;
}

// The windows whose accessible name changed, as a screen reader hears it.
std::vector<HWND> g_renamed;
void CALLBACK NoteRename(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        g_renamed.push_back(hwnd);
}

class ToolKeyboardTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        g_toolRunning = false;
        g_toolLanguage = L"en";
        fakeplugins::SetWindowFactory(CreateBundledTool);
        for (const bundled::Tool& tool : DllTools())
            fakeplugins::AddPlugin(Plugin(tool.id, tool.buttonText), tool.buttonText);
    }

    void StartShell(ShellHarness& shell)
    {
        ASSERT_TRUE(shell.Start());
        ::SetForegroundWindow(shell.FrameHwnd());
        shell.Pump();
    }

    static HWND HostedTool(ShellHarness& shell)
    {
        CWnd* view = shell.CurrentView();
        if (view == nullptr || !view->IsKindOf(RUNTIME_CLASS(CPluginView)))
            return nullptr;
        return shell.Document()->m_pPluginManager->GetLoadedPluginWindow();
    }

    // From the chooser with the focus on the tool's button: Enter shows its
    // description, Tab goes to Start, Enter opens the tool. Returns the
    // tool's window once the focus is in it.
    static HWND OpenFromItsButton(ShellHarness& shell)
    {
        Press(shell, VK_RETURN);
        Press(shell, VK_TAB);
        EXPECT_EQ(::GetDlgItem(Pane(shell, 1)->GetSafeHwnd(), IDC_START_BUTTON), ::GetFocus());
        Press(shell, VK_RETURN);
        shell.Pump();
        HWND tool = HostedTool(shell);
        if (tool == nullptr || !testsupport::PumpUntil([&] { return FocusedControl(tool) != nullptr; }))
            return nullptr;
        return tool;
    }

    // Opens the tool at this index of the chooser: Home, Down to its button.
    static HWND Open(ShellHarness& shell, size_t index)
    {
        Press(shell, VK_HOME);
        for (size_t i = 0; i < index; ++i)
            Press(shell, VK_DOWN);
        EXPECT_EQ(PluginButton(shell, int(index)), ::GetFocus());
        return OpenFromItsButton(shell);
    }

    static size_t IndexOf(const wchar_t* id)
    {
        const std::vector<bundled::Tool> tools = DllTools();
        for (size_t i = 0; i < tools.size(); ++i)
        {
            if (std::wstring(tools[i].id) == id)
                return i;
        }
        ADD_FAILURE() << "no bundled tool " << testsupport::Utf8(id);
        return 0;
    }
};

// What the focused control shows: a push button with the focus is the one
// Enter presses and is drawn as the default, no other button is; a list
// with rows has a focused row.
void ExpectFocusMarks(HWND tool, HWND focused)
{
    int defaults = 0;
    for (HWND child : Children(tool))
    {
        if (IsPushButton(child) && LooksDefault(child))
            ++defaults;
    }
    EXPECT_LE(defaults, 1) << "one default button at most";
    if (IsPushButton(focused))
    {
        EXPECT_TRUE(LooksDefault(focused)) << "the focused button is the default";
    }
    if (ClassOf(focused) == WC_LISTVIEWW && ListView_GetItemCount(focused) > 0)
    {
        EXPECT_GE(ListView_GetNextItem(focused, -1, LVNI_FOCUSED), 0) << "a focused row";
    }
}
} // namespace

TEST_F(ToolKeyboardTest, EachToolOpensByKeysTabReachesEveryControlEscClosesItBackOnItsButton)
{
    ShellHarness shell;
    StartShell(shell);
    const std::vector<bundled::Tool> tools = DllTools();
    ASSERT_EQ(PluginButton(shell, 0), ::GetFocus());
    for (size_t index = 0; index < tools.size(); ++index)
    {
        SCOPED_TRACE(testsupport::Utf8(tools[index].id));
        // Down from the button of the tool used before: the next tool's.
        if (index > 0)
            Press(shell, VK_DOWN);
        ASSERT_EQ(PluginButton(shell, int(index)), ::GetFocus());
        HWND tool = OpenFromItsButton(shell);
        ASSERT_NE(nullptr, tool) << "the tool opened with the focus in it";
        ASSERT_TRUE(testsupport::PumpUntil([] { return !g_toolRunning; }));

        std::set<HWND> stops;
        for (HWND child : Children(tool))
        {
            if ((::GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(child) &&
                ::IsWindowEnabled(child))
                stops.insert(child);
        }
        ASSERT_FALSE(stops.empty());
        const HWND first = FocusedControl(tool);
        std::set<HWND> reached;
        for (size_t presses = 0; presses < stops.size(); ++presses)
        {
            HWND focused = FocusedControl(tool);
            ASSERT_NE(nullptr, focused) << "the focus stays in the tool";
            reached.insert(focused);
            ExpectFocusMarks(tool, focused);
            Press(shell, VK_TAB);
        }
        EXPECT_EQ(stops, reached) << "Tab reaches every control";
        EXPECT_EQ(first, FocusedControl(tool)) << "and comes round to the first";

        Press(shell, VK_ESCAPE);
        shell.Pump();
        EXPECT_FALSE(::IsWindow(tool)) << "Esc closes the idle tool";
        ASSERT_NE(nullptr, Pane(shell, 0)) << "back in the chooser";
        EXPECT_EQ(PluginButton(shell, int(index)), ::GetFocus()) << "on the button of the tool just used";
    }
}

TEST_F(ToolKeyboardTest, EnterPressesTheFocusedButtonAndTheFocusComesBackToItAfterTheQuestion)
{
    ShellHarness shell;
    StartShell(shell);
    HWND tool = Open(shell, IndexOf(L"restart-shutdown"));
    ASSERT_NE(nullptr, tool);
    struct
    {
        int tabs; // from the first control
        const wchar_t* button;
        const wchar_t* question;
    } cases[] = {
        {0, L"&Restart", L"Restart this computer now? Open programs are asked to close first: save your work in them."},
        {1, L"&Shut Down",
         L"Shut down this computer now? Open programs are asked to close first: save your work in them."},
    };
    const HWND first = FocusedControl(tool);
    for (const auto& c : cases)
    {
        ::SetFocus(first);
        for (int i = 0; i < c.tabs; ++i)
            Press(shell, VK_TAB);
        HWND button = ChildWithText(tool, c.button);
        ASSERT_EQ(button, ::GetFocus());
        testsupport::MessageBoxCatcher no(IDNO);
        Press(shell, VK_RETURN);
        ASSERT_EQ(1u, no.Boxes().size()) << testsupport::Utf8(c.button);
        EXPECT_EQ(c.question, no.Boxes()[0].text);
        shell.Pump();
        EXPECT_EQ(button, ::GetFocus()) << "back on " << testsupport::Utf8(c.button);
        EXPECT_TRUE(::IsWindow(tool));
    }
}

TEST_F(ToolKeyboardTest, EnterInLoadDriversPathFieldAddsTheTypedPath)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"storage.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\n"));
    ShellHarness shell;
    StartShell(shell);
    HWND tool = Open(shell, IndexOf(L"load-driver"));
    ASSERT_NE(nullptr, tool);
    HWND path = nullptr;
    HWND list = nullptr;
    for (HWND child : Children(tool))
    {
        if (path == nullptr && ClassOf(child) == L"Edit")
            path = child;
        if (ClassOf(child) == WC_LISTVIEWW)
            list = child;
    }
    ASSERT_NE(nullptr, path);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(path, ::GetFocus()) << "the tool opens on its path field";
    EXPECT_TRUE(LooksDefault(ChildWithText(tool, L"&Add"))) << "Add is the default while the field has the focus";

    ::SetWindowTextW(path, folder.Sub(L"storage.inf").c_str());
    testsupport::MessageBoxCatcher anyBox(IDOK);
    g_renamed.clear();
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, NoteRename,
                                           ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    Press(shell, VK_RETURN);
    EXPECT_EQ(0u, anyBox.Boxes().size());
    ASSERT_EQ(1, ListView_GetItemCount(list));
    // The status line says so, and a screen reader is told.
    HWND status = ChildWithText(tool, L"1 driver files are in the list.");
    ASSERT_NE(nullptr, status);
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return std::find(g_renamed.begin(), g_renamed.end(), status) != g_renamed.end(); }));
    ::UnhookWinEvent(hook);
    wchar_t listed[MAX_PATH] = {};
    ListView_GetItemText(list, 0, 0, listed, MAX_PATH);
    EXPECT_EQ(folder.Sub(L"storage.inf"), listed);
    EXPECT_EQ(path, ::GetFocus());

    // Alt+D is the list's access key: the list takes the focus on its row.
    Press(shell, 'D', kAlt);
    ASSERT_EQ(list, ::GetFocus());
    EXPECT_EQ(0, ListView_GetNextItem(list, -1, LVNI_FOCUSED));
}

// Alt and Close's access key closes each idle tool, as Esc does, and the
// chooser has the focus on the tool's button again.
TEST_F(ToolKeyboardTest, AltAndTheCloseKeyClosesEachIdleTool)
{
    const struct
    {
        const wchar_t* language;
        const wchar_t* close; // Close as it reads there
    } languages[] = {{L"en", L"Close"}, {L"de", L"Schließen"}};
    ShellHarness shell;
    StartShell(shell);
    const std::vector<bundled::Tool> tools = DllTools();
    for (const auto& language : languages)
    {
        g_toolLanguage = language.language;
        for (size_t index = 0; index < tools.size(); ++index)
        {
            SCOPED_TRACE(testsupport::Utf8(std::wstring(tools[index].id) + L" " + language.language));
            HWND tool = Open(shell, index);
            ASSERT_NE(nullptr, tool);
            ASSERT_TRUE(testsupport::PumpUntil([] { return !g_toolRunning; }));
            HWND close = testsupport::ChildShowing(tool, language.close);
            ASSERT_NE(nullptr, close);
            const wchar_t key = testsupport::AccessKey(testsupport::WindowText(close));
            ASSERT_TRUE(key >= L'A' && key <= L'Z') << "Close has a letter for its access key";
            Press(shell, key, kAlt);
            shell.Pump();
            EXPECT_FALSE(::IsWindow(tool)) << "Alt+" << char(key) << " closes the tool";
            ASSERT_NE(nullptr, Pane(shell, 0)) << "back in the chooser";
            EXPECT_EQ(PluginButton(shell, int(index)), ::GetFocus()) << "on the button of the tool just used";
        }
    }
}
