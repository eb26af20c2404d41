// The bundled tools in the shell, each from a copy of the shipped folder:
// listed in the chooser, hosted with the window text "<name> - Tessmoor",
// working inside the shell, and closed back to the chooser. Also the SDK's
// example plug-in. Nothing here confirms a restart or a shutdown.
#include "tests/e2e/EndToEndKit.h"

#include <shellapi.h>

#include "BundledTools.h"
#include "tests/support/AccessKeys.h"

using namespace e2e;

namespace
{
std::vector<std::wstring> BundledButtons()
{
    std::vector<std::wstring> buttons;
    for (const bundled::Tool& tool : bundled::kTools)
        buttons.push_back(tool.buttonText);
    return buttons;
}

struct Tool
{
    const char* name;
    const wchar_t* id;      // the folder, whose place in plugins.json is the chooser's
    const wchar_t* title;   // the plug-in's display name
    int wizardPages;        // the prerequisites wizard's pages before the tool: recommendations, requirements
    const wchar_t* control; // the text of one of the tool's own controls
};

const Tool kDisks{"Disks", L"disks", L"Disks", 0, L"&Save..."};
const Tool kLoadDriver{"LoadDriver", L"load-driver", L"Load Driver", 0, L"Choose f&older..."};
const Tool kSystemInformation{"SystemInformation", L"system-info", L"System Information", 0, L"&Refresh"};
const Tool kBackUpFiles{"BackUpFiles", L"backup-files", L"Back Up Files", 0, L"&Start Backup"};
const Tool kBootRepair{"BootRepair", L"boot-repair", L"Boot Repair", 1, L"&Repair"};
const Tool kCheckDisk{"CheckDisk", L"check-disk", L"Check Disk", 2, L"&Check"};
const Tool kNetwork{"Network", L"network", L"Network", 0, L"C&onnect a share..."};
const Tool kCommandPrompt{"CommandPrompt", L"command-prompt", L"Command Prompt", 0, nullptr};
const Tool kRestartOrShutDown{"RestartOrShutDown", L"restart-shutdown", L"Restart or Shut Down", 0, L"&Restart"};
const Tool kBitLockerUnlock{"BitLockerUnlock", L"bitlocker-unlock", L"BitLocker Unlock", 0, L"&Unlock"};

// The tool's place in the chooser: its place in the bundled order.
int ChooserIndex(const wchar_t* id)
{
    int index = 0;
    for (const bundled::Tool& tool : bundled::kTools)
    {
        if (std::wstring(tool.id) == id)
            return index;
        ++index;
    }
    ADD_FAILURE() << "not a bundled tool";
    return 0;
}

void PrintTo(const Tool& tool, std::ostream* out)
{
    *out << tool.name;
}

class BundledTool : public EndToEndTest
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(CopyBundledPlugins(m_folder)); }

    // Starts the tool from the chooser, skipping its prerequisites, and waits
    // until it is hosted.
    void Host(const Tool& tool)
    {
        ASSERT_NO_FATAL_FAILURE(StartPlugin(ChooserIndex(tool.id)));
        for (int page = 0; page < tool.wizardPages; ++page)
        {
            ASSERT_TRUE(testsupport::PumpUntil([&] {
                HWND header = FindControl(m_main, kPageHeader);
                return header &&
                       TextOf(header) == (page == 0 ? L"Try the following first:" : L"You must do the following:");
            })) << "wizard page "
                << page + 1 << " did not appear";
            Click(FindControl(m_main, kSkipRadio));
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] { return SendMessageW(FindControl(m_main, kSkipRadio), BM_GETCHECK, 0, 0) == BST_CHECKED; }));
            Click(FindControl(m_main, kWizardNext));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectHosted(tool.title));
        if (tool.control)
        {
            ASSERT_NE(nullptr, WaitForControlByText(m_main, tool.control)) << "no control " << tool.control;
        }
    }

    void CloseTool()
    {
        HWND close = testsupport::ChildShowing(PluginWindow(), L"Close", TextOf);
        ASSERT_NE(nullptr, close) << "the tool has no Close button";
        Click(close);
        ExpectChooser();
    }

    HWND WaitForText(const std::wstring& text) { return WaitForControlByText(m_main, text, 20000); }
};

// The SDK's example plug-in alone, with two plug-ins whose captions are the
// example's own two captions, to compare the band with.
constexpr int kExampleIndex = 0;
constexpr int kBusyTwin = 1;
constexpr int kReadyTwin = 2;

class SdkExample : public EndToEndTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.CopyTree(ExamplePluginFolder(), L"plugins\\example"));
        ASSERT_NO_FATAL_FAILURE(WriteCaptionTwin(m_folder, L"twin-busy", "Example Tool: busy"));
        ASSERT_NO_FATAL_FAILURE(WriteCaptionTwin(m_folder, L"twin-ready", "Example Tool: ready"));
    }
};

class EachDllTool : public BundledTool, public ::testing::WithParamInterface<Tool>
{
};

const Tool kDllTools[] = {kDisks,     kLoadDriver, kSystemInformation, kBackUpFiles,    kBootRepair,
                          kCheckDisk, kNetwork,    kRestartOrShutDown, kBitLockerUnlock};

