// Walks the shipped folder from the keyboard alone and saves a picture after
// each key, so that the focus can be followed from screen to screen: down the
// program list to the third plug-in, its description, Start, a row of each
// wizard page, Next, the hosted plug-in's Close button, and the chooser again.
// Keys are posted to the window that has the focus in Tessmoor's thread, so
// they pass through its message loop as typed keys do. tools/run converts the
// pictures to PNG.
//
// Usage: TessmoorKeyboardTour <dist folder> <output folder>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/e2e/ShellProcess.h"

namespace
{
constexpr int kFirstPluginButton = 2001;
constexpr int kPluginName = 1107;
constexpr int kSkipRadio = 1504;

int g_failures = 0;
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

bool Step(bool ok, const wchar_t* what)
{
    if (!ok)
    {
        fwprintf(stderr, L"keyboard tour step failed: %ls\n", what);
        ++g_failures;
    }
    return ok;
}

void Picture(HWND mainWindow, const std::wstring& folder, const wchar_t* name)
{
    Sleep(500); // let the screen settle and paint
    wchar_t number[8];
    swprintf(number, 8, L"%02d", ++g_pictures);
    const std::wstring path = folder + L"\\keyboard-" + number + L"-" + name + L".bmp";
    if (e2e::SaveWindowPicture(mainWindow, path))
        wprintf(L"%ls\n", path.c_str());
    else
        Step(false, L"saving a picture");
}

bool FocusTextIs(HWND mainWindow, const std::wstring& text)
{
    return e2e::WaitUntil([&] { return e2e::TextOf(FocusOf(mainWindow)) == text; });
}

bool FocusIdIs(HWND mainWindow, int id)
{
    return e2e::WaitUntil([&] { return ::GetDlgCtrlID(FocusOf(mainWindow)) == id; });
}

bool Shows(HWND mainWindow, const std::wstring& text)
{
    return e2e::WaitForControlByText(mainWindow, text, 10000) != nullptr;
}

// One key, a wait for what it should lead to, one picture.
bool KeyStep(HWND mainWindow, UINT virtualKey, const std::function<bool()>& reached, const std::wstring& folder,
             const wchar_t* name)
{
    Key(mainWindow, virtualKey);
    const bool ok = Step(reached(), name);
    Picture(mainWindow, folder, name);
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

    e2e::ShellProcess shell;
    if (!Step(shell.Start(dist), L"start Tessmoor.exe"))
        return 1;
    HWND main = shell.WaitForMainWindow();
    if (!Step(main != nullptr, L"main window"))
        return 1;
    ::SetForegroundWindow(main);

    // The bundled order is Disks, Load Driver, System Information, Back Up
    // Files, Check Disk, ... Check Disk recommends Back Up Files and requires
    // System Information.
    Step(FocusIdIs(main, kFirstPluginButton), L"the focus on the first button");
    Picture(main, output, L"chooser-first-button");
    bool ok = KeyStep(
        main, VK_DOWN, [&] { return FocusTextIs(main, L"Load Driver"); }, output, L"down");
    for (const wchar_t* next : {L"System Information", L"Back Up Files"})
    {
        if (!ok)
            break;
        Key(main, VK_DOWN);
        ok = Step(FocusTextIs(main, next), next);
    }
    ok = ok && KeyStep(
                   main, VK_DOWN, [&] { return FocusTextIs(main, L"Check Disk"); }, output, L"down-check-disk");
    ok = ok && KeyStep(
                   main, VK_RETURN,
                   [&] {
                       return e2e::WaitUntil(
                           [&] { return e2e::TextOf(e2e::FindControl(main, kPluginName)) == L"Check Disk"; });
                   },
                   output, L"enter-description");
    ok = ok && KeyStep(
                   main, VK_TAB, [&] { return FocusTextIs(main, L"Start"); }, output, L"tab-start");
    ok = ok && KeyStep(
                   main, VK_RETURN, [&] { return Shows(main, L"Try the following first:"); }, output, L"enter-wizard");
    ok = ok && KeyStep(
                   main, VK_DOWN, [&] { return FocusIdIs(main, kSkipRadio); }, output, L"down-skip");
    ok = ok && KeyStep(
                   main, VK_RETURN, [&] { return Shows(main, L"You must do the following:"); }, output,
                   L"enter-next-requirements");
    ok = ok && KeyStep(
                   main, VK_RETURN, [&] { return Shows(main, L"Close"); }, output, L"enter-next-plugin");
    // Tab round the plug-in's controls to its Close button.
    for (int presses = 0; ok && presses < 12 && e2e::TextOf(FocusOf(main)) != L"Close"; ++presses)
    {
        const HWND before = FocusOf(main);
        Key(main, VK_TAB);
        e2e::WaitUntil([&] { return FocusOf(main) != before; }, 3000);
    }
    ok = ok && Step(e2e::TextOf(FocusOf(main)) == L"Close", L"tab to the plug-in's Close button");
    if (ok)
        Picture(main, output, L"tab-close");
    ok = ok &&
         KeyStep(
             main, VK_SPACE, [&] { return FocusIdIs(main, kFirstPluginButton); }, output, L"space-back-in-chooser");

    shell.Close();
    return g_failures == 0 ? 0 : 1;
}
