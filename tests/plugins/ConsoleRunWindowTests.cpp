// ConsoleRunWindow, the base of the tools that run a console program (Check
// Disk, Network, Load Driver): the order in which output and end reach the
// tool, a second run after a first, a window that ends while its program
// still runs, a program that leaves a helper behind, Stop on a whole tree,
// and notices posted from outside.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "plugins/common/ConsoleRunWindow.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/plugins/StandInSystemFolder.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using namespace plugintest;

namespace
{
// What reached the tool, kept by the test so that it outlives the window.
struct RunLog
{
    std::vector<std::wstring> events;  // "output", "ended <exit code>", "window gone"
    std::vector<std::wstring> outputs; // the text of each "output"
    std::wstring endedOutput;          // the text of the latest "ended"

    bool Ended() const
    {
        return std::any_of(events.begin(), events.end(),
                           [](const std::wstring& event) { return event.rfind(L"ended", 0) == 0; });
    }
};

const int kOutputBox = 100;
const int kOutputName = 101;

class RecordingRunWindow : public ConsoleRunWindow
{
public:
    RecordingRunWindow(const TessmoorHost* host, RunLog& log) : ConsoleRunWindow(host, L"Console run"), m_log(log) {}
    ~RecordingRunWindow() override { m_log.events.push_back(L"window gone"); }

    DWORD Run(const std::wstring& program) { return StartProgram(program, L"\"" + program + L"\"", L""); }
    void Stop() { StopProgram(); }
    bool Running() const { return ProgramRunning(); }

private:
    void OnCreate() override { AddOutputBox(L"Output", kOutputName, kOutputBox); }
    void OnLayout(int, int) override {}
    void OnProgramOutput(const std::wstring& output) override
    {
        m_log.events.push_back(L"output");
        m_log.outputs.push_back(output);
        ConsoleRunWindow::OnProgramOutput(output);
    }
    void OnProgramEnded(const std::wstring& output, DWORD exitCode) override
    {
        m_log.events.push_back(L"ended " + std::to_wstring(exitCode));
        m_log.endedOutput = output;
    }

    RunLog& m_log;
};

struct RunFixture
{
    StandInSystemFolder system;
    RunLog log; // before the host, whose end ends the window
    PluginTestHost host;
    RecordingRunWindow* tool = nullptr; // owned by window
    HWND window = nullptr;

    RunFixture()
    {
        auto made = std::make_unique<RecordingRunWindow>(host.Structure(), log);
        tool = made.get();
        window = PluginWindow::Create(std::move(made), host.HostView());
    }
};
} // namespace

TEST(ConsoleRunWindow, TheEndComesLastWithAllTheOutputAndTheExitCode)
{
    RunFixture run;
    ASSERT_NE(nullptr, run.window);
    run.system.Place(L"check.exe", "first line\r\n10 percent\r50 percent\r\nlast line\r\n", 3);
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"check.exe")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return run.log.Ended(); }));
    testsupport::PumpMessages();

    const std::wstring all = L"first line\r\n50 percent\r\nlast line\r\n";
    ASSERT_GE(run.log.events.size(), 2u);
    EXPECT_EQ(L"ended 3", run.log.events.back()) << "the end comes once, after every output";
    EXPECT_EQ(static_cast<size_t>(std::count(run.log.events.begin(), run.log.events.end(), L"output")),
              run.log.events.size() - 1);
    EXPECT_EQ(all, run.log.outputs.back()) << "the last output before the end has all of it";
    EXPECT_EQ(all, run.log.endedOutput);
    EXPECT_EQ(all, testsupport::WindowText(GetDlgItem(run.window, kOutputBox)));

    // A second run starts from nothing: none of the first run's output.
    run.log = RunLog();
    run.system.Place(L"again.exe", "again\r\n", 0);
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"again.exe")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return run.log.Ended(); }));
    EXPECT_EQ(L"ended 0", run.log.events.back());
    EXPECT_EQ(L"again\r\n", run.log.endedOutput);
    EXPECT_EQ(L"again\r\n", run.log.outputs.back());
}

