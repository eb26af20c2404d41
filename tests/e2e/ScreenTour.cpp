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

// The bundled order is System Information, Back Up Files, Check Disk, ...
// Check Disk recommends Back Up Files and requires System Information.
constexpr int kCheckDiskButton = kFirstPluginButton + 2;

int g_failures = 0;

void Picture(HWND window, const std::wstring& folder, const wchar_t* name)
{
    Sleep(700); // let the screen settle and paint
    std::wstring path = folder + L"\\" + name + L".bmp";
    if (e2e::SaveWindowPicture(window, path)) {
        wprintf(L"%ls\n", path.c_str());
    } else {
        fwprintf(stderr, L"could not save %ls\n", path.c_str());
        ++g_failures;
    }
}

bool Step(bool ok, const wchar_t* what)
{
    if (!ok) {
        fwprintf(stderr, L"tour step failed: %ls\n", what);
        ++g_failures;
    }
    return ok;
}

HWND WaitForControl(HWND parent, int id)
{
    HWND found = nullptr;
    e2e::WaitUntil([&] { return (found = e2e::FindControl(parent, id)) != nullptr; }, 10000);
    return found;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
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
    WaitForControl(main, kFirstPluginButton);
    Picture(main, output, L"01-chooser");

    HWND checkDisk = WaitForControl(main, kCheckDiskButton);
    if (Step(checkDisk != nullptr, L"the Check Disk button")) {
        e2e::Click(checkDisk);
        HWND start = WaitForControl(main, kStartButton);
        Picture(main, output, L"02-selected");
        if (Step(start != nullptr, L"the Start button")) {
            e2e::Click(start);
            HWND skip = WaitForControl(main, kSkipRadio);
            Picture(main, output, L"03-wizard-recommended");
            HWND next = WaitForControl(main, kWizardNext);
            if (Step(skip && next, L"the first wizard page")) {
                e2e::Click(skip);
                Sleep(200);
                e2e::Click(next);
                Sleep(700);
                Picture(main, output, L"04-wizard-required");
                HWND firstRow = WaitForControl(main, kFirstRowRadio);
                if (Step(firstRow != nullptr, L"the second wizard page")) {
                    e2e::Click(firstRow);
                    Sleep(200);
                    e2e::Click(e2e::FindControl(main, kWizardNext));
                    HWND close = nullptr;
                    e2e::WaitUntil([&] { return (close = e2e::FindControlByText(main, L"Close")) != nullptr; },
                                   10000);
                    Picture(main, output, L"05-hosted-plugin");
                    if (Step(close != nullptr, L"the hosted plug-in's Close button")) {
                        e2e::Click(close);
                        WaitForControl(main, kFirstPluginButton);
                        Picture(main, output, L"06-chooser-again");
                    }
                }
            }
        }
    }
    shell.Close();
    return g_failures == 0 ? 0 : 1;
}
