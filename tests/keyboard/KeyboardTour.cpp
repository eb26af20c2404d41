// Walks the shipped folder from the keyboard alone and saves a picture after
// each key, so that the focus can be followed from screen to screen: down the
// program list to Check Disk, its description, Start, a row of each
// wizard page, Next, the hosted plug-in's Close button, and the chooser again.
// Keys are posted to the window that has the focus in Tessmoor's thread, so
// they pass through its message loop as typed keys do. tools/run converts the
// pictures to PNG.
//
// Usage: TessmoorKeyboardTour <dist folder> <output folder>
#include <cstdio>
#include <functional>
#include <string>

#include "BundledTools.h"
#include "res/resource.h"
#include "tests/e2e/ShellProcess.h"
#include "tests/e2e/Tour.h"
#include "tests/support/AccessKeys.h"

namespace
{
constexpr int kFirstPluginButton = IDC_PLUGIN_BUTTON_BASE + 1;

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
void Picture(e2e::Tour& tour, HWND mainWindow, const wchar_t* name)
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

bool Shows(HWND mainWindow, const std::wstring& text)
{
    return testsupport::PumpUntil([&] { return testsupport::ChildShowing(mainWindow, text, e2e::TextOf) != nullptr; },
                                  10000);
}

// One key, a wait for what it should lead to, one picture.
bool KeyStep(e2e::Tour& tour, HWND mainWindow, UINT virtualKey, const std::function<bool()>& reached,
             const wchar_t* name)
{
    Key(mainWindow, virtualKey);
    const bool ok = tour.Step(reached(), name);
    Picture(tour, mainWindow, name);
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

    // Down the bundled order to Check Disk, which recommends Back Up Files and
    // requires System Information; a picture after the first key and the last.
    tour.Step(FocusIdIs(main, kFirstPluginButton), L"the focus on the first button");
    Picture(tour, main, L"chooser-first-button");
    bool ok = true;
    for (size_t index = 1; ok && index < sizeof(bundled::kTools) / sizeof(bundled::kTools[0]); ++index)
    {
        const std::wstring text = bundled::kTools[index].buttonText;
        const bool checkDisk = std::wstring(bundled::kTools[index].id) == L"check-disk";
        if (index == 1 || checkDisk)
        {
            ok = KeyStep(
                tour, main, VK_DOWN, [&] { return FocusTextIs(main, text); }, checkDisk ? L"down-check-disk" : L"down");
        }
        else
        {
            Key(main, VK_DOWN);
            ok = tour.Step(FocusTextIs(main, text), text.c_str());
        }
        if (checkDisk)
            break;
    }
    ok = ok && KeyStep(
                   tour, main, VK_RETURN,
                   [&] {
                       return testsupport::PumpUntil(
                           [&] { return e2e::TextOf(e2e::FindControl(main, IDC_PLUGIN_NAME)) == L"Check Disk"; });
                   },
                   L"enter-description");
    ok = ok && KeyStep(
                   tour, main, VK_TAB, [&] { return FocusTextIs(main, L"Start"); }, L"tab-start");
    ok = ok && KeyStep(
                   tour, main, VK_RETURN, [&] { return Shows(main, L"Try the following first:"); }, L"enter-wizard");
    ok = ok && KeyStep(
                   tour, main, VK_DOWN, [&] { return FocusIdIs(main, IDC_REQ_RADIO_SKIP); }, L"down-skip");
    ok = ok && KeyStep(
                   tour, main, VK_RETURN, [&] { return Shows(main, L"You must do the following:"); },
                   L"enter-next-requirements");
    ok = ok && KeyStep(
                   tour, main, VK_RETURN, [&] { return Shows(main, L"Close"); }, L"enter-next-plugin");
    // Tab round the plug-in's controls to its Close button.
    for (int presses = 0; ok && presses < 12 && testsupport::WithoutAccessKey(e2e::TextOf(FocusOf(main))) != L"Close";
         ++presses)
    {
        const HWND before = FocusOf(main);
        Key(main, VK_TAB);
        testsupport::PumpUntil([&] { return FocusOf(main) != before; }, 3000);
    }
    ok = ok && tour.Step(testsupport::WithoutAccessKey(e2e::TextOf(FocusOf(main))) == L"Close",
                         L"tab to the plug-in's Close button");
    if (ok)
        Picture(tour, main, L"tab-close");
    ok = ok && KeyStep(
                   tour, main, VK_SPACE, [&] { return FocusIdIs(main, kFirstPluginButton); }, L"space-back-in-chooser");

    shell.Close();
    return tour.ExitCode();
}