std::wstring ImageName(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::wstring();
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    const std::wstring full(path, size);
    return full.substr(full.find_last_of(L'\\') + 1);
}

// A folder of its own under %TEMP%, removed again at the end.
class TempFolder
{
public:
    explicit TempFolder(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        std::wstring from = m_path + L'\0';
        SHFILEOPSTRUCTW remove = {};
        remove.wFunc = FO_DELETE;
        remove.pFrom = from.c_str();
        remove.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        SHFileOperationW(&remove);
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(4096, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// The first file of this name anywhere below folder; empty when none.
std::wstring FindFileBelow(const std::wstring& folder, const std::wstring& name)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring found;
    do
    {
        const std::wstring entry = data.cFileName;
        if (entry == L"." || entry == L"..")
            continue;
        const std::wstring path = folder + L"\\" + entry;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found = FindFileBelow(path, name);
        else if (lstrcmpiW(entry.c_str(), name.c_str()) == 0)
            found = path;
    } while (found.empty() && FindNextFileW(find, &data));
    FindClose(find);
    return found;
}
} // namespace

TEST_F(BundledTool, TheChooserListsTheBundledToolsInTheirOrder)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(BundledButtons(), ChooserButtonTexts());
}

TEST_P(EachDllTool, IsHostedAndItsCloseButtonReturnsToTheChooser)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(GetParam()));
    CloseTool();
}

INSTANTIATE_TEST_SUITE_P(, EachDllTool, ::testing::ValuesIn(kDllTools),
                         [](const ::testing::TestParamInfo<Tool>& info) { return info.param.name; });

TEST_F(BundledTool, SystemInformationReadsTheFactsAgainOnRefresh)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kSystemInformation));
    Click(FindControlByText(m_main, L"&Refresh"));
    EXPECT_NE(nullptr, WaitForText(L"The information was read again."));
    CloseTool();
}

TEST_F(BundledTool, BackUpFilesCopiesAFolderWhileHosted)
{
    TempFolder source(L"TessmoorE2E-source");
    TempFolder destination(L"TessmoorE2E-destination");
    ASSERT_TRUE(WriteBytes(source.Path() + L"\\notes.txt", "what was wrong\r\n"));
    ASSERT_TRUE(CreateDirectoryW((source.Path() + L"\\inner").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(source.Path() + L"\\inner\\data.bin", std::string("\x00\x01\x02\xff", 4)));

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kBackUpFiles));
    HWND tool = PluginWindow();
    ASSERT_TRUE(SetText(FindControlOfClass(tool, L"Edit"), source.Path()));
    ASSERT_TRUE(SetText(FindControlOfClass(tool, L"ComboBox"), destination.Path()));
    Click(FindControlByText(tool, L"&Start Backup"));

    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            for (HWND edit = FindWindowExW(tool, nullptr, L"Edit", nullptr); edit;
                 edit = FindWindowExW(tool, edit, L"Edit", nullptr))
            {
                if (TextOf(edit).rfind(L"The backup is finished.", 0) == 0)
                    return true;
            }
            return false;
        },
        30000))
        << "the backup did not finish";
    const std::wstring notes = FindFileBelow(destination.Path(), L"notes.txt");
    const std::wstring data = FindFileBelow(destination.Path(), L"data.bin");
    ASSERT_FALSE(notes.empty()) << "notes.txt was not copied";
    ASSERT_FALSE(data.empty()) << "data.bin was not copied";
    EXPECT_EQ("what was wrong\r\n", ReadBytes(notes));
    EXPECT_EQ(std::string("\x00\x01\x02\xff", 4), ReadBytes(data));
    CloseTool();
}

TEST_F(BundledTool, CheckDiskSaysPlainlyWhenChkdskIsMissing)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kCheckDisk));
    // The test prefix has no chkdsk.exe: the tool says so instead of failing silently.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring message =
        L"Check Disk cannot run here: " + std::wstring(system) + L"\\chkdsk.exe does not exist on this system.";
    Click(FindControlByText(m_main, L"&Check"));
    EXPECT_NE(nullptr, WaitForText(message));
    CloseTool();
}

TEST_F(BundledTool, BitLockerUnlockNamesWhatTheSystemLacksWhenBitLockersProviderIsMissing)
{
    // Wine has WMI but no BitLocker: the tool asks the real provider and says
    // which Windows PE component would bring it, instead of an empty list.
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kBitLockerUnlock));
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        for (HWND child = FindWindowExW(PluginWindow(), nullptr, L"Static", nullptr); child;
             child = FindWindowExW(PluginWindow(), child, L"Static", nullptr))
        {
            const std::wstring text = TextOf(child);
            if (text.rfind(L"BitLocker Unlock cannot work here: ", 0) == 0 &&
                text.find(L"WinPE-SecureStartup") != std::wstring::npos)
                return true;
        }
        return false;
    })) << "the missing provider is not told";
    HWND unlock = FindControlByText(PluginWindow(), L"&Unlock");
    ASSERT_NE(nullptr, unlock);
    EXPECT_FALSE(IsWindowEnabled(unlock)) << "nothing to unlock without the provider";
    CloseTool();
}

