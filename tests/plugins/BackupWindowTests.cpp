// Back Up Files driven through its window: a real backup on the worker
// thread, the running state around it, Cancel, a locked file, and the
// destination list following WM_DEVICECHANGE.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include "tests/plugins/PluginTestHost.h"
#include "tests/plugins/FolderTree.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

using plugintest::ChildrenOfClass;
using plugintest::ChildWithText;
using plugintest::PluginTestHost;
using testsupport::WindowText;

namespace
{
class BackupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = m_host.CreatePluginWindow();
        ASSERT_NE(nullptr, m_window);
        std::vector<HWND> edits = ChildrenOfClass(m_window, L"Edit");
        std::vector<HWND> combos = ChildrenOfClass(m_window, L"ComboBox");
        ASSERT_EQ(1u, combos.size());
        m_destination = combos[0];
        // The first edit is the source field; the combo box's own edit is
        // its child; the last is the summary.
        for (HWND edit : edits)
        {
            if (GetParent(edit) == m_window)
            {
                if (!m_source)
                    m_source = edit;
                m_summary = edit;
            }
        }
        m_start = ChildWithText(m_window, L"&Start Backup");
        m_cancel = ChildWithText(m_window, L"&Cancel");
        m_close = testsupport::ChildShowing(m_window, L"Close");
        ASSERT_TRUE(m_source && m_summary && m_start && m_cancel && m_close);
        m_sourceFolder = m_root.Sub(L"Papiere Müller");
        m_destinationFolder = m_root.Sub(L"USB");
        testsupport::MakeFolders(m_destinationFolder);
    }

    // Fills in the fields as a user types them, clicks Start Backup and
    // waits for the summary.
    void RunBackup(const std::function<void()>& whileRunning = {})
    {
        SetWindowTextW(m_source, m_sourceFolder.substr(4).c_str());
        SetWindowTextW(m_destination, m_destinationFolder.substr(4).c_str());
        SendMessageW(m_start, BM_CLICK, 0, 0);
        if (whileRunning)
            whileRunning();
        EXPECT_TRUE(testsupport::PumpUntil([this] { return IsWindowEnabled(m_start) != FALSE; }))
            << "Start did not become enabled";
    }

    std::wstring BackupFolder() const
    {
        std::wstring name = plugintest::OnlySubfolder(m_destinationFolder);
        return name.empty() ? std::wstring() : m_destinationFolder + L"\\" + name;
    }

    int DestinationItems() const { return static_cast<int>(SendMessageW(m_destination, CB_GETCOUNT, 0, 0)); }

    std::wstring DestinationItem(int index) const
    {
        wchar_t text[512] = {};
        SendMessageW(m_destination, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }

    testsupport::TempFolder m_root{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    PluginTestHost m_host{L"backup-files", L"BackupFiles.dll"};
    HWND m_window = nullptr;
    HWND m_source = nullptr;
    HWND m_destination = nullptr;
    HWND m_summary = nullptr;
    HWND m_start = nullptr;
    HWND m_cancel = nullptr;
    HWND m_close = nullptr;
    std::wstring m_sourceFolder;
    std::wstring m_destinationFolder;
};
} // namespace

