// Every bundled tool used in the shell from the keyboard alone: each tool's
// own DLL, from the build's plug-in folder, is hosted in the plug-in view as
// the library hosts it, and keys go through the shell's message loop.
#include "tests/shell/ShellTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

#include "BundledTools.h"
#include "contracts/PluginManager.h"
#include "document/PluginView.h"
#include "document/ShellDoc.h"
#include "plugins/boot-repair/BootRepairWindow.h"
#include "res/resource.h"
#include "sdk/TessmoorPlugin.h"
#include "tests/keyboard/KeyPress.h"
#include "tests/support/AccessKeys.h"
#include "tests/plugins/DocumentedExitCodes.h"
#include "tests/plugins/FakeBootMachine.h"
#include "tests/plugins/FakeFirmwareStore.h"
#include "tests/plugins/ImportPatch.h"
#include "tests/plugins/StandInSystemFolder.h"
#include "tests/plugins/WindowsPeMarker.h"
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

std::wstring ToolDirectory(const bundled::Tool& tool)
{
    return testsupport::ModuleFolder() + L"\\..\\plugins\\" + tool.id;
}

// The tool's DLL, loaded for the rest of the run (null for a tool that is a program).
HMODULE ToolModule(const std::wstring& id)
{
    for (const bundled::Tool& tool : DllTools())
    {
        if (id == tool.id)
            return ::LoadLibraryExW((ToolDirectory(tool) + L"\\" + tool.library).c_str(), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return nullptr;
}

// A tool made on a machine Wine cannot make, in place of its DLL's window:
// the tool's own source with stand-ins, as the tool's own tests make it.
using MakeOnStandIns = HWND (*)(HWND hwndHost, const TessmoorHost* host);
const wchar_t* g_standInTool = nullptr; // the id of the tool it stands for
MakeOnStandIns g_makeOnStandIns = nullptr;

// The tool's DLL creates its window on the host view with a host whose
// services only note the running state.
HWND CreateBundledTool(HWND hwndHost, const CString& id)
{
    static std::wstring directory;
    static TessmoorHost host = {};
    for (const bundled::Tool& tool : DllTools())
    {
        if (id != tool.id)
            continue;
        directory = ToolDirectory(tool);
        const auto create = reinterpret_cast<TessmoorCreatePluginWindowProc>(
            reinterpret_cast<void*>(::GetProcAddress(ToolModule(tool.id), TESSMOOR_CREATE_PLUGIN_WINDOW_EXPORT)));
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
        if (g_standInTool != nullptr && id == g_standInTool)
            return g_makeOnStandIns(hwndHost, &host);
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
        EXPECT_FALSE(ClassOf(first) == WC_LISTVIEWW && ListView_GetItemCount(first) == 0)
            << "the first focus is not on a list without rows, which cannot show it";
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

namespace
{
// A button by its text as read, whichever letter its access key is.
HWND ButtonCalled(HWND tool, const std::wstring& name)
{
    for (HWND child : Children(tool))
    {
        if (IsPushButton(child) && testsupport::WithoutAccessKey(testsupport::WindowText(child)) == name)
            return child;
    }
    return nullptr;
}

bool ShowsText(HWND tool, const std::wstring& part)
{
    for (HWND child : Children(tool))
    {
        if (testsupport::WindowText(child).find(part) != std::wstring::npos)
            return true;
    }
    return false;
}

// The system folder a tool's DLL finds in place of Windows' own, holding the
// stand-ins for the programs it runs.
std::wstring g_systemFolder;
UINT WINAPI StandInSystemDirectory(LPWSTR buffer, UINT size)
{
    const UINT length = UINT(g_systemFolder.size());
    if (buffer == nullptr || size <= length)
        return length + 1;
    ::lstrcpynW(buffer, g_systemFolder.c_str(), int(size));
    return length;
}

// A disk that answers the copy only when the test lets it: a read on any
// thread but the test's waits while the gate is shut, so that a backup is
// still under way when its Cancel is pressed.
HANDLE g_readGate = nullptr; // a manual-reset event, set while open
DWORD g_testThread = 0;
std::atomic<bool> g_readWaiting{false};
BOOL WINAPI GatedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (::GetCurrentThreadId() != g_testThread && ::WaitForSingleObject(g_readGate, 0) == WAIT_TIMEOUT)
    {
        g_readWaiting = true;
        ::WaitForSingleObject(g_readGate, 60000); // a bound for a test that failed on the way
    }
    return ::ReadFile(file, buffer, size, read, overlapped);
}

// Boot Repair on a GPT disk whose EFI system partition has no letter, under
// UEFI, with a boot configuration store to back up; bcdboot.exe is the
// stand-in of the system folder.
HWND CreateBootRepairOnStandIns(HWND hwndHost, const TessmoorHost* host)
{
    auto volumes = std::make_unique<plugintest::FakeBootVolumes>();
    volumes->files = {L"Z:\\EFI\\Microsoft\\Boot\\BCD"};
    auto firmware = std::make_unique<plugintest::FakeFirmwareStore>();
    firmware->firmware = tessmoor::FirmwareKind::Uefi;
    return tessmoor::PluginWindow::Create(std::make_unique<tessmoor::BootRepairWindow>(
                                              host, g_systemFolder,
                                              std::make_unique<plugintest::FakeStorageSource>(plugintest::GptWithEsp()),
                                              std::move(volumes), std::move(firmware)),
                                          hwndHost);
}

struct KeyStroke
{
    UINT key;
    int modifiers;
};

// What a tool's running state needs to be reached and left by keys.
struct RunningCase
{
    const wchar_t* id;
    const wchar_t* program;        // the stand-in that keeps it running; null for the backup's gated reads
    bool windowsPE;                // the prefix marked as Windows PE: the tool works as it does there
    std::vector<KeyStroke> start;  // from where the tool opens, its fields filled
    bool asksFirst;                // answered with Yes's access key
    const wchar_t* stop;           // the button that stops, as read
    UINT stopAccessKey;            // with Alt
    const wchar_t* stopped;        // part of what the tool says once stopped
    std::vector<KeyStroke> again;  // from where the focus is after the stop: the work starts again
    MakeOnStandIns makeOnStandIns; // null: the tool's DLL on this machine
};

// Load Driver installs into the installed Windows with pnputil, and loads
// into Windows PE with drvload: Enter adds the typed .inf, then the access
// key of Install or Load starts the run.
RunningCase LoadDriverRun(const wchar_t* program, bool windowsPE, UINT startAccessKey)
{
    return {L"load-driver",
            program,
            windowsPE,
            {{VK_RETURN, kNone}, {startAccessKey, kAlt}},
            true,
            L"Stop",
            'S',
            L"Stopped:",
            {{VK_RETURN, kNone}},
            nullptr};
}

const RunningCase kRunningCases[] = {
    LoadDriverRun(L"pnputil.exe", false, 'I'),
    LoadDriverRun(L"drvload.exe", true, 'L'),
    {L"backup-files",
     nullptr,
     false,
     {{'S', kAlt}},
     false,
     L"Cancel",
     'C',
     L"The backup was cancelled",
     {{VK_RETURN, kNone}},
     nullptr},
    {L"boot-repair",
     L"bcdboot.exe",
     false,
     {{VK_RETURN, kNone}},
     true,
     L"Stop",
     'T',
     L"bcdboot was stopped before it finished",
     {{'R', kAlt}},
     CreateBootRepairOnStandIns},
    {L"check-disk",
     L"chkdsk.exe",
     false,
     {{VK_RETURN, kNone}},
     false,
     L"Stop",
     'T',
     L"was stopped",
     {{VK_RETURN, kNone}},
     nullptr},
    {L"network",
     L"wpeutil.exe",
     true,
     {{'S', kAlt}},
     true,
     L"Stop",
     'T',
     L"wpeutil was stopped",
     {{VK_TAB, kNone}, {VK_RETURN, kNone}},
     nullptr},
};
} // namespace

TEST_F(ToolKeyboardTest, TheRunningWorkIsStoppedByKeysAndTheToolStillWorksByKeys)
{
    plugintest::StandInSystemFolder place;
    g_systemFolder = place.Path();
    testsupport::TempFolder files;
    ASSERT_TRUE(files.WriteFile(L"storage.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\n"));
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"})
        ASSERT_TRUE(files.WriteFile(std::wstring(L"source\\") + name, "contents"));
    testsupport::MakeFolders(files.Sub(L"usb"));
    g_readGate = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    g_testThread = ::GetCurrentThreadId();

    ShellHarness shell;
    StartShell(shell);
    for (const RunningCase& c : kRunningCases)
    {
        SCOPED_TRACE(testsupport::Utf8(c.id));
        std::unique_ptr<plugintest::WindowsPeMarker> windowsPE;
        if (c.windowsPE)
        {
            windowsPE = std::make_unique<plugintest::WindowsPeMarker>();
            ASSERT_TRUE(windowsPE->Placed());
        }
        if (c.program != nullptr)
        {
            place.Place(c.program, "working...\r\n", 0);
            place.Hold(c.program);
        }
        HMODULE module = ToolModule(c.id);
        plugintest::ImportPatch systemFolder(module, "KERNEL32.dll", "GetSystemDirectoryW",
                                             reinterpret_cast<void*>(StandInSystemDirectory));
        std::unique_ptr<plugintest::ImportPatch> reads;
        if (c.program == nullptr)
            reads = std::make_unique<plugintest::ImportPatch>(module, "KERNEL32.dll", "ReadFile",
                                                              reinterpret_cast<void*>(GatedReadFile));
        g_standInTool = c.makeOnStandIns != nullptr ? c.id : nullptr;
        g_makeOnStandIns = c.makeOnStandIns;
        HWND tool = Open(shell, IndexOf(c.id));
        g_standInTool = nullptr;
        ASSERT_NE(nullptr, tool);
        // The empty fields filled as typing would fill them: the driver's or
        // the source's path, and the backup's destination.
        const std::wstring path =
            std::wstring(c.id) == L"load-driver" ? files.Sub(L"storage.inf") : files.Sub(L"source");
        for (HWND child : Children(tool))
        {
            const LONG style = ::GetWindowLongW(child, GWL_STYLE);
            if (ClassOf(child) == L"Edit" && ::GetWindowTextLengthW(child) == 0 && !(style & ES_READONLY))
                ::SetWindowTextW(child, path.c_str());
            if (ClassOf(child) == L"ComboBox" && (style & 3) == CBS_DROPDOWN)
                ::SetWindowTextW(child, files.Sub(L"usb").c_str());
        }
        HWND stop = ButtonCalled(tool, c.stop);
        ASSERT_NE(nullptr, stop);

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round == 0 ? "started as the tool opened, stopped by Space"
                                    : "started again by the default button, stopped by its access key");
            ::ResetEvent(g_readGate);
            g_readWaiting = false;
            {
                testsupport::MessageBoxCatcher answer(testsupport::MessageBoxCatcher::AnswerKey{'Y'});
                for (const KeyStroke& stroke : round == 0 ? c.start : c.again)
                    Press(shell, stroke.key, stroke.modifiers);
                EXPECT_EQ(c.asksFirst ? 1u : 0u, answer.Boxes().size()) << "the tool asks first";
            }
            ASSERT_TRUE(testsupport::PumpUntil([&] {
                const bool underWay =
                    c.program != nullptr ? place.Calls(c.program).size() == size_t(round) + 1 : g_readWaiting.load();
                return g_toolRunning && underWay;
            })) << "the work runs";
            EXPECT_TRUE(::IsWindowEnabled(stop));
            EXPECT_EQ(stop, ::GetFocus()) << testsupport::Utf8(c.stop) << " has the focus while the work runs";
            if (round == 0)
                Press(shell, VK_SPACE);
            else
                Press(shell, c.stopAccessKey, kAlt);
            ::SetEvent(g_readGate);
            ASSERT_TRUE(testsupport::PumpUntil([&] { return !g_toolRunning && ShowsText(tool, c.stopped); }))
                << "the tool says it stopped";

            const HWND after = FocusedControl(tool);
            ASSERT_NE(nullptr, after) << "the focus is in the tool";
            EXPECT_TRUE(::IsWindowEnabled(after));
            Press(shell, VK_TAB);
            EXPECT_NE(after, FocusedControl(tool)) << "Tab moves";
            EXPECT_NE(nullptr, FocusedControl(tool));
            Press(shell, VK_TAB, kShift);
            EXPECT_EQ(after, FocusedControl(tool)) << "and Shift+Tab back";
        }

        Press(shell, VK_ESCAPE);
        shell.Pump();
        EXPECT_FALSE(::IsWindow(tool)) << "Esc closes the tool once the work has stopped";
        EXPECT_EQ(PluginButton(shell, int(IndexOf(c.id))), ::GetFocus()) << "on the button of the tool just used";
    }
    ::CloseHandle(g_readGate);
}
