// Hosting a program plug-in: the library starts FixtureProgram.exe (which ends
// when the test sets its event), shows a window of its own while the process
// lives, and closes that window when the process ends.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/pluginlib/PluginTestKit.h"
#include "tests/support/TestSupport.h"

using namespace plugintest;

namespace
{
// A JSON string literal holding text.
std::string JsonString(const std::wstring& text)
{
    std::string json = "\"";
    for (const char c : testsupport::Utf8(text))
    {
        if (c == '"' || c == '\\')
            json.push_back('\\');
        json.push_back(c);
    }
    return json + "\"";
}

using testsupport::ReadUtf16File;

class ProgramHostingTest : public PluginLibraryTest
{
protected:
    ProgramHostingTest()
    {
        static int counter = 0;
        ++counter;
        eventName = L"Local\\TessmoorFixtureProgram-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter);
        quit = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        report = ProgramTempFolder() + L"\\program report " + std::to_wstring(counter) + L".txt";
    }
    ~ProgramHostingTest() override
    {
        // Any program still open ends now.
        SetEvent(quit);
        CloseHandle(quit);
        DeleteFileW(report.c_str());
    }

    // A program plug-in "prog" with these program and (optional) extra
    // fields; its arguments name the event and the report file.
    void AddProgramPlugin(const std::wstring& program, const std::string& extraFields = "")
    {
        const std::wstring arguments = eventName + L" \"" + report + L"\"";
        root.WriteManifest(L"prog", "{\"name\": \"Recovery Console\", \"program\": " + JsonString(program) +
                                        ", \"arguments\": " + JsonString(arguments) + extraFields + "}");
    }
    // The program has written its whole report (three lines).
    bool ProgramHasStarted()
    {
        return PumpUntil([&] {
            const std::wstring seen = ReadUtf16File(report);
            return std::count(seen.begin(), seen.end(), L'\n') == 2 && seen.back() != L'\n';
        });
    }
    HWND TextOf(HWND window) { return GetWindow(window, GW_CHILD); }
    // The process id that the program wrote on the last line of its report.
    DWORD ProgramProcessId()
    {
        const std::wstring seen = ReadUtf16File(report);
        return DWORD(std::wcstoul(seen.c_str() + seen.find_last_of(L'\n') + 1, nullptr, 10));
    }

    std::wstring eventName;
    std::wstring report;
    HANDLE quit = nullptr;
};
} // namespace

TEST_F(ProgramHostingTest, TheProgramWindowSpeaksTheLanguageTheShellPutInForce)
{
    root.Copy(FixturePath(L"FixtureProgram.exe"), L"prog");
    AddProgramPlugin(L"FixtureProgram.exe");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    AfxSetResourceLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    const int loaded = Load(L"prog");
    AfxSetResourceLanguage(0);
    ASSERT_EQ(loaded, ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    EXPECT_EQ(testsupport::WindowText(TextOf(Manager().GetLoadedPluginWindow())),
              L"Recovery Console wird ausgeführt. Schließen Sie das Programm, um zur Liste zurückzukehren.");
}

TEST_F(ProgramHostingTest, TheProgramRunsInItsFolderWithItsArgumentsAndItsEndEndsTheHosting)
{
    root.Copy(FixturePath(L"FixtureProgram.exe"), L"prog");
    AddProgramPlugin(L"FixtureProgram.exe", ", \"messages\": [\"WM_DEVICECHANGE\"]");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    ASSERT_EQ(Load(L"prog"), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());

    HWND window = Manager().GetLoadedPluginWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), windows.HostHwnd());
    EXPECT_EQ(GetDlgCtrlID(window), 0);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(testsupport::WindowText(TextOf(window)), L"Recovery Console is running. Close it to return to the list.");
    EXPECT_TRUE(Manager().IsAPluginLoaded());
    EXPECT_TRUE(Manager().IsAPluginRunning());
    EXPECT_EQ(Manager().GetLoadedPluginMessages(), std::set<UINT>{WM_DEVICECHANGE});

    ASSERT_TRUE(ProgramHasStarted());
    const std::wstring seen = ReadUtf16File(report);
    const std::wstring program = root.PluginFolder(L"prog") + L"\\FixtureProgram.exe";
    EXPECT_TRUE(Contains(seen, L"\"" + program + L"\" " + eventName + L" \"" + report + L"\"\n"))
        << testsupport::Utf8(seen);
    EXPECT_TRUE(Contains(seen, L"\n" + root.PluginFolder(L"prog"))) << testsupport::Utf8(seen);

    // The hosting lasts exactly as long as the process.
    testsupport::PumpMessages(100);
    EXPECT_TRUE(Manager().IsAPluginRunning());
    SetEvent(quit);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    EXPECT_FALSE(Manager().IsAPluginLoaded());
    EXPECT_FALSE(Manager().IsAPluginRunning());
    EXPECT_EQ(Manager().GetLoadedPluginMetadata(), nullptr);
}

