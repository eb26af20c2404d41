// TessmoorBenchStartup <dist folder> [rounds]: start-up time and memory of
// Tessmoor.exe (a copy of the shipped folder with the bundled plug-ins, and
// one with 100 generated plug-ins) against two baselines with as many child
// windows, started in the same round: the floor TessmoorBenchBare.exe, and
// TessmoorBenchSameWork.exe, which also links the same system DLLs, reads the
// manifests and loads the icons.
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

// What was measured for one program, round after round.
struct Measured
{
    std::vector<double> ms, workingSet, privateBytes;
};

// One shipped-folder copy and what was measured for it.
struct StartupCase
{
    std::string description;
    std::unique_ptr<e2e::ShellFolder> folder;
    int childWindows = -1; // of the chooser, from the first start
    Measured shell, bare, sameWork;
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
             Measured& measured, int* childWindows, std::string& reason)
{
    StartedProgram program;
    double ms = 0;
    if (!program.StartAndWaitUntilReady(exe, arguments, title, ms, reason))
        return false;
    double workingSet = 0, privateBytes = 0;
    if (!program.Memory(workingSet, privateBytes))
    {
        reason = "no memory figures for " + Utf8(exe);
        return false;
    }
    if (childWindows)
        *childWindows = program.CountChildWindows();
    if (!program.Close())
    {
        reason = Utf8(exe) + " did not end when its window was closed";
        return false;
    }
    if (record)
    {
        measured.ms.push_back(ms);
        measured.workingSet.push_back(workingSet / kMegabyte);
        measured.privateBytes.push_back(privateBytes / kMegabyte);
    }
    return true;
}

// Starts Tessmoor and the two baselines once each: Tessmoor first in even
// rounds and last in odd ones (A B C, C B A, ...).
bool RunRound(StartupCase& startup, const std::wstring& bareExe, const std::wstring& sameWorkExe, int round,
              bool record, std::string& reason)
{
    auto shell = [&] {
        int children = -1;
        if (!RunOnce(startup.folder->Path() + L"\\Tessmoor.exe", L"", kShellTitle, record, startup.shell, &children,
                     reason))
            return false;
        if (startup.childWindows < 0)
            startup.childWindows = children;
        if (children == startup.childWindows)
            return true;
        reason = "the chooser had " + std::to_string(children) + " windows instead of " +
                 std::to_string(startup.childWindows);
        return false;
    };
    auto bare = [&] {
        return RunOnce(bareExe, std::to_wstring(startup.childWindows), kBareTitle, record, startup.bare, nullptr,
                       reason);
    };
    auto sameWork = [&] {
        return RunOnce(sameWorkExe, std::to_wstring(startup.childWindows) + L" " + startup.folder->PluginsPath(),
                       kBareTitle, record, startup.sameWork, nullptr, reason);
    };
    // The first start of a case counts the chooser's windows for the others.
    if (ProductFirst(round) || startup.childWindows < 0)
        return shell() && bare() && sameWork();
    return sameWork() && bare() && shell();
}

void PrintRows(const StartupCase& startup, const std::string& figure, const std::string& caseText,
               const std::string& unit, std::vector<double> Measured::*samples, double goal)
{
    PairedRow row;
    row.figure = figure;
    row.caseText = caseText;
    row.unit = unit;
    row.values = startup.shell.*samples;
    row.againstText = "floor: bare window with " + std::to_string(startup.childWindows) + " child windows";
    row.baselines = startup.bare.*samples;
    row.goalMaxRatio = goal;
    row.goalText = goal > 0 ? "<= 1.5 (floor)" : "(reported)";
    PrintRow(row);
    row.againstText = "same work: that window, the same system DLLs, the manifests read and the icons loaded";
    row.baselines = startup.sameWork.*samples;
    row.goalMaxRatio = 0;
    row.goalText = "(reported)";
    PrintRow(row);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Fail("usage: TessmoorBenchStartup <dist folder> [rounds]");
    const std::wstring dist = argv[1];
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : kDefaultRounds;
    const std::wstring bareExe = testsupport::ModuleFolder() + L"\\TessmoorBenchBare.exe";
    const std::wstring sameWorkExe = testsupport::ModuleFolder() + L"\\TessmoorBenchSameWork.exe";
    if (!FileExists(dist + L"\\Tessmoor.exe"))
        return Fail(Utf8(dist) + " holds no Tessmoor.exe");
    if (!FileExists(bareExe) || !FileExists(sameWorkExe))
        return Fail(Utf8(bareExe) + " or " + Utf8(sameWorkExe) + " is missing");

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
            if (!RunRound(startup, bareExe, sameWorkExe, round, round >= kWarmUpRounds, reason))
                return Fail(startup.description + ": " + reason);
        }
        std::fprintf(stderr, "start-up: round %d of %d\n", round + 1, kWarmUpRounds + rounds);
    }

    for (const StartupCase& startup : cases)
    {
        PrintRows(startup, "start-up",
                  "Tessmoor.exe to the idle chooser, " + startup.description + " (" +
                      std::to_string(startup.childWindows) + " windows)",
                  "ms", &Measured::ms, 1.5);
        PrintRows(startup, "memory", "working set at the idle chooser, " + startup.description, "MB",
                  &Measured::workingSet, 1.5);
        PrintRows(startup, "memory", "private bytes at the idle chooser, " + startup.description, "MB",
                  &Measured::privateBytes, 0);
    }
    PrintNote("Start-up: from just before CreateProcess until WaitForInputIdle has returned and the painted main "
              "window answers a sent WM_NULL; Tessmoor and its two baselines start in turn, Tessmoor first in one "
              "round and last in the next; " +
              std::to_string(kWarmUpRounds) + " warm-up rounds not counted.");
    if (Summarize(cases[0].shell.privateBytes).max == 0)
        PrintNote("Private bytes: Wine reports 0 for every process (PrivateUsage is not kept), so that row says "
                  "nothing under Wine.");
    return 0;
}
