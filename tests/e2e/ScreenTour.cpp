// Walks the main screens of the shipped folder on the display and saves one
// picture of each: the chooser, a selected plug-in, the two wizard pages, a
// hosted plug-in and the chooser again; then every bundled tool hosted in
// turn, as hosted-<id>. tools/run converts them to PNG.
//
// Usage: TessmoorScreenTour <dist folder> <output folder>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/ShellProcess.h"

namespace
{
constexpr int kFirstPluginButton = 2001;
constexpr int kStartButton = 1100;
constexpr int kWizardNext = 0x3024;
constexpr int kFirstRowRadio = 1500;
constexpr int kSkipRadio = 1504;
constexpr int kPageHeader = 1112;

// The bundled order is Disks, Load Driver, System Information, Back Up Files,
// Check Disk, ... Check Disk recommends Back Up Files and requires System
// Information.
constexpr int kCheckDiskButton = kFirstPluginButton + 4;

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

bool Step(bool ok, const std::wstring& what)
{
    if (!ok)
    {
        fwprintf(stderr, L"tour step failed: %ls\n", what.c_str());
        ++g_failures;
    }
    return ok;
}

// The ids of the "order" list of <dist>\plugins\plugins.json, which is the
// order of the chooser's buttons (every bundled tool is named there).
std::vector<std::wstring> BundledOrder(const std::wstring& dist)
{
    std::vector<std::wstring> ids;
    HANDLE file = CreateFileW((dist + L"\\plugins\\plugins.json").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ids;
    std::string text(65536, '\0');
    DWORD read = 0;
    ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    const size_t order = text.find("\"order\"");
    const size_t open = text.find('[', order == std::string::npos ? text.size() : order);
    const size_t close = text.find(']', open == std::string::npos ? text.size() : open);
    if (open == std::string::npos || close == std::string::npos)
        return ids;
    for (size_t at = text.find('"', open); at < close; at = text.find('"', at))
    {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos || end > close)
            break;
        ids.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         text.begin() + static_cast<std::ptrdiff_t>(end));
        at = end + 1;
    }
    return ids;
}

// Starts the tool of one chooser button, skips its prerequisites, saves a
// picture of it hosted and returns to the chooser.
void PictureHostedTool(e2e::ShellProcess& shell, HWND main, const std::wstring& output, int index,
                       const std::wstring& id)
{
    HWND button = e2e::WaitForControl(main, kFirstPluginButton + index);
    if (!Step(button != nullptr, L"the button of " + id))
        return;
    e2e::Click(button);
    HWND start = e2e::WaitForControl(main, kStartButton);
    if (!Step(start != nullptr, L"the Start button of " + id))
        return;
    e2e::Click(start);
    // Hosted once the window text is "<name> - Tessmoor"; a wizard page may come first.
    const std::wstring hostedTitle = e2e::TextOf(button) + L" - Tessmoor";
    auto hosted = [&] { return e2e::TextOf(main) == hostedTitle; };
    for (int page = 0; page < 2; ++page)
    {
        HWND header = nullptr;
        e2e::WaitUntil([&] { return hosted() || (header = e2e::FindControl(main, kPageHeader)) != nullptr; });
        if (!header)
            break;
        const std::wstring pageTitle = e2e::TextOf(header);
        HWND skip = e2e::WaitForControl(main, kSkipRadio);
        HWND next = e2e::WaitForControl(main, kWizardNext);
        if (!Step(skip && next, L"the wizard page before " + id))
            return;
        e2e::Click(skip);
        e2e::WaitUntil([&] { return SendMessageW(skip, BM_GETCHECK, 0, 0) == BST_CHECKED; });
        e2e::Click(next);
        // The next page or the tool replaces this page.
        e2e::WaitUntil([&] {
            HWND now = e2e::FindControl(main, kPageHeader);
            return hosted() || (now && e2e::TextOf(now) != pageTitle);
        });
    }
    if (!Step(e2e::WaitUntil(hosted), id + L" hosted"))
        return;
    const std::wstring name = L"hosted-" + id;
    Picture(main, output, name.c_str());
    if (HWND close = e2e::FindControlByText(main, L"Close"))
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
    Step(e2e::WaitForControl(main, kFirstPluginButton) != nullptr, L"the chooser after " + id);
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
    const std::vector<std::wstring> order = BundledOrder(dist);
    Step(!order.empty(), L"the bundled order in plugins\\plugins.json");
    for (size_t index = 0; index < order.size(); ++index)
        PictureHostedTool(shell, main, output, static_cast<int>(index), order[index]);
    shell.Close();
    return g_failures == 0 ? 0 : 1;
}
