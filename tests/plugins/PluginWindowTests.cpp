// The bundled tools' DLLs, loaded and driven in a window of the test as the
// shell hosts them.
#include <gtest/gtest.h>

#include <cstddef>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "plugins/check-disk/ChkdskCommand.h"
#include "plugins/common/SystemPlace.h"
#include "tests/plugins/ImportPatch.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/TestSupport.h"

using plugintest::ChildrenOfClass;
using plugintest::ChildWithText;
using plugintest::ClipboardText;
using plugintest::ListText;
using plugintest::PluginTestHost;
using testsupport::WindowText;

namespace
{
using plugintest::Tool;
// Every bundled tool that is a DLL, from plugins/plugins.json: a new tool is
// driven by these tests without a line here.
const std::vector<Tool> kTools = plugintest::BundledDllTools();

BOOL CALLBACK CollectChild(HWND child, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

std::vector<HWND> AllChildren(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::wstring SystemDriveLetter()
{
    wchar_t windows[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows, 2);
}
} // namespace

TEST(PluginWindows, EveryToolIsAChildDialogThatFollowsTheHostsSize)
{
    for (const Tool& tool : kTools)
    {
        SCOPED_TRACE(testing::Message() << tool.folder);
        PluginTestHost host(tool.folder, tool.library);
        ASSERT_NE(nullptr, host.Module());
        HWND window = host.CreatePluginWindow();
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(host.HostView(), GetParent(window));
        EXPECT_EQ(0, GetDlgCtrlID(window));
        EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        RECT viewClient = {}, windowRect = {};
        GetClientRect(host.HostView(), &viewClient);
        GetWindowRect(window, &windowRect);
        EXPECT_EQ(viewClient.right, windowRect.right - windowRect.left);
        EXPECT_EQ(viewClient.bottom, windowRect.bottom - windowRect.top);

        for (SIZE size : {SIZE{520, 380}, SIZE{1000, 700}})
        {
            // The host view moves the tool's window to its own size.
            MoveWindow(window, 0, 0, size.cx, size.cy, TRUE);
            testsupport::PumpMessages();
            HWND close = testsupport::ChildShowing(window, L"Close");
            ASSERT_NE(nullptr, close);
            RECT closeRect = {};
            GetWindowRect(close, &closeRect);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&closeRect), 2);
            EXPECT_GT(closeRect.right, size.cx - 40) << "Close sits at the right";
            EXPECT_GT(closeRect.bottom, size.cy - 40) << "Close sits at the bottom";
            for (HWND child : AllChildren(window))
            {
                if (GetParent(child) != window)
                    continue; // the edit inside a combo box
                RECT rect = {};
                GetWindowRect(child, &rect);
                MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
                wchar_t className[32] = {};
                GetClassNameW(child, className, 32);
                EXPECT_NE(0, GetDlgCtrlID(child)) << "an id of 0 would end the hosting when destroyed";
                // A hidden label that names the next control for screen readers
                // is neither shown nor laid out.
                if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
                    continue;
                EXPECT_GE(rect.left, 0) << WindowText(child).c_str();
                EXPECT_LE(rect.right, size.cx) << WindowText(child).c_str();
                EXPECT_GE(rect.top, 0) << WindowText(child).c_str();
                // A drop-down's window reaches below its field by the height of its list.
                if (lstrcmpiW(className, L"ComboBox") != 0)
                {
                    EXPECT_LE(rect.bottom, size.cy) << WindowText(child).c_str();
                }
                // A radio button's tab stop follows its check: Tab reaches the chosen one of a group.
                const bool uncheckedRadio = (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                                            SendMessageW(child, BM_GETCHECK, 0, 0) != BST_CHECKED;
                if (lstrcmpiW(className, L"Button") == 0 && !uncheckedRadio)
                {
                    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) << WindowText(child).c_str();
                }
                EXPECT_GT(rect.right - rect.left, 0) << WindowText(child).c_str();
            }
        }

        // Tab, through the host's IsDialogMessage, walks the tool's controls.
        SetFocus(window);
        HWND first = GetFocus();
        ASSERT_TRUE(first && IsChild(window, first)) << "the focus goes on to a control of the tool";
        std::vector<HWND> visited{first};
        for (int step = 0; step < 12; ++step)
        {
            MSG tab = {GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001};
            EXPECT_TRUE(IsDialogMessageW(window, &tab));
            if (std::find(visited.begin(), visited.end(), GetFocus()) == visited.end())
                visited.push_back(GetFocus());
        }
        EXPECT_GE(visited.size(), 2u);
        EXPECT_NE(visited.end(),
                  std::find(visited.begin(), visited.end(), testsupport::ChildShowing(window, L"Close")));

        SendMessageW(testsupport::ChildShowing(window, L"Close"), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindow(window)) << "Close ends the tool";
        EXPECT_TRUE(host.Calls().empty()) << host.Calls().front();
    }
}