TEST_F(BackupWindowTest, CopiesTheFolderAndCountsAsRunningOnlyWhileCopying)
{
    std::wstring deep = m_sourceFolder;
    while (deep.size() < 300)
        deep += L"\\Unterordner mit langem Namen";
    testsupport::WriteFileBytes(deep + L"\\Brief an Frau Łukasiewicz.txt", "Sehr geehrte");
    testsupport::WriteFileBytes(m_sourceFolder + L"\\Rechnung.pdf", std::string(200000, 'r'));
    testsupport::WriteFileBytes(m_sourceFolder + L"\\日本語.txt", "nihongo");

    struct Moment
    {
        bool running;
        bool closeEnabled;
        bool cancelEnabled;
        size_t filesInBackup;
    };
    std::vector<Moment> moments;
    m_host.onSetRunning = [&](bool running) {
        std::wstring folder = BackupFolder();
        size_t files = 0;
        if (!folder.empty())
        {
            for (const auto& entry : plugintest::ReadTree(folder + L"\\Papiere Müller"))
                files += entry.second != "<folder>";
        }
        moments.push_back({running, IsWindowEnabled(m_close) != FALSE, IsWindowEnabled(m_cancel) != FALSE, files});
    };
    RunBackup();

    ASSERT_EQ(2u, moments.size());
    EXPECT_TRUE(moments[0].running);
    EXPECT_FALSE(moments[0].closeEnabled) << "Close is off while copying";
    EXPECT_TRUE(moments[0].cancelEnabled);
    EXPECT_EQ(0u, moments[0].filesInBackup) << "marked running before the first file";
    EXPECT_FALSE(moments[1].running);
    EXPECT_EQ(3u, moments[1].filesInBackup) << "marked running until the last file";
    EXPECT_TRUE(moments[1].closeEnabled);
    EXPECT_FALSE(moments[1].cancelEnabled);
    const std::vector<std::string> calls = {"running 1", "disable close", "running 0", "enable close"};
    EXPECT_EQ(calls, m_host.Calls());

    std::wstring backup = BackupFolder();
    ASSERT_EQ(0u, backup.find(m_destinationFolder + L"\\Tessmoor Backup ")) << backup;
    EXPECT_EQ(plugintest::ReadTree(m_sourceFolder), plugintest::ReadTree(backup + L"\\Papiere Müller"));
    std::wstring summary = WindowText(m_summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"The backup is finished.\r\n3 files")) << summary;
    EXPECT_NE(std::wstring::npos, summary.find(backup.substr(4))) << summary;
}

namespace
{
// The texts of the tool's controls whose accessible name changed, in the
// order a screen reader hears them.
std::vector<std::wstring> g_announced;
void CALLBACK NoteAnnouncement(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        g_announced.push_back(WindowText(hwnd));
}
} // namespace

// How the backup ended is told to a screen reader: the status line says it
// last, as the result box below it fills.
TEST_F(BackupWindowTest, HowTheBackupEndedIsAnnouncedInTheStatusLine)
{
    testsupport::WriteFileBytes(m_sourceFolder + L"\\Brief.txt", "Sehr geehrte");
    g_announced.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, NoteAnnouncement,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    RunBackup();
    EXPECT_TRUE(testsupport::PumpUntil([] {
        return !g_announced.empty() && g_announced.back() == L"The backup is finished.";
    })) << (g_announced.empty() ? std::string("nothing announced") : testsupport::Utf8(g_announced.back()));
    UnhookWinEvent(hook);
    EXPECT_EQ(0u, WindowText(m_summary).find(L"The backup is finished.\r\n1 file"));
}

TEST_F(BackupWindowTest, ALockedFileIsNamedInTheSummaryWithTheReason)
{
    testsupport::WriteFileBytes(m_sourceFolder + L"\\a.txt", "a");
    testsupport::WriteFileBytes(m_sourceFolder + L"\\Outlook.pst", "mail");
    testsupport::WriteFileBytes(m_sourceFolder + L"\\z.txt", "z");
    HANDLE hold =
        CreateFileW((m_sourceFolder + L"\\Outlook.pst").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    RunBackup();
    CloseHandle(hold);

    std::wstring summary = WindowText(m_summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"2 files")) << summary;
    EXPECT_NE(std::wstring::npos,
              summary.find(L"1 item was not copied:\r\n" + m_sourceFolder.substr(4) + L"\\Outlook.pst\r\n    "))
        << summary;
    EXPECT_NE(std::wstring::npos, summary.find(L"(error 32)")) << summary;
    auto copy = plugintest::ReadTree(BackupFolder() + L"\\Papiere Müller");
    EXPECT_EQ("a", copy[L"a.txt"]);
    EXPECT_EQ("z", copy[L"z.txt"]);
    EXPECT_EQ(2u, copy.size());
}

