// Walks the main screens of the shipped folder on the display and saves one
// picture of each: the chooser, a selected plug-in, the two wizard pages, a
// hosted plug-in and the chooser again. tools/run converts them to PNG.
//
// With a Linux locale and a name it walks only to the wizard in that locale's
// language, saving <name>-chooser and <name>-wizard.
//
// Usage: TessmoorScreenTour <dist folder> <output folder> [<locale> <name>]
#include <cstdio>
#include <string>

#include "res/resource.h"
#include "tests/e2e/ShellProcess.h"
#include "tests/e2e/Tour.h"

namespace
{
constexpr int kFirstPluginButton = IDC_PLUGIN_BUTTON_BASE + 1;
// The bundled order is System Information, Back Up Files, Check Disk, ...
// Check Disk recommends Back Up Files and requires System Information.
constexpr int kCheckDiskButton = kFirstPluginButton + 2;
} // namespace

// The chooser with Check Disk selected and the wizard's first page, in the
// language of a Linux locale.
int LanguageTour(const std::wstring& dist, const std::wstring& output, const std::wstring& locale,
                 const std::wstring& name)
{
    e2e::Tour tour(output, name);
    e2e::ShellProcess shell;
    shell.SetLocale(locale);
    if (!tour.Step(shell.Start(dist), L"start Tessmoor.exe"))
        return 1;
    HWND main = shell.WaitForMainWindow();
    HWND checkDisk = main ? e2e::WaitForControl(main, kCheckDiskButton) : nullptr;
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
    if (!tour.Step(shell.Start(dist), L"start Tessmoor.exe"))
        return 1;
    HWND main = shell.WaitForMainWindow();
    if (!tour.Step(main != nullptr, L"main window"))
        return 1;
    e2e::WaitForControl(main, kFirstPluginButton);
    tour.Picture(main, L"01-chooser");

    HWND checkDisk = e2e::WaitForControl(main, kCheckDiskButton);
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
                const bool secondPage = e2e::WaitUntil([&] {
                    HWND header = e2e::FindControl(main, IDC_REQ_HEADER);
                    return header && e2e::TextOf(header) == L"You must do the following:";
                });
                tour.Picture(main, L"04-wizard-required");
                HWND firstRow = e2e::WaitForControl(main, IDC_REQ_RADIO_0);
                if (tour.Step(secondPage && firstRow, L"the second wizard page"))
                {
                    e2e::Click(firstRow);
                    e2e::Click(e2e::FindControl(main, ID_WIZNEXT));
                    HWND close = e2e::WaitForControlByText(main, L"Close");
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
    shell.Close();
    return tour.ExitCode();
}
