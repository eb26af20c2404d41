// Starts Tessmoor.exe from a folder (an unpacked package, for example) and
// checks that the chooser lists the bundled tools (plugins/plugins.json) in
// their order; prints what it finds,
// then closes the program. Exit code 0 when all is well.
//
// Usage: TessmoorFolderCheck <folder holding Tessmoor.exe>
#include <cstdio>
#include <string>
#include <vector>

#include "BundledTools.h"
#include "res/resource.h"
#include "tests/e2e/ShellProcess.h"

namespace
{
constexpr int kFirstPluginButton = IDC_PLUGIN_BUTTON_BASE + 1;
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        fwprintf(stderr, L"usage: TessmoorFolderCheck <folder holding Tessmoor.exe>\n");
        return 2;
    }
    e2e::ShellProcess shell;
    if (!shell.Start(argv[1]))
    {
        fwprintf(stderr, L"Tessmoor.exe could not be started from %ls\n", argv[1]);
        return 1;
    }
    HWND main = shell.WaitForMainWindow();
    if (!main)
    {
        HWND box = shell.WaitForMessageBox(0);
        fwprintf(stderr, L"no main window appeared%ls%ls\n", box ? L": " : L"",
                 box ? e2e::MessageBoxText(box).c_str() : L"");
        return 1;
    }
    e2e::WaitForControl(main, kFirstPluginButton, 20000);
    std::vector<std::wstring> buttons;
    for (int id = kFirstPluginButton; HWND button = e2e::FindControl(main, id); ++id)
        buttons.push_back(e2e::TextOf(button));
    wprintf(L"%ls: the window \"%ls\" lists %u tools\n", argv[1], e2e::TextOf(main).c_str(),
            static_cast<unsigned>(buttons.size()));
    for (const std::wstring& button : buttons)
        wprintf(L"  %ls\n", button.c_str());
    shell.Close();
    std::vector<std::wstring> expected;
    for (const bundled::Tool& tool : bundled::kTools)
        expected.push_back(tool.buttonText);
    if (buttons != expected)
    {
        fwprintf(stderr, L"expected the bundled tools in this order:\n");
        for (const std::wstring& button : expected)
            fwprintf(stderr, L"  %ls\n", button.c_str());
        return 1;
    }
    return 0;
}