TEST_F(BackupWindowTest, CancelStopsTheCopyAndKeepsWhatWasDone)
{
    // Enough files that the copy is still going when Cancel is clicked at
    // the first sign of progress.
    for (int i = 0; i < 2000; ++i)
        testsupport::WriteFileBytes(m_sourceFolder + L"\\file " + std::to_wstring(i) + L".txt",
                                    "contents of file " + std::to_string(i));
    HWND progress = ChildrenOfClass(m_window, PROGRESS_CLASSW).at(0);
    RunBackup([&] {
        EXPECT_TRUE(testsupport::PumpUntil([&] { return SendMessageW(progress, PBM_GETPOS, 0, 0) > 0; }))
            << "the progress bar did not move";
        SendMessageW(m_cancel, BM_CLICK, 0, 0);
    });

    std::wstring summary = WindowText(m_summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"The backup was cancelled. The files copied until then are kept."))
        << summary;
    auto copy = plugintest::ReadTree(BackupFolder() + L"\\Papiere Müller");
    EXPECT_GT(copy.size(), 0u);
    EXPECT_LT(copy.size(), 2000u);
    auto original = plugintest::ReadTree(m_sourceFolder);
    for (const auto& entry : copy)
        EXPECT_EQ(original[entry.first], entry.second) << entry.first;
    const std::vector<std::string> calls = {"running 1", "disable close", "running 0", "enable close"};
    EXPECT_EQ(calls, m_host.Calls());
    EXPECT_TRUE(IsWindowEnabled(m_close));
}

TEST_F(BackupWindowTest, DestinationsFollowDeviceChanges)
{
    int items = DestinationItems();
    ASSERT_GE(items, 2) << "at least the system drive and Browse...";
    EXPECT_EQ(L"Browse...", DestinationItem(items - 1));
    bool systemDrive = false;
    wchar_t windows[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    for (int i = 0; i < items; ++i)
        systemDrive |= DestinationItem(i).compare(0, 2, std::wstring(windows, 2)) == 0;
    EXPECT_TRUE(systemDrive);
    EXPECT_NE(std::wstring::npos, DestinationItem(0).find(L" free")) << DestinationItem(0);

    // A folder typed in stays through a refresh.
    SetWindowTextW(m_destination, L"C:\\Backups");
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_destination), CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(m_destination));
    SendMessageW(m_window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    EXPECT_EQ(L"C:\\Backups", WindowText(m_destination));
    EXPECT_EQ(items, DestinationItems());

    // A list emptied behind the tool's back comes back whole on the next change.
    SendMessageW(m_destination, CB_RESETCONTENT, 0, 0);
    SendMessageW(m_window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    EXPECT_EQ(items, DestinationItems());
    EXPECT_EQ(L"Browse...", DestinationItem(items - 1));
}

TEST_F(BackupWindowTest, StartedFromTheKeyboardCancelHasTheFocusWhileCopying)
{
    for (int i = 0; i < 300; ++i)
        testsupport::WriteFileBytes(m_sourceFolder + L"\\file " + std::to_wstring(i) + L".txt", "contents");
    std::vector<HWND> focusWhenMarked;
    m_host.onSetRunning = [&](bool) { focusWhenMarked.push_back(GetFocus()); };
    SetFocus(m_start);
    ASSERT_EQ(m_start, GetFocus());
    RunBackup();

    ASSERT_EQ(2u, focusWhenMarked.size());
    EXPECT_EQ(m_cancel, focusWhenMarked[0]) << "the focus moves from Start to Cancel when the copy starts";
    EXPECT_EQ(m_start, focusWhenMarked[1]) << "and back to Start when it ends";
    EXPECT_EQ(m_start, GetFocus());
    EXPECT_NE(std::wstring::npos, WindowText(m_cancel).find(L'&')) << "Cancel has an access key";
}

TEST_F(BackupWindowTest, AnEndNoticeFromElsewhereNeitherFreezesNorEndsTheCopy)
{
    for (int i = 0; i < 2000; ++i)
        testsupport::WriteFileBytes(m_sourceFolder + L"\\file " + std::to_wstring(i) + L".txt",
                                    "contents of file " + std::to_string(i));
    HWND progress = ChildrenOfClass(m_window, PROGRESS_CLASSW).at(0);
    RunBackup([&] {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return SendMessageW(progress, PBM_GETPOS, 0, 0) > 0; }));
        // What another process can post: the tool's own end notice, with
        // the live run's number and with others.
        for (WPARAM run : {0, 1, 2})
            PostMessageW(m_window, WM_APP + 2, run, 0);
        testsupport::PumpMessages();
        EXPECT_TRUE(IsWindowEnabled(m_cancel)) << "the copy still runs";
        EXPECT_FALSE(IsWindowEnabled(m_start));
        EXPECT_EQ(L"", WindowText(m_summary));
        EXPECT_LT(SendMessageW(progress, PBM_GETPOS, 0, 0), 1000);
        SendMessageW(m_cancel, BM_CLICK, 0, 0);
    });
    EXPECT_NE(std::wstring::npos, WindowText(m_summary).find(L"The backup was cancelled"));
}