int FontHeightOf(HWND control)
{
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfHeight;
}

RECT RectInWindow(HWND control, HWND window)
{
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(PluginWindows, EveryToolLaysItselfOutAgainAtTheDpiTheHostSends)
{
    for (const Tool& tool : kTools)
    {
        SCOPED_TRACE(testing::Message() << tool.folder);
        PluginTestHost host(tool.folder, tool.library);
        HWND window = host.CreatePluginWindow();
        ASSERT_NE(nullptr, window);
        MoveWindow(window, 0, 0, 1200, 800, TRUE);
        testsupport::PumpMessages();
        HWND close = testsupport::ChildShowing(window, L"Close");
        ASSERT_NE(nullptr, close);
        const int fontBefore = FontHeightOf(close);
        const RECT closeBefore = RectInWindow(close, window);
        ASSERT_NE(0, fontBefore);

        // Twice the DPI the window was made at, as the shell sends it when it
        // moves to another screen.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        RECT suggested = {0, 0, 1200, 800};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2), reinterpret_cast<LPARAM>(&suggested));
        testsupport::PumpMessages();

        EXPECT_NEAR(fontBefore * 2, FontHeightOf(close), 2) << "the font is made again at the new DPI";
        const RECT closeAfter = RectInWindow(close, window);
        EXPECT_GT(closeAfter.bottom - closeAfter.top, (closeBefore.bottom - closeBefore.top) * 3 / 2)
            << "the buttons grow with their font";
        EXPECT_LE(closeAfter.right, 1200);
        EXPECT_LE(closeAfter.bottom, 800);
        for (HWND child : AllChildren(window))
        {
            if (GetParent(child) == window && SendMessageW(child, WM_GETFONT, 0, 0) != 0)
            {
                EXPECT_NEAR(fontBefore * 2, FontHeightOf(child), 2) << WindowText(child).c_str();
            }
        }
        SendMessageW(close, BM_CLICK, 0, 0);
    }
}

TEST(PluginWindows, AHostStructureOfAnotherVersionIsRefused)
{
    for (const Tool& tool : kTools)
    {
        SCOPED_TRACE(testing::Message() << tool.folder);
        PluginTestHost host(tool.folder, tool.library);
        auto create = reinterpret_cast<TessmoorCreatePluginWindowProc>(
            reinterpret_cast<void*>(GetProcAddress(host.Module(), "TessmoorCreatePluginWindow")));
        ASSERT_NE(nullptr, create);
        TessmoorHost tooSmall = {};
        // One member short of the first release's structure, which ends with RequestShutdown.
        tooSmall.cbSize = offsetof(TessmoorHost, language) - sizeof(void*);
        tooSmall.apiVersion = TESSMOOR_API_VERSION;
        EXPECT_EQ(nullptr, create(host.HostView(), &tooSmall));
        EXPECT_EQ(nullptr, create(host.HostView(), nullptr));
        EXPECT_EQ(nullptr, GetWindow(host.HostView(), GW_CHILD));
    }
}

TEST(RestartShutdown, NothingHappensWithoutConfirmation)
{
    const struct
    {
        const wchar_t* button;
        int answer;
        const wchar_t* question;
        std::vector<std::string> calls;
    } cases[] = {
        {L"&Restart",
         IDNO,
         L"Restart this computer now? Open programs are asked to close first: save your work in them.",
         {}},
        {L"&Restart",
         IDYES,
         L"Restart this computer now? Open programs are asked to close first: save your work in them.",
         {"reboot"}},
        {L"&Shut Down",
         IDNO,
         L"Shut down this computer now? Open programs are asked to close first: save your work in them.",
         {}},
        {L"&Shut Down",
         IDYES,
         L"Shut down this computer now? Open programs are asked to close first: save your work in them.",
         {"shutdown"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.button << (c.answer == IDYES ? " yes" : " no"));
        PluginTestHost host(L"restart-shutdown", L"RestartShutdown.dll");
        HWND window = host.CreatePluginWindow();
        ASSERT_NE(nullptr, window);
        HWND button = ChildWithText(window, c.button);
        ASSERT_NE(nullptr, button);
        testsupport::MessageBoxCatcher catcher(c.answer);
        SendMessageW(button, BM_CLICK, 0, 0);
        ASSERT_EQ(1u, catcher.Boxes().size());
        EXPECT_EQ(L"Restart or Shut Down", catcher.Boxes()[0].caption);
        EXPECT_EQ(c.question, catcher.Boxes()[0].text);
        EXPECT_EQ(c.calls, host.Calls());
        EXPECT_TRUE(IsWindow(window));
    }
}

TEST(SystemInformation, ShowsEveryVolumeAndCopiesTheReport)
{
    PluginTestHost host(L"system-info", L"SystemInformation.dll");
    HWND window = host.CreatePluginWindow();
    ASSERT_NE(nullptr, window);
    std::vector<HWND> lists = ChildrenOfClass(window, WC_LISTVIEWW);
    ASSERT_EQ(2u, lists.size());
    HWND facts = lists[0];
    HWND volumes = lists[1];
    EXPECT_EQ(5, ListView_GetItemCount(facts));
    EXPECT_EQ(L"Windows", ListText(facts, 0, 0));
    EXPECT_NE(std::wstring::npos, ListText(facts, 0, 1).find(L"build ")) << ListText(facts, 0, 1);
    EXPECT_EQ(L"Windows PE", ListText(facts, 1, 0));
    EXPECT_EQ(L"no", ListText(facts, 1, 1));

    int drives = 0;
    for (DWORD mask = GetLogicalDrives(); mask; mask &= mask - 1)
        ++drives;
    ASSERT_EQ(drives, ListView_GetItemCount(volumes));
    int systemRow = -1;
    for (int row = 0; row < drives; ++row)
    {
        if (ListText(volumes, row, 0) == SystemDriveLetter())
            systemRow = row;
    }
    ASSERT_NE(-1, systemRow);
    EXPECT_EQ(L"fixed disk", ListText(volumes, systemRow, 3));
    EXPECT_NE(L"", ListText(volumes, systemRow, 2)) << "file system";
    EXPECT_NE(std::wstring::npos, ListText(volumes, systemRow, 4).find(L"B")) << ListText(volumes, systemRow, 4);

    HWND refresh = ChildWithText(window, L"&Refresh");
    ASSERT_NE(nullptr, refresh);
    SendMessageW(refresh, BM_CLICK, 0, 0);
    EXPECT_EQ(drives, ListView_GetItemCount(volumes)) << "Refresh replaces the rows, it does not add to them";
    EXPECT_EQ(5, ListView_GetItemCount(facts));

    plugintest::ClearClipboard();
    SendMessageW(ChildWithText(window, L"&Copy"), BM_CLICK, 0, 0);
    std::wstring copied = ClipboardText();
    EXPECT_EQ(0u, copied.find(L"System Information\r\n")) << copied;
    EXPECT_NE(std::wstring::npos, copied.find(L"\r\n  " + SystemDriveLetter() + L" ")) << copied;
    EXPECT_NE(std::wstring::npos, copied.find(L"Windows PE: no\r\n")) << copied;
    EXPECT_NE(nullptr, ChildWithText(window, L"The system information is on the clipboard."));
}

TEST(CheckDisk, SaysPlainlyWhenChkdskIsMissing)
{
    std::wstring chkdsk = tessmoor::ChkdskPath(tessmoor::SystemFolder());
    if (GetFileAttributesW(chkdsk.c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system has chkdsk.exe";
    PluginTestHost host(L"check-disk", L"CheckDisk.dll");
    HWND window = host.CreatePluginWindow();
    ASSERT_NE(nullptr, window);
    std::wstring expected = L"Check Disk cannot run here: " + chkdsk + L" does not exist on this system.";
    std::vector<HWND> edits = ChildrenOfClass(window, L"Edit");
    ASSERT_FALSE(edits.empty());
    HWND output = edits.back();
    EXPECT_EQ(expected, WindowText(output));
    EXPECT_TRUE(GetWindowLongW(output, GWL_STYLE) & ES_READONLY);

    std::vector<HWND> combos = ChildrenOfClass(window, L"ComboBox");
    ASSERT_EQ(1u, combos.size());
    wchar_t selected[256] = {};
    SendMessageW(combos[0], CB_GETLBTEXT, SendMessageW(combos[0], CB_GETCURSEL, 0, 0),
                 reinterpret_cast<LPARAM>(selected));
    EXPECT_EQ(0, wcsncmp(selected, SystemDriveLetter().c_str(), 2)) << selected;

    SetWindowTextW(output, L"");
    SendMessageW(ChildWithText(window, L"&Check"), BM_CLICK, 0, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(expected, WindowText(output));
    EXPECT_TRUE(host.Calls().empty()) << "nothing ran, so the tool never counted as running";
}

// A tool's Start loads no common dialog library (comdlg32 brings shell32,
// shlwapi, shcore, winspool and compstui): it is loaded when a Save dialog
// first opens, and the dialog then opens as ever.
TEST(PluginWindows, TheSaveDialogsLibraryIsLoadedOnlyWhenTheDialogOpens)
{
    ASSERT_EQ(nullptr, GetModuleHandleW(L"comdlg32.dll")) << "loaded before any tool";
    for (const Tool& tool : kTools)
    {
        PluginTestHost host(tool.folder, tool.library);
        ASSERT_NE(nullptr, host.CreatePluginWindow()) << testsupport::Utf8(tool.library);
        EXPECT_EQ(nullptr, GetModuleHandleW(L"comdlg32.dll")) << testsupport::Utf8(tool.library);
    }

    PluginTestHost host(L"system-info", L"SystemInformation.dll");
    HWND window = host.CreatePluginWindow();
    ASSERT_NE(nullptr, window);
    HWND save = ChildWithText(window, L"&Save...");
    ASSERT_NE(nullptr, save);
    // The dialog runs its own message loop inside the click: a timer of this
    // thread, which that loop dispatches, looks for it and cancels it.
    static HWND s_owner;
    static bool s_shown, s_libraryLoaded;
    s_owner = host.MainWindow();
    s_shown = s_libraryLoaded = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND dialog = FindWindowW(L"#32770", nullptr);
        if (s_shown || dialog == nullptr || !IsWindowVisible(dialog) || GetWindow(dialog, GW_OWNER) != s_owner)
            return;
        s_shown = true;
        s_libraryLoaded = GetModuleHandleW(L"comdlg32.dll") != nullptr;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    PostMessageW(save, BM_CLICK, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([] { return s_shown && FindWindowW(L"#32770", nullptr) == nullptr; }))
        << "no Save dialog came and went";
    KillTimer(nullptr, timer);
    EXPECT_TRUE(s_libraryLoaded);
}

namespace
{
// A volume that BitLocker Unlock has just opened: Q:, with a file system and
// a label, added to the machine's drives as the tools' DLLs see them.
const wchar_t kUnlockedRoot[] = L"Q:\\";
const wchar_t kUnlockedLabel[] = L"Unlocked";

DWORD WINAPI DrivesWithUnlocked(DWORD size, LPWSTR buffer)
{
    std::vector<wchar_t> real(512, L'\0');
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(real.size()), real.data());
    std::wstring all(real.data(), length);
    all += std::wstring(kUnlockedRoot) + L'\0';
    if (all.size() + 1 > size)
        return static_cast<DWORD>(all.size() + 1);
    std::copy(all.begin(), all.end(), buffer);
    buffer[all.size()] = L'\0';
    return static_cast<DWORD>(all.size());
}

UINT WINAPI DriveTypeWithUnlocked(LPCWSTR root)
{
    return root && lstrcmpiW(root, kUnlockedRoot) == 0 ? DRIVE_FIXED : GetDriveTypeW(root);
}

BOOL WINAPI VolumeInformationWithUnlocked(LPCWSTR root, LPWSTR label, DWORD labelSize, LPDWORD serial,
                                          LPDWORD componentLength, LPDWORD flags, LPWSTR fileSystem,
                                          DWORD fileSystemSize)
{
    if (!root || lstrcmpiW(root, kUnlockedRoot) != 0)
        return GetVolumeInformationW(root, label, labelSize, serial, componentLength, flags, fileSystem,
                                     fileSystemSize);
    if (label)
        lstrcpynW(label, kUnlockedLabel, static_cast<int>(labelSize));
    if (fileSystem)
        lstrcpynW(fileSystem, L"NTFS", static_cast<int>(fileSystemSize));
    return TRUE;
}

BOOL WINAPI FreeSpaceWithUnlocked(LPCWSTR root, PULARGE_INTEGER available, PULARGE_INTEGER total, PULARGE_INTEGER free)
{
    if (!root || lstrcmpiW(root, kUnlockedRoot) != 0)
        return GetDiskFreeSpaceExW(root, available, total, free);
    for (PULARGE_INTEGER value : {available, total, free})
    {
        if (value)
            value->QuadPart = 64ull * 1024 * 1024 * 1024;
    }
    return TRUE;
}

// While it lives, the tool's DLL sees Q: among the drives.
class UnlockedVolume
{
public:
    explicit UnlockedVolume(HMODULE tool)
        : m_drives(tool, "KERNEL32.dll", "GetLogicalDriveStringsW", reinterpret_cast<void*>(DrivesWithUnlocked)),
          m_type(tool, "KERNEL32.dll", "GetDriveTypeW", reinterpret_cast<void*>(DriveTypeWithUnlocked)),
          m_information(tool, "KERNEL32.dll", "GetVolumeInformationW",
                        reinterpret_cast<void*>(VolumeInformationWithUnlocked)),
          m_space(tool, "KERNEL32.dll", "GetDiskFreeSpaceExW", reinterpret_cast<void*>(FreeSpaceWithUnlocked))
    {
    }
    bool IsInPlace() const { return m_drives.IsInPlace() && m_type.IsInPlace() && m_information.IsInPlace(); }

private:
    plugintest::ImportPatch m_drives, m_type, m_information, m_space;
};

// Every item of the tool's combo boxes.
std::wstring ComboItems(HWND window)
{
    std::wstring shown;
    for (HWND combo : ChildrenOfClass(window, L"ComboBox"))
    {
        const int items = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int item = 0; item < items; ++item)
        {
            std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, item, 0)) + 1, L'\0');
            SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(&text[0]));
            shown += text.c_str() + std::wstring(L"\n");
        }
    }
    return shown;
}
} // namespace