TEST_F(ProgramHostingTest, EnvironmentVariablesInTheProgramAreExpanded)
{
    SetEnvironmentVariableW(L"TESSMOOR_TEST_FIXTURES", (testsupport::ModuleFolder() + L"\\fixtures").c_str());
    AddProgramPlugin(L"%TESSMOOR_TEST_FIXTURES%\\FixtureProgram.exe");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL);
    const int result = Load(L"prog");
    SetEnvironmentVariableW(L"TESSMOOR_TEST_FIXTURES", nullptr);
    ASSERT_EQ(result, ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    ASSERT_TRUE(ProgramHasStarted());
    EXPECT_TRUE(Contains(ReadUtf16File(report), testsupport::ModuleFolder() + L"\\fixtures\\FixtureProgram.exe"));
}

TEST_F(ProgramHostingTest, ARelativeNameIsNotLookedUpInTheCurrentDirectoryOrOnPath)
{
    AddProgramPlugin(L"FixtureProgram.exe");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL);

    wchar_t previousFolder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previousFolder);
    std::vector<wchar_t> previousPath(32768);
    GetEnvironmentVariableW(L"PATH", previousPath.data(), DWORD(previousPath.size()));
    const std::wstring fixtures = testsupport::ModuleFolder() + L"\\fixtures";
    ASSERT_TRUE(SetCurrentDirectoryW(fixtures.c_str()));
    SetEnvironmentVariableW(L"PATH", (fixtures + L";" + previousPath.data()).c_str());
    const int result = Load(L"prog");
    SetCurrentDirectoryW(previousFolder);
    SetEnvironmentVariableW(L"PATH", previousPath.data());

    EXPECT_EQ(result, ErrorLibrary::LOAD_FAILED);
    EXPECT_TRUE(Contains(LastError(), L"was found neither in " + root.PluginFolder(L"prog")))
        << testsupport::Utf8(LastError());
    EXPECT_EQ(windows.HostChildCount(), 0);
    EXPECT_TRUE(ReadUtf16File(report).empty());
}

TEST_F(ProgramHostingTest, ARelativeNameIsFoundInTheSystemFolder)
{
    // hostname.exe ends at once: the window closes itself when it does.
    root.WriteManifest(L"prog", R"({"name": "Host name", "program": "hostname.exe"})");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL);
    ASSERT_EQ(Load(L"prog"), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    HWND window = Manager().GetLoadedPluginWindow();
    EXPECT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !Manager().IsAPluginLoaded(); }));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ProgramHostingTest, WhenTheHostDestroysTheWindowTheHostingEndsAndTheProgramStaysOpen)
{
    root.Copy(FixturePath(L"FixtureProgram.exe"), L"prog");
    AddProgramPlugin(L"FixtureProgram.exe");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL);
    ASSERT_EQ(Load(L"prog"), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    ASSERT_TRUE(ProgramHasStarted());
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, ProgramProcessId());
    ASSERT_NE(process, nullptr);

    DestroyWindow(Manager().GetLoadedPluginWindow());
    EXPECT_FALSE(Manager().IsAPluginLoaded());
    EXPECT_FALSE(Manager().IsAPluginRunning());
    testsupport::PumpMessages(100);
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD(WAIT_TIMEOUT));

    SetEvent(quit);
    EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    CloseHandle(process);
}

TEST_F(ProgramHostingTest, DeletingTheManagerWhileTheProgramRunsIsSafe)
{
    root.Copy(FixturePath(L"FixtureProgram.exe"), L"prog");
    AddProgramPlugin(L"FixtureProgram.exe");
    ASSERT_EQ(Initialize(), ErrorLibrary::SUCCESSFUL);
    ASSERT_EQ(Load(L"prog"), ErrorLibrary::SUCCESSFUL) << testsupport::Utf8(LastError());
    HWND window = Manager().GetLoadedPluginWindow();
    ASSERT_TRUE(ProgramHasStarted());
    DeleteManager();
    EXPECT_FALSE(IsWindow(window));
    // The process ends after its watch is gone: nothing is posted anywhere.
    SetEvent(quit);
    testsupport::PumpMessages(200);
    EXPECT_EQ(windows.HostChildCount(), 0);
}