TEST_F(BackupWindowTest, ArrowingOntoBrowseDoesNotOpenThePickerChoosingItDoes)
{
    // The tool opens the folder picker through a message to itself, once the
    // combo box's notification is over; the test takes that message from the
    // queue instead of letting the picker open.
    const UINT kOpenPicker = WM_APP + 3;
    auto pickerAsked = [this, kOpenPicker] {
        MSG message = {};
        return PeekMessageW(&message, m_window, kOpenPicker, kOpenPicker, PM_REMOVE) != FALSE;
    };
    const int browse = DestinationItems() - 1;
    ASSERT_EQ(L"Browse...", DestinationItem(browse));
    // The arrow keys in the closed box: the selection changes, nothing is chosen.
    SendMessageW(m_destination, CB_SETCURSEL, browse, 0);
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_destination), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(m_destination));
    EXPECT_FALSE(pickerAsked()) << "passing over Browse... opens the picker";
    // A click on the item, or Enter in the open list.
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_destination), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(m_destination));
    EXPECT_TRUE(pickerAsked()) << "choosing Browse... does not open the picker";
    // A notice from elsewhere, with a drive chosen, opens nothing.
    SendMessageW(m_destination, CB_SETCURSEL, 0, 0);
    PostMessageW(m_window, kOpenPicker, 0, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(nullptr, FindWindowW(L"#32770", nullptr));
}

TEST_F(BackupWindowTest, TheWindowsPeDriveIsRefusedAsADestination)
{
    // In Windows PE the volume of the Windows folder is a RAM disk. The
    // test's destination is on that volume (C:).
    testsupport::WriteFileBytes(m_sourceFolder + L"\\a.txt", "a");
    wchar_t windows[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_EQ(0, _wcsnicmp(windows, m_destinationFolder.substr(4).c_str(), 2)) << "the destination is not on C:";
    const wchar_t kMiniNt[] = L"SYSTEM\\CurrentControlSet\\Control\\MiniNT";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMiniNt, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    std::vector<std::wstring> boxes;
    {
        testsupport::MessageBoxCatcher catcher(IDOK);
        RunBackup();
        boxes = catcher.Texts();
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMiniNt);

    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"is the drive that Windows PE runs from"))
        << testsupport::Utf8(boxes[0]);
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"lost when the computer restarts")) << testsupport::Utf8(boxes[0]);
    EXPECT_EQ(L"", BackupFolder()) << "nothing was written";
}