// After BitLocker Unlock, the tools that list drives show the unlocked one
// the next time they are opened: each hosting makes the tool's window anew,
// and the window reads the drives as it is made, with nothing kept from the
// last time. (The Disks tool's case is in DisksTests, on its stand-in source.)
TEST(PluginWindows, TheDriveListsAreReadAgainWhenTheToolIsNextHosted)
{
    const Tool listingTools[] = {{L"check-disk", L"CheckDisk.dll"}, {L"backup-files", L"BackupFiles.dll"}};
    for (const Tool& tool : listingTools)
    {
        SCOPED_TRACE(testing::Message() << tool.folder);
        PluginTestHost host(tool.folder, tool.library);
        HWND before = host.CreatePluginWindow();
        ASSERT_NE(nullptr, before);
        EXPECT_EQ(std::wstring::npos, ComboItems(before).find(L"Q: Unlocked")) << ComboItems(before).c_str();
        SendMessageW(testsupport::ChildShowing(before, L"Close"), BM_CLICK, 0, 0);
        ASSERT_FALSE(IsWindow(before));

        UnlockedVolume unlocked(host.Module());
        ASSERT_TRUE(unlocked.IsInPlace());
        HWND after = host.CreatePluginWindow();
        ASSERT_NE(nullptr, after);
        EXPECT_NE(std::wstring::npos, ComboItems(after).find(L"Q: Unlocked (NTFS), fixed disk, 64.0 GB"))
            << ComboItems(after).c_str();
        SendMessageW(testsupport::ChildShowing(after, L"Close"), BM_CLICK, 0, 0);
    }
}
