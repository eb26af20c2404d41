// Soak: the same way through the screens again and again in one process, with
// the real plug-in library and fixture DLLs: chooser, select, wizard, hosted
// plug-in, back to the chooser. After the first round trips the windows (by
// enumeration), the framework's GDI objects and the working set stay at their
// level: noise is allowed, growth is not.
//
//     ReliabilitySoak [--rounds=N] [GoogleTest flags]     (default 50)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/ShellApp.h"
#include "document/PluginView.h"
#include "prereq/PrereqView.h"
#include "res/resource.h"
#include "tests/fixtures/FixtureCommands.h"
#include "tests/fixtures/FixtureUnrulyControls.h"
#include "tests/reliability/InProcessShell.h"
#include "tests/reliability/ResourceSample.h"
#include "tests/standins/FakeOSSystem.h"
#include "tests/support/TestSupport.h"

using namespace reliability;

namespace
{
int g_rounds = 50;
// Growth of the working set that still counts as noise: the heap and Wine's
// caches settle in steps, and Wine itself keeps a little of every DLL load
// and free and every window class registered and removed (a few KB a round
// trip; about 1.6 MB over 2,000 of them). A leak of more than about 4 KB a
// round trip shows in a 2,000-round soak.
constexpr SIZE_T kWorkingSetNoise = 8 * 1024 * 1024;

// One round trip. Odd rounds take the recommended plug-in from the wizard,
// even rounds skip to the started one; each ends from the plug-in's side.
// Returns false (with a failure recorded) when a screen does not come.
bool RoundTrip(shelltest::ShellHarness& shell, int round)
{
    Click(shell, PluginButton(shell, 0));
    EXPECT_EQ(L"Started tool", BandText(shell)) << "round " << round;
    Click(shell, FindDescendant(shell.FrameHwnd(), IDC_START_BUTTON));
    if (!shell.CurrentView() || !shell.CurrentView()->IsKindOf(RUNTIME_CLASS(CPrereqView)))
    {
        ADD_FAILURE() << "round " << round << ": no wizard";
        return false;
    }
    const bool takeRecommended = round % 2 == 1;
    Click(shell, FindDescendant(shell.FrameHwnd(), takeRecommended ? IDC_REQ_RADIO_0 : IDC_REQ_RADIO_SKIP));
    Click(shell, FindDescendant(shell.FrameHwnd(), ID_WIZNEXT));
    HWND plugin = PluginWindow(shell);
    if (!plugin || !shell.CurrentView()->IsKindOf(RUNTIME_CLASS(CPluginView)))
    {
        ADD_FAILURE() << "round " << round << ": no hosted plug-in";
        return false;
    }
    EXPECT_EQ(takeRecommended ? L"Helper - Tessmoor" : L"Started - Tessmoor",
              testsupport::WindowText(shell.FrameHwnd()))
        << "round " << round;
    if (takeRecommended)
    {
        Click(shell, FindDescendant(plugin, unruly::DoneButton));
    }
    else
    {
        SendMessageW(plugin, fixture::DestroySelf, 0, 0);
        shell.Pump();
    }
    if (!ChooserShown(shell) || PluginWindow(shell))
    {
        ADD_FAILURE() << "round " << round << ": the chooser did not come back";
        return false;
    }
    // Everything painted before the count: painting makes and frees GDI objects.
    RedrawWindow(shell.FrameHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shell.Pump();
    return true;
}

SIZE_T Average(const std::vector<ResourceSample>& samples, size_t from, size_t to)
{
    SIZE_T total = 0;
    for (size_t i = from; i < to; ++i)
        total += samples[i].workingSet;
    return to > from ? total / (to - from) : 0;
}
} // namespace

TEST(ShellSoak, RoundTripsLeaveWindowsGdiObjectsAndMemoryAtTheirLevel)
{
    fakeossystem::Reset();
    g_dwSingleInstanceError = 0;
    PluginFolder folder;
    // "started" comes first in the list and recommends "zhelper".
    ASSERT_TRUE(folder.Tree().AddDllPlugin(L"started", L"FixturePlugin.dll",
                                           "\"name\": \"Started\", \"caption\": \"Started tool\", "
                                           "\"recommended\": [\"zhelper\"]"));
    ASSERT_TRUE(folder.Tree().AddDllPlugin(L"zhelper", L"FixtureUnruly.dll", "\"name\": \"Helper\""));

    testsupport::MessageBoxCatcher boxes;
    shelltest::ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    shell.Pump();

    const int warmUp = std::max(3, std::min(20, g_rounds / 10));
    ASSERT_GT(g_rounds, warmUp) << "too few rounds to compare";
    std::vector<ResourceSample> samples;
    samples.push_back(TakeResourceSample());
    const DWORD started = GetTickCount();
    for (int round = 1; round <= g_rounds; ++round)
    {
        ASSERT_TRUE(RoundTrip(shell, round));
        samples.push_back(TakeResourceSample());
        if (round % 100 == 0)
            std::printf("round %d: %s\n", round, Describe(samples.back()).c_str());
    }
    const DWORD elapsed = GetTickCount() - started;

    const ResourceSample& first = samples[1];
    const ResourceSample& level = samples[size_t(warmUp)];
    const ResourceSample& last = samples.back();
    std::printf("%d round trips in %lu ms (%.1f ms each)\n", g_rounds, static_cast<unsigned long>(elapsed),
                double(elapsed) / g_rounds);
    std::printf("  at start:           %s\n", Describe(samples[0]).c_str());
    std::printf("  after round 1:      %s\n", Describe(first).c_str());
    std::printf("  after round %-4d    %s\n", warmUp, Describe(level).c_str());
    std::printf("  after round %-4d    %s\n", g_rounds, Describe(last).c_str());

    // Windows and the framework's GDI objects are exact counts: every round
    // ends where the level was.
    for (size_t round = size_t(warmUp); round < samples.size(); ++round)
    {
        EXPECT_EQ(level.windows, samples[round].windows) << "windows after round " << round;
        EXPECT_EQ(level.gdiObjectsAlive, samples[round].gdiObjectsAlive) << "GDI objects after round " << round;
    }
    // The working set: the last quarter of the rounds against the first
    // quarter after the warm-up, and the end against the level.
    const size_t span = (samples.size() - size_t(warmUp)) / 4;
    const SIZE_T early = Average(samples, size_t(warmUp), size_t(warmUp) + std::max<size_t>(span, 1));
    const SIZE_T late = Average(samples, samples.size() - std::max<size_t>(span, 1), samples.size());
    std::printf("  working set: early rounds %.1f MB, late rounds %.1f MB\n", early / 1048576.0, late / 1048576.0);
    EXPECT_LE(late, early + kWorkingSetNoise);
    EXPECT_LE(last.workingSet, level.workingSet + kWorkingSetNoise);
    EXPECT_TRUE(boxes.Boxes().empty());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            g_rounds = std::atoi(argv[i] + 9);
    }
    return RUN_ALL_TESTS();
}