TEST_F(BundledTool, RestartOrShutDownAsksFirstAndNoKeepsEverything)
{
    // Should a fault ever confirm by itself, this stand-in only records the call.
    ASSERT_TRUE(m_folder.Copy(testsupport::ModuleFolder() + L"\\FakeOSSystem.dll", L"", L"OSSystem.dll"));
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kRestartOrShutDown));

    const struct
    {
        const wchar_t* button;
        const wchar_t* question;
    } kAsks[] = {
        {L"&Restart", L"Restart this computer now? Open programs are asked to close first: save your work in them."},
        {L"&Shut Down",
         L"Shut down this computer now? Open programs are asked to close first: save your work in them."},
    };
    for (const auto& ask : kAsks)
    {
        Click(FindControlByText(PluginWindow(), ask.button));
        HWND box = m_shell.WaitForMessageBox();
        ASSERT_NE(nullptr, box) << "no question after " << ask.button;
        EXPECT_EQ(ask.question, MessageBoxText(box));
        PressDialogButton(box, IDNO);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(box); }));
        EXPECT_TRUE(m_shell.IsRunning());
        EXPECT_EQ(L"Restart or Shut Down - Tessmoor", TextOf(m_main));
    }
    CloseTool();
}

// Under Arabic the tool's window is mirrored, and so is the question it asks:
// in the shell's process the default layout is right to left.
TEST_F(BundledTool, InArabicAToolAndItsQuestionAreMirrored)
{
    ASSERT_TRUE(m_folder.Copy(testsupport::ModuleFolder() + L"\\FakeOSSystem.dll", L"", L"OSSystem.dll"));
    m_shell.SetLocale(L"ar_EG.UTF-8");
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(ChooserIndex(kRestartOrShutDown.id)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PluginWindow() != nullptr; })) << "the tool is not hosted";
    HWND tool = PluginWindow();
    EXPECT_TRUE(GetWindowLongW(tool, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << "the tool's window";
    HWND restart = WaitForControlByText(tool, L"إعادة ال&تشغيل");
    ASSERT_NE(nullptr, restart);
    Click(restart);
    HWND box = m_shell.WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "no question after Restart";
    EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << "the question";
    PressDialogButton(box, IDNO);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(m_shell.IsRunning());
}

TEST_F(BundledTool, CommandPromptRunsCmdAndItsEndBringsTheChooserBack)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Host(kCommandPrompt));
    EXPECT_NE(nullptr, WaitForText(L"Command Prompt is running. Close it to return to the list."));

    DWORD cmd = 0;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        for (DWORD child : m_shell.ChildProcessIds())
        {
            if (lstrcmpiW(ImageName(child).c_str(), L"cmd.exe") == 0)
                cmd = child;
        }
        return cmd != 0;
    })) << "cmd.exe was not started";

    // While cmd runs, the shell refuses to close. (cmd waits for input that
    // never comes: the driver keeps the shell's standard input open.)
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, cmd);
    ASSERT_NE(nullptr, process);
    DWORD_PTR result = 1;
    SendMessageTimeoutW(m_main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process, 0)) << "cmd.exe ended by itself";
    EXPECT_TRUE(IsWindow(m_main) && IsWindowVisible(m_main)) << "the shell closed while cmd runs";

    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    ExpectChooser();
}

TEST_F(SdkExample, LoadsInTheShellAndDrivesItsCaptionAndRunningState)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Picture ready = SelectPlugin(kReadyTwin);
    const Picture busy = SelectPlugin(kBusyTwin);
    ASSERT_NE(ready, busy) << "the two captions look the same: the band cannot tell them apart";
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kExampleIndex));
    ASSERT_NO_FATAL_FAILURE(ExpectHosted(L"Example"));
    EXPECT_EQ(L"TessmoorExamplePluginWindow", ClassOf(PluginWindow()));
    EXPECT_NE(nullptr, FindControlByText(PluginWindow(), L"Hello from the example plug-in."));
    EXPECT_TRUE(WaitForBand(ready)) << "the band does not show \"Example Tool: ready\"";

    // "Busy" sets the running state and a new caption, which the band shows.
    HWND busyBox = FindControlByText(PluginWindow(), L"Busy: keep Tessmoor from closing");
    ASSERT_NE(nullptr, busyBox);
    Click(busyBox);
    EXPECT_TRUE(WaitForBand(busy)) << "the band does not show \"Example Tool: busy\"";
    DWORD_PTR result = 1;
    SendMessageTimeoutW(m_main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_TRUE(IsWindow(m_main) && IsWindowVisible(m_main)) << "the shell closed while the example is busy";

    Click(busyBox);
    EXPECT_TRUE(WaitForBand(ready));
    // A device change reaches the plug-in because its manifest asks for it.
    SendMessageTimeoutW(m_main, WM_DEVICECHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_NE(nullptr, WaitForControlByText(PluginWindow(), L"A device was added or removed."));

    Click(FindControlByText(PluginWindow(), L"Done"));
    ExpectChooser();
}
