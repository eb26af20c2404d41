// Walks the main screens of the shipped folder on the display and saves one
// picture of each: the chooser, a selected plug-in, the two wizard pages, a
// hosted plug-in and the chooser again; then every bundled tool hosted in
// turn, as hosted-<id>. tools/run converts them to PNG.
//
// With a Linux locale and a name it walks only to the wizard in that locale's
// language, saving <name>-chooser and <name>-wizard, then pictures each
// bundled tool hosted in that language as <name>-hosted-<id>.
//
// Usage: TessmoorScreenTour <dist folder> <output folder> [<locale> <name>]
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
constexpr size_t kToolCount = sizeof(bundled::kTools) / sizeof(bundled::kTools[0]);

// The chooser button of a bundled tool; Check Disk recommends Back Up Files
// and requires System Information, so it shows both wizard pages.
int ButtonOf(const wchar_t* id)
{
    for (size_t index = 0; index < kToolCount; ++index)
    {
        if (std::wstring(bundled::kTools[index].id) == id)
            return kFirstPluginButton + static_cast<int>(index);
    }
    return 0;
}

BOOL CALLBACK FindToolWindow(HWND child, LPARAM param)
{
    if (GetWindowLongPtrW(child, GWLP_ID) == 0 && IsWindowVisible(child) && e2e::ClassOf(child) == L"#32770")
    {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

// The hosted tool's window: the dialog with control id 0 that a bundled tool
// puts into the host view, whatever the language of its texts.
HWND HostedToolWindow(HWND main)
{
    HWND found = nullptr;
    EnumChildWindows(main, FindToolWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Starts the tool of one chooser button and skips its prerequisites; true
// once hosted says it is on screen.
bool OpenTool(e2e::Tour& tour, HWND main, size_t index, const std::function<bool()>& hosted)
{
    const std::wstring id = bundled::kTools[index].id;
    HWND button = e2e::WaitForControl(main, kFirstPluginButton + static_cast<int>(index));
    if (!tour.Step(button != nullptr, (L"the button of " + id).c_str()))
        return false;
    e2e::Click(button);
    HWND start = e2e::WaitForControl(main, IDC_START_BUTTON);
    if (!tour.Step(start != nullptr, (L"the Start button of " + id).c_str()))
        return false;
    e2e::Click(start);
    for (int page = 0; page < 2; ++page)
    {
        HWND header = nullptr;
        testsupport::PumpUntil(
            [&] { return hosted() || (header = e2e::FindControl(main, IDC_REQ_HEADER)) != nullptr; });
        if (!header)
            break;
        const std::wstring pageTitle = e2e::TextOf(header);
        HWND skip = e2e::WaitForControl(main, IDC_REQ_RADIO_SKIP);
        HWND next = e2e::WaitForControl(main, ID_WIZNEXT);
        if (!tour.Step(skip && next, (L"the wizard page before " + id).c_str()))
            return false;
        e2e::Click(skip);
        testsupport::PumpUntil([&] { return SendMessageW(skip, BM_GETCHECK, 0, 0) == BST_CHECKED; });
        e2e::Click(next);
        // The next page or the tool replaces this page.
        testsupport::PumpUntil([&] {
            HWND now = e2e::FindControl(main, IDC_REQ_HEADER);
            return hosted() || (now && e2e::TextOf(now) != pageTitle);
        });
    }
    return tour.Step(testsupport::PumpUntil(hosted), (id + L" hosted").c_str());
}

// Starts the tool of one chooser button, skips its prerequisites, saves a
// picture of it hosted and returns to the chooser.
void PictureHostedTool(e2e::Tour& tour, e2e::ShellProcess& shell, HWND main, size_t index)
{
    const std::wstring id = bundled::kTools[index].id;
    // Hosted once the window text is "<name> - Tessmoor"; wizard pages may come first.
    const std::wstring hostedTitle = std::wstring(bundled::kTools[index].buttonText) + L" - Tessmoor";
    if (!OpenTool(tour, main, index, [&] { return e2e::TextOf(main) == hostedTitle; }))
        return;
    tour.Picture(main, L"hosted-" + id);
    if (HWND close = testsupport::ChildShowing(main, L"Close", e2e::TextOf))
    {
        e2e::Click(close);
    }
    else
    {
        // A program tool ends with its program.
        for (DWORD child : shell.ChildProcessIds())
        {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, child))
            {
                TerminateProcess(process, 0);
                CloseHandle(process);
            }
        }
    }
    tour.Step(e2e::WaitForControl(main, kFirstPluginButton) != nullptr, (L"the chooser after " + id).c_str());
}
} // namespace

// The chooser with Check Disk selected and the wizard's first page, in the
// language of a Linux locale.
int LanguageTour(const std::wstring& dist, const std::wstring& output, const std::wstring& locale,
                 const std::wstring& name)
{
    e2e::Tour tour(output, name);
    e2e::ShellProcess shell;
    shell.SetLocale(locale);
    HWND main = tour.Start(shell, dist);
    HWND checkDisk = main ? e2e::WaitForControl(main, ButtonOf(L"check-disk")) : nullptr;
    if (tour.Step(checkDisk != nullptr, L"the Check Disk button"))
    {
        e2e::Click(checkDisk);
        HWND start = e2e::WaitForControl(main, IDC_START_BUTTON);
        tour.Picture(main, name + L"-chooser");
        if (tour.Step(start != nullptr, L"the Start button"))
        {
            e2e::Click(start);
            e2e::WaitForControl(main, IDC_REQ_RADIO_SKIP);
            tour.Picture(main, name + L"-wizard");
        }
    }
    shell.Close();
    // Each bundled tool's window in the language, from a shell of its own:
    // the tools' Close buttons have the language's text.
    for (size_t index = 0; index < kToolCount; ++index)
    {
        if (!bundled::kTools[index].library)
            continue;
        e2e::ShellProcess toolShell;
        toolShell.SetLocale(locale);
        HWND toolMain = tour.Start(toolShell, dist);
        if (toolMain && OpenTool(tour, toolMain, index, [&] { return HostedToolWindow(toolMain) != nullptr; }))
            tour.Picture(toolMain, name + L"-hosted-" + bundled::kTools[index].id);
        toolShell.Close();
    }
    return tour.ExitCode();
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 && argc != 5)
    {
        fwprintf(stderr, L"usage: TessmoorScreenTour <dist folder> <output folder> [<locale> <name>]\n");
        return 2;
    }
    std::wstring dist = argv[1];
    std::wstring output = argv[2];
    if (argc == 5)
        return LanguageTour(dist, output, argv[3], argv[4]);

    e2e::Tour tour(output, L"tour");
    e2e::ShellProcess shell;
    HWND main = tour.Start(shell, dist);
    if (!main)
        return 1;
    e2e::WaitForControl(main, kFirstPluginButton);
    tour.Picture(main, L"01-chooser");

    HWND checkDisk = e2e::WaitForControl(main, ButtonOf(L"check-disk"));
    if (tour.Step(checkDisk != nullptr, L"the Check Disk button"))
    {
        e2e::Click(checkDisk);
        HWND start = e2e::WaitForControl(main, IDC_START_BUTTON);
        tour.Picture(main, L"02-selected");
        if (tour.Step(start != nullptr, L"the Start button"))
        {
            e2e::Click(start);
            HWND skip = e2e::WaitForControl(main, IDC_REQ_RADIO_SKIP);
            tour.Picture(main, L"03-wizard-recommended");
            HWND next = e2e::WaitForControl(main, ID_WIZNEXT);
            if (tour.Step(skip && next, L"the first wizard page"))
            {
                e2e::Click(skip);
                e2e::Click(next);
                const bool secondPage = testsupport::PumpUntil([&] {
                    HWND header = e2e::FindControl(main, IDC_REQ_HEADER);
                    return header && e2e::TextOf(header) == L"You must do the following:";
                });
                tour.Picture(main, L"04-wizard-required");
                HWND firstRow = e2e::WaitForControl(main, IDC_REQ_RADIO_0);
                if (tour.Step(secondPage && firstRow, L"the second wizard page"))
                {
                    e2e::Click(firstRow);
                    e2e::Click(e2e::FindControl(main, ID_WIZNEXT));
                    HWND close = nullptr;
                    testsupport::PumpUntil(
                        [&] { return (close = testsupport::ChildShowing(main, L"Close", e2e::TextOf)) != nullptr; });
                    tour.Picture(main, L"05-hosted-plugin");
                    if (tour.Step(close != nullptr, L"the hosted plug-in's Close button"))
                    {
                        e2e::Click(close);
                        e2e::WaitForControl(main, kFirstPluginButton);
                        tour.Picture(main, L"06-chooser-again");
                    }
                }
            }
        }
    }
    for (size_t index = 0; index < kToolCount; ++index)
        PictureHostedTool(tour, shell, main, index);
    shell.Close();
    return tour.ExitCode();
}
