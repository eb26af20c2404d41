// TessmoorBenchStartup <dist folder> [rounds]: start-up time and memory of
// Tessmoor.exe (a copy of the shipped folder with the bundled plug-ins, and
// one with 100 generated plug-ins) against the bare program
// TessmoorBenchBare.exe with as many child windows, started in turn.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/Measurement.h"
#include "bench/PluginFolders.h"
#include "bench/StartedProgram.h"
#include "tests/e2e/ShellProcess.h"

using namespace bench;

namespace
{
constexpr int kDefaultRounds = 15;
constexpr int kWarmUpRounds = 2;
constexpr int kGeneratedPlugins = 100;
constexpr double kMegabyte = 1024.0 * 1024.0;
const wchar_t kShellTitle[] = L"Tessmoor";
const wchar_t kBareTitle[] = L"Bare";

// One shipped-folder copy and what was measured for it.
struct StartupCase
{
    std::string description;
    std::unique_ptr<e2e::ShellFolder> folder;
    int childWindows = -1; // of the chooser, from the first start
    std::vector<double> shellMs, bareMs;
    std::vector<double> shellWorkingSet, bareWorkingSet, shellPrivate, barePrivate;
};

int CountPluginFolders(const std::wstring& plugins)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((plugins + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
    {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L".." &&
            FileExists(plugins + L"\\" + name + L"\\plugin.json"))
            ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// Starts the program once; records its time and memory when record is set.
bool RunOnce(const std::wstring& exe, const std::wstring& arguments, const wchar_t* title, bool record,
             std::vector<double>& times, std::vector<double>& workingSets, std::vector<double>& privates,
             int* childWindows, std::string& reason)
{
    StartedProgram program;
    double ms = 0;
    if (!program.StartAndWaitUntilReady(exe, arguments, title, ms, reason))
        return false;
    double workingSet = 0, privateBytes = 0;
    if (!program.Memory(workingSet, privateBytes))
    {
        reason = "no memory figures for " + Narrow(exe);
        return false;
    }
    if (childWindows)
        *childWindows = program.CountChildWindows();
    if (!program.Close())
    {
        reason = Narrow(exe) + " did not end when its window was closed";
        return false;
    }
    if (record)
    {
        times.push_back(ms);
        workingSets.push_back(workingSet / kMegabyte);
        privates.push_back(privateBytes / kMegabyte);
    }
    return true;
}

// One start of Tessmoor, then one of the bare program with as many windows.
bool RunPair(StartupCase& startup, const std::wstring& bareExe, bool record, std::string& reason)
{
    int children = -1;
    if (!RunOnce(startup.folder->Path() + L"\\Tessmoor.exe", L"", kShellTitle, record, startup.shellMs,
                 startup.shellWorkingSet, startup.shellPrivate, &children, reason))
        return false;
    if (startup.childWindows < 0)
        startup.childWindows = children;
    if (children != startup.childWindows)
    {
        reason = "the chooser had " + std::to_string(children) + " windows instead of " +
                 std::to_string(startup.childWindows);
        return false;
    }
    return RunOnce(bareExe, std::to_wstring(startup.childWindows), kBareTitle, record, startup.bareMs,
                   startup.bareWorkingSet, startup.barePrivate, nullptr, reason);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Fail("usage: TessmoorBenchStartup <dist folder> [rounds]");
    const std::wstring dist = argv[1];
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : kDefaultRounds;
    const std::wstring bareExe = e2e::ProgramFolder() + L"\\TessmoorBenchBare.exe";
    if (!FileExists(dist + L"\\Tessmoor.exe"))
        return Fail(Narrow(dist) + " holds no Tessmoor.exe");
    if (!FileExists(bareExe))
        return Fail(Narrow(bareExe) + " is missing");

    std::vector<StartupCase> cases(2);
    cases[0].folder = std::make_unique<e2e::ShellFolder>(dist);
    if (!cases[0].folder->CopyTree(dist + L"\\plugins", L"plugins"))
        return Fail("could not copy the bundled plug-ins");
    cases[0].description = std::to_string(CountPluginFolders(cases[0].folder->PluginsPath())) + " bundled plug-ins";
    cases[1].folder = std::make_unique<e2e::ShellFolder>(dist);
    if (!AddGeneratedPlugins(*cases[1].folder, kGeneratedPlugins, FindBundledIcon(dist)))
        return Fail("could not write the generated plug-ins: " + cases[1].folder->LastFailure());
    cases[1].description = std::to_string(kGeneratedPlugins) + " generated plug-ins";

    std::string reason;
    for (int round = 0; round < kWarmUpRounds + rounds; ++round)
    {
        for (StartupCase& startup : cases)
        {
            if (!RunPair(startup, bareExe, round >= kWarmUpRounds, reason))
                return Fail(startup.description + ": " + reason);
        }
        std::fprintf(stderr, "start-up: round %d of %d\n", round + 1, kWarmUpRounds + rounds);
    }

    for (const StartupCase& startup : cases)
    {
        const std::string bare = "bare window with " + std::to_string(startup.childWindows) + " child windows";
        ReportRow time;
        time.figure = "start-up";
        time.caseText = "Tessmoor.exe to the idle chooser, " + startup.description + " (" +
                        std::to_string(startup.childWindows) + " windows)";
        time.unit = "ms";
        time.value = Summarize(startup.shellMs);
        time.againstText = bare;
        time.against = Summarize(startup.bareMs);
        time.goalMaxRatio = 1.5;
        time.goalText = "<= 1.5";
        PrintRow(time);

        ReportRow memory;
        memory.figure = "memory";
        memory.caseText = "working set at the idle chooser, " + startup.description;
        memory.unit = "MB";
        memory.value = Summarize(startup.shellWorkingSet);
        memory.againstText = bare;
        memory.against = Summarize(startup.bareWorkingSet);
        memory.goalMaxRatio = 1.5;
        memory.goalText = "<= 1.5";
        PrintRow(memory);

        ReportRow privateBytes = memory;
        privateBytes.caseText = "private bytes at the idle chooser, " + startup.description;
        privateBytes.value = Summarize(startup.shellPrivate);
        privateBytes.against = Summarize(startup.barePrivate);
        privateBytes.goalMaxRatio = 0;
        privateBytes.goalText = "(reported)";
        PrintRow(privateBytes);
    }
    PrintNote("Start-up: from just before CreateProcess until WaitForInputIdle has returned and the painted main "
              "window answers a sent WM_NULL; the two programs start in turn, " +
              std::to_string(kWarmUpRounds) + " warm-up rounds not counted.");
    if (Summarize(cases[0].shellPrivate).max == 0)
        PrintNote("Private bytes: Wine reports 0 for every process (PrivateUsage is not kept), so that row says "
                  "nothing under Wine.");
    return 0;
}
