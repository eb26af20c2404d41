// Walks the shipped folder from the keyboard alone and saves a picture after
// each key, so that the focus can be followed from screen to screen: down the
// program list to each bundled tool in turn, its description, Start, the
// prerequisites wizard where the tool has one (its skip row, Next), Tab round
// every control of the tool, Esc, and the chooser again on that tool's button.
// Keys are posted to the window that has the focus in Tessmoor's thread, so
// they pass through its message loop as typed keys do. tools/run converts the
// pictures to PNG.
//
// Usage: TessmoorKeyboardTour <dist folder> <output folder>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BundledTools.h"
#include "framework/FrameworkIds.h"
#include "res/resource.h"
#include "tests/e2e/ShellProcess.h"
#include "tests/e2e/Tour.h"

namespace
{
constexpr int kFirstPluginButton = IDC_PLUGIN_BUTTON_BASE + 1;
// More Tab presses than any tool has controls: a round that does not come
// back to its first control within them is a failed step.
constexpr int kMostTabStops = 30;

int g_pictures = 0;

HWND FocusOf(HWND mainWindow)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(mainWindow, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

void Key(HWND mainWindow, UINT virtualKey)
{
    HWND target = FocusOf(mainWindow);
    if (target == nullptr)
        target = mainWindow;
    const LPARAM scan = LPARAM(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | scan);
    ::PostMessageW(target, WM_KEYUP, virtualKey, 1 | scan | (1u << 30) | (1u << 31));
}

// keyboard-NN-name.bmp, numbered in the order taken.
void Picture(e2e::Tour& tour, HWND mainWindow, const std::wstring& name)
{
    wchar_t number[8];
    swprintf(number, 8, L"%02d", ++g_pictures);
    tour.Picture(mainWindow, std::wstring(L"keyboard-") + number + L"-" + name);
}

bool FocusTextIs(HWND mainWindow, const std::wstring& text)
{
    return testsupport::PumpUntil([&] { return e2e::TextOf(FocusOf(mainWindow)) == text; });
}

bool FocusIdIs(HWND mainWindow, int id)
{
    return testsupport::PumpUntil([&] { return ::GetDlgCtrlID(FocusOf(mainWindow)) == id; });
}

struct ControlSearch
{
    int id;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND child, LPARAM lParam)
{
    auto* search = reinterpret_cast<ControlSearch*>(lParam);
    if (::GetDlgCtrlID(child) != search->id || !::IsWindowVisible(child))
        return TRUE;
    search->found = child;
    return FALSE;
}

// The control with this id on the screen: the wizard keeps its hidden pages.
HWND VisibleControl(HWND mainWindow, int id)
{
    ControlSearch search = {id, nullptr};
    ::EnumChildWindows(mainWindow, FindVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool InWizard(HWND mainWindow)
{
    return VisibleControl(mainWindow, ID_WIZNEXT) != nullptr || VisibleControl(mainWindow, ID_WIZFINISH) != nullptr;
}

bool InChooser(HWND mainWindow)
{
    return VisibleControl(mainWindow, kFirstPluginButton) != nullptr;
}

// A hosted tool with the focus in it: neither the chooser nor the wizard.
bool InTool(HWND mainWindow)
{
    const HWND focus = FocusOf(mainWindow);
    return focus != nullptr && focus != mainWindow && !InChooser(mainWindow) && !InWizard(mainWindow);
}

// One key, a wait for what it should lead to, one picture.
bool KeyStep(e2e::Tour& tour, HWND mainWindow, UINT virtualKey, const std::function<bool()>& reached,
             const std::wstring& name)
{
    Key(mainWindow, virtualKey);
    const bool ok = tour.Step(reached(), name.c_str());
    Picture(tour, mainWindow, name);
    return ok;
}

// Each page of the wizard: Down to its skip row where it offers one, then
// Enter for Next, until the tool is hosted.
bool ThroughTheWizard(e2e::Tour& tour, HWND main, const std::wstring& name)
{
    bool ok = true;
    for (int page = 1; ok && InWizard(main); ++page)
    {
        const std::wstring pageName = name + L"-wizard-page-" + std::to_wstring(page);
        HWND skip = VisibleControl(main, IDC_REQ_RADIO_SKIP);
        if (skip != nullptr && ::IsWindowEnabled(skip))
        {
            for (int presses = 0; presses < 5 && FocusOf(main) != skip; ++presses)
            {
                const HWND before = FocusOf(main);
                Key(main, VK_DOWN);
                testsupport::PumpUntil([&] { return FocusOf(main) != before; }, 3000);
            }
            ok = tour.Step(FocusOf(main) == skip, (pageName + L": Down to the skip row").c_str());
            Picture(tour, main, pageName + L"-down-skip");
        }
        const HWND pageControl = skip;
        ok = ok && KeyStep(
                       tour, main, VK_RETURN,
                       [&] {
                           return testsupport::PumpUntil([&] {
                               return InTool(main) ||
                                      (InWizard(main) && VisibleControl(main, IDC_REQ_RADIO_SKIP) != pageControl);
                           });
                       },
                       pageName + L"-enter-next");
    }
    return ok;
}

// Tab round every control of the hosted tool, a picture at each, until the
// focus is back on the control it opened on.
bool TabRound(e2e::Tour& tour, HWND main, const std::wstring& name)
{
    const HWND first = FocusOf(main);
    for (int presses = 1; presses <= kMostTabStops; ++presses)
    {
        const HWND before = FocusOf(main);
        Key(main, VK_TAB);
        if (!tour.Step(testsupport::PumpUntil([&] { return FocusOf(main) != before; }, 3000),
                       (name + L": Tab moves the focus").c_str()))
            return false;
        if (FocusOf(main) == first)
            return true;
        Picture(tour, main, name + L"-tab-" + std::to_wstring(presses));
    }
    return tour.Step(false, (name + L": Tab comes round to the first control").c_str());
}

// Command Prompt runs cmd.exe, which reads the standard input the tour's
// driver holds: no key of the tour reaches it, so the tour ends it as the
// user's "exit" would.
bool EndCommandPrompt(e2e::Tour& tour, e2e::ShellProcess& shell)
{
    std::vector<DWORD> prompts;
    const bool started = testsupport::PumpUntil([&] {
        prompts = e2e::ChildProcessesNamed(shell.ProcessId(), L"cmd.exe");
        return !prompts.empty();
    });
    if (!tour.Step(started, L"command-prompt: cmd.exe runs"))
        return false;
    Picture(tour, shell.MainWindow(), L"command-prompt-running");
    for (DWORD id : prompts)
    {
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process == nullptr)
            continue;
        ::TerminateProcess(process, 0);
        ::WaitForSingleObject(process, 5000);
        ::CloseHandle(process);
    }
    return true;
}

// From the tool's button in the chooser: its description, Start, the wizard
// if any, the tool's controls, and back on its button.
bool VisitTool(e2e::Tour& tour, e2e::ShellProcess& shell, const bundled::Tool& tool)
{
    const HWND main = shell.MainWindow();
    const std::wstring name = tool.id;
    bool ok = KeyStep(
        tour, main, VK_RETURN,
        [&] {
            return testsupport::PumpUntil([&] { return !e2e::TextOf(VisibleControl(main, IDC_PLUGIN_NAME)).empty(); });
        },
        name + L"-enter-description");
    ok = ok && KeyStep(
                   tour, main, VK_TAB, [&] { return FocusIdIs(main, IDC_START_BUTTON); }, name + L"-tab-start");
    if (!ok)
        return false;
    if (tool.library == nullptr)
    {
        Key(main, VK_RETURN);
        ok = EndCommandPrompt(tour, shell);
    }
    else
    {
        ok = KeyStep(
            tour, main, VK_RETURN,
            [&] { return testsupport::PumpUntil([&] { return InWizard(main) || InTool(main); }); },
            name + L"-enter-start");
        ok = ok && ThroughTheWizard(tour, main, name);
        ok = ok && tour.Step(testsupport::PumpUntil([&] { return InTool(main); }), (name + L": hosted").c_str());
        ok = ok && TabRound(tour, main, name);
        if (ok)
            Key(main, VK_ESCAPE);
    }
    ok = ok && tour.Step(FocusTextIs(main, tool.buttonText), (name + L": back on its button").c_str());
    if (ok)
        Picture(tour, main, name + L"-back-on-its-button");
    return ok;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        fwprintf(stderr, L"usage: TessmoorKeyboardTour <dist folder> <output folder>\n");
        return 2;
    }
    const std::wstring dist = argv[1];
    const std::wstring output = argv[2];

    e2e::Tour tour(output, L"keyboard tour");
    e2e::ShellProcess shell;
    HWND main = tour.Start(shell, dist);
    if (!main)
        return 1;
    ::SetForegroundWindow(main);

    tour.Step(FocusIdIs(main, kFirstPluginButton), L"the focus on the first button");
    Picture(tour, main, L"chooser-first-button");
    bool ok = true;
    for (size_t index = 0; ok && index < sizeof(bundled::kTools) / sizeof(bundled::kTools[0]); ++index)
    {
        const bundled::Tool& tool = bundled::kTools[index];
        if (index > 0)
        {
            ok = KeyStep(
                tour, main, VK_DOWN, [&] { return FocusTextIs(main, tool.buttonText); },
                std::wstring(L"down-") + tool.id);
        }
        ok = ok && VisitTool(tour, shell, tool);
    }

    shell.Close();
    return tour.ExitCode();
}