TEST(ConsoleRunWindow, AWindowThatEndsWhileItsProgramRunsEndsTheProgramAndHearsNoMore)
{
    RunFixture run;
    ASSERT_NE(nullptr, run.window);
    run.system.Place(L"busy.exe", "working...\r\n", 0);
    run.system.Hold(L"busy.exe");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"busy.exe")));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !run.log.outputs.empty() && run.log.outputs.back() == L"working...\r\n"; }));
    HANDLE program =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, run.system.ProcessId(L"busy.exe"));
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(program, 0)) << "still at work";

    DestroyWindow(run.window);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(program, 0))
        << "the program has ended by the time the window is gone";
    DWORD exitCode = 0;
    GetExitCodeProcess(program, &exitCode);
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED), exitCode) << "ended by the window, not by itself";
    CloseHandle(program);
    testsupport::PumpMessages();
    EXPECT_EQ(L"window gone", run.log.events.back()) << "nothing reaches the tool after its window";
    EXPECT_FALSE(run.log.Ended());
}

namespace
{
// A process handle that the test closes, or null.
struct ProcessHandle
{
    HANDLE handle;
    explicit ProcessHandle(unsigned long id)
        : handle(id ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id) : nullptr)
    {
    }
    ~ProcessHandle()
    {
        if (handle)
            CloseHandle(handle);
    }
    bool Ended() const { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }
    DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(handle, &code);
        return code;
    }
};

// The notices of the reading thread as any process could post them: the
// output and end messages with numbers a forger would try.
void PostForgedNotices(HWND window)
{
    for (UINT message : {WM_APP + 1, WM_APP + 2})
    {
        for (WPARAM run : {0, 1, 2, 3})
            PostMessageW(window, message, run, 0);
    }
}
} // namespace

TEST(ConsoleRunWindow, TheRunEndsWhenTheProgramEndsThoughAHelperItLeftHoldsTheOutput)
{
    RunFixture run;
    ASSERT_NE(nullptr, run.window);
    run.system.Place(L"leaves.exe", "done\r\n", 0);
    run.system.LeaveHelper(L"leaves.exe");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"leaves.exe")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return run.log.Ended(); }))
        << "the helper's copy of the output must not keep the run going";
    EXPECT_EQ(L"ended 0", run.log.events.back());
    EXPECT_EQ(L"done\r\n", run.log.endedOutput);
    ProcessHandle helper(run.system.HelperProcessId(L"leaves.exe"));
    ASSERT_NE(nullptr, helper.handle);
    EXPECT_TRUE(helper.Ended()) << "what the program left behind ends with the run";
}

TEST(ConsoleRunWindow, StopEndsTheProgramAndEverythingItStarted)
{
    RunFixture run;
    ASSERT_NE(nullptr, run.window);
    run.system.Place(L"tree.exe", "working...\r\n", 0);
    run.system.LeaveHelper(L"tree.exe");
    run.system.Hold(L"tree.exe");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"tree.exe")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !run.log.outputs.empty(); }));
    ProcessHandle program(run.system.ProcessId(L"tree.exe"));
    ProcessHandle helper(run.system.HelperProcessId(L"tree.exe"));
    ASSERT_NE(nullptr, program.handle);
    ASSERT_NE(nullptr, helper.handle);
    EXPECT_FALSE(helper.Ended());

    run.tool->Stop();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return run.log.Ended(); }));
    EXPECT_EQ(L"ended " + std::to_wstring(ERROR_CANCELLED), run.log.events.back());
    EXPECT_TRUE(program.Ended());
    EXPECT_TRUE(helper.Ended()) << "Stop ends the whole tree";
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED), helper.ExitCode());
}

TEST(ConsoleRunWindow, NoticesPostedFromOutsideAreNotBelieved)
{
    RunFixture run;
    ASSERT_NE(nullptr, run.window);
    // Idle: nothing runs, so there is nothing to end.
    PostForgedNotices(run.window);
    testsupport::PumpMessages();
    EXPECT_TRUE(run.log.events.empty());

    // Running: the forged end neither ends the run nor waits for the program.
    run.system.Place(L"busy.exe", "working...\r\n", 0);
    run.system.Hold(L"busy.exe");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), run.tool->Run(run.system.Sub(L"busy.exe")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !run.log.outputs.empty(); }));
    ProcessHandle program(run.system.ProcessId(L"busy.exe"));
    ASSERT_NE(nullptr, program.handle);
    PostForgedNotices(run.window);
    testsupport::PumpMessages();
    EXPECT_FALSE(run.log.Ended());
    EXPECT_FALSE(program.Ended()) << "the window did not wait for the program";
    EXPECT_TRUE(run.tool->Running());

    run.tool->Stop();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return run.log.Ended(); }));
    const size_t events = run.log.events.size();
    // After the end, the run's own numbers are stale too.
    PostForgedNotices(run.window);
    testsupport::PumpMessages();
    EXPECT_EQ(events, run.log.events.size());
    EXPECT_FALSE(run.tool->Running());
}
