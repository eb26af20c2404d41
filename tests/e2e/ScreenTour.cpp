// Walks the main screens of the shipped folder on the display and saves one
// picture of each: the chooser, a selected plug-in, the two wizard pages, a
// hosted plug-in and the chooser again. tools/run converts them to PNG.
//
// Usage: TessmoorScreenTour <dist folder> <output folder>
#include <cstdio>
#include <string>

#include "tests/e2e/ShellProcess.h"

namespace
{
constexpr int kFirstPluginButton = 2001;
constexpr int kStartButton = 1100;
constexpr int kWizardNext = 0x3024;
constexpr int kFirstRowRadio = 1500;
constexpr int kSkipRadio = 1504;
constexpr int kPageHeader = 1112;

// The bundled order is System Information, Back Up Files, Check Disk, ...
// Check Disk recommends Back Up Files and requires System Information.
constexpr int kCheckDiskButton = kFirstPluginButton + 2;

int g_failures = 0;

// Waits until the window looks the same twice in a row: the screen has
// settled and painted.
void WaitForStillPicture(HWND window)
{
    e2e::Picture last;
    e2e::WaitUntil(
        [&] {
            Sleep(200);
            e2e::Picture current = e2e::CaptureScreen(e2e::WindowRectOf(window));
            const bool still = !current.pixels.empty() && current == last;
            last = std::move(current);
            return still;
        },
        5000);
}

void Picture(HWND window, const std::wstring& folder, const wchar_t* name)
{
    WaitForStillPicture(window);
    std::wstring path = folder + L"\\" + name + L".bmp";
    if (e2e::SaveWindowPicture(window, path))
    {
        wprintf(L"%ls\n", path.c_str());
    }
    else
    {
        fwprintf(stderr, L"could not save %ls\n", path.c_str());
        ++g_failures;
    }
}

bool Step(bool ok, const wchar_t* what)
{
    if (!ok)
    {
        fwprintf(stderr, L"tour step failed: %ls\n", what);
        ++g_failures;
    }
    return ok;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        fwprintf(stderr, L"usage: TessmoorScreenTour <dist folder> <output folder>\n");
        return 2;
    }
    std::wstring dist = argv[1];
    std::wstring output = argv[2];

    e2e::ShellProcess shell;
    if (!Step(shell.Start(dist), L"start Tessmoor.exe"))
        return 1;
    HWND main = shell.WaitForMainWindow();
    if (!Step(main != nullptr, L"main window"))
        return 1;
    e2e::WaitForControl(main, kFirstPluginButton);
    Picture(main, output, L"01-chooser");

    HWND checkDisk = e2e::WaitForControl(main, kCheckDiskButton);
    if (Step(checkDisk != nullptr, L"the Check Disk button"))
    {
        e2e::Click(checkDisk);
        HWND start = e2e::WaitForControl(main, kStartButton);
        Picture(main, output, L"02-selected");
        if (Step(start != nullptr, L"the Start button"))
        {
            e2e::Click(start);
            HWND skip = e2e::WaitForControl(main, kSkipRadio);
            Picture(main, output, L"03-wizard-recommended");
            HWND next = e2e::WaitForControl(main, kWizardNext);
            if (Step(skip && next, L"the first wizard page"))
            {
                e2e::Click(skip);
                e2e::Click(next);
                const bool secondPage = e2e::WaitUntil([&] {
                    HWND header = e2e::FindControl(main, kPageHeader);
                    return header && e2e::TextOf(header) == L"You must do the following:";
                });
                Picture(main, output, L"04-wizard-required");
                HWND firstRow = e2e::WaitForControl(main, kFirstRowRadio);
                if (Step(secondPage && firstRow, L"the second wizard page"))
                {
                    e2e::Click(firstRow);
                    e2e::Click(e2e::FindControl(main, kWizardNext));
                    HWND close = e2e::WaitForControlByText(main, L"Close");
                    Picture(main, output, L"05-hosted-plugin");
                    if (Step(close != nullptr, L"the hosted plug-in's Close button"))
                    {
                        e2e::Click(close);
                        e2e::WaitForControl(main, kFirstPluginButton);
                        Picture(main, output, L"06-chooser-again");
                    }
                }
            }
        }
    }
    shell.Close();
    return g_failures == 0 ? 0 : 1;
}
