// TessmoorBenchShell <dist folder> [rounds]: view switches and message
// forwarding, with the shell running in this process on the real
// PluginLibrary.dll. Side by side, in the same process and round after round:
// the same window trees made and destroyed directly with CreateWindowEx, and
// the same SendMessage with nothing loaded and straight to the plug-in window.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Measurement.h"
#include "bench/MessageCounter.h"
#include "bench/PluginFolders.h"
#include "bench/ShellScreens.h"
#include "bench/WindowTree.h"
#include "contracts/PluginManager.h"
#include "pluginlib/PluginLibraryTesting.h"
#include "tests/e2e/ShellProcess.h"
#include "tests/standins/ShellHarness.h"

using namespace bench;

namespace
{
constexpr int kDefaultRounds = 30;
constexpr int kWarmUpRounds = 3;
constexpr int kMessagesPerSample = 5000;
// Not in the plug-in's set, and handled by no one: the frame's message map
// misses it and DefWindowProc answers.
constexpr UINT kMessageNotInSet = WM_APP + 0x200;
constexpr UINT kMessageInSet = kFirstForwardedMessage + 5;

// Answers each forwarded message that reaches the plug-in's window with the
// number of them received so far, so that the benchmark sees that its
// messages arrived. The example plug-in itself leaves them to DefWindowProc.
class ForwardedMessageCounter
{
public:
    explicit ForwardedMessageCounter(HWND plugin) : m_plugin(plugin)
    {
        SetWindowSubclass(m_plugin, Count, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ForwardedMessageCounter()
    {
        if (IsWindow(m_plugin))
            RemoveWindowSubclass(m_plugin, Count, 0);
    }
    ForwardedMessageCounter(const ForwardedMessageCounter&) = delete;
    ForwardedMessageCounter& operator=(const ForwardedMessageCounter&) = delete;

private:
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto* counter = reinterpret_cast<ForwardedMessageCounter*>(data);
        if (message >= kFirstForwardedMessage && message < kFirstForwardedMessage + kForwardedMessageCount)
            return ++counter->m_received;
        if (message == WM_NCDESTROY)
            RemoveWindowSubclass(window, Count, 0);
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_plugin;
    LRESULT m_received = 0;
};

void PumpAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Puts the window on top of the other frame (both are 800 x 600 at the same
// place) and lets it repaint, so that each is measured fully visible.
void BringToTop(HWND window, shelltest::ShellHarness& shell)
{
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    shell.Pump();
    PumpAll();
}

// Microseconds per SendMessage, over a batch; the last answer in *answer.
double TimeSends(HWND window, UINT message, LRESULT* answer = nullptr)
{
    LRESULT result = 0;
    const double start = NowMs();
    for (int i = 0; i < kMessagesPerSample; ++i)
        result = SendMessageW(window, message, 0, 0);
    const double elapsed = NowMs() - start;
    if (answer)
        *answer = result;
    return elapsed * 1000.0 / kMessagesPerSample;
}

// One round trip between two screens made from bare copies: the other
// screen's windows are made before this one's are destroyed, as the frame does.
double BareRoundTrip(HWND frame, const WindowTree& home, const WindowTree& away, std::vector<HWND>& homeWindows)
{
    const double start = NowMs();
    std::vector<HWND> awayWindows = away.Create(frame);
    WindowTree::Destroy(homeWindows);
    SetWindowTextW(frame, away.FrameText().c_str());
    PumpAll();
    homeWindows = home.Create(frame);
    WindowTree::Destroy(awayWindows);
    SetWindowTextW(frame, home.FrameText().c_str());
    PumpAll();
    return NowMs() - start;
}

// The shell's two round trips; false, with the reason, when a screen did not come.
bool ShellPluginTrip(ShellScreens& screens, std::string& reason)
{
    return screens.StartPlugin(kBenchPluginId, reason) && screens.ClosePlugin(reason);
}

bool ShellWizardTrip(ShellScreens& screens, std::string& reason)
{
    return screens.StartWithWizard(kWizardPluginId, reason) && screens.CancelWizard(reason);
}

// What the window system does in one round trip of each kind, shell and bare
// copies (an extra, untimed round).
void PrintSwitchCounts(shelltest::ShellHarness& shell, ShellScreens& screens, HWND bareFrame,
                       const WindowTree& chooserTree, const WindowTree& pluginTree, const WindowTree& wizardTree,
                       std::vector<HWND>& bareChooser)
{
    std::string reason;
    std::string line = "Where a view switch goes, per round trip (counted by hooks in an untimed round): ";
    BringToTop(screens.FrameWindow(), shell);
    {
        MessageCounter counter;
        if (!ShellPluginTrip(screens, reason))
            return;
        line += "chooser -> plug-in view -> chooser: " + MessageCounter::Describe(counter.Counts());
    }
    BringToTop(bareFrame, shell);
    {
        MessageCounter counter;
        BareRoundTrip(bareFrame, chooserTree, pluginTree, bareChooser);
        line += "; its bare copies: " + MessageCounter::Describe(counter.Counts());
    }
    BringToTop(screens.FrameWindow(), shell);
    {
        MessageCounter counter;
        if (!ShellWizardTrip(screens, reason))
            return;
        line += ". Chooser -> wizard -> chooser: " + MessageCounter::Describe(counter.Counts());
    }
    BringToTop(bareFrame, shell);
    {
        MessageCounter counter;
        BareRoundTrip(bareFrame, chooserTree, wizardTree, bareChooser);
        line += "; its bare copies: " + MessageCounter::Describe(counter.Counts()) + ".";
    }
    PrintNote(line);
}

// Microseconds per call of what the frame asks for each message while a
// plug-in is loaded.
template <typename Call> double MicrosecondsPerCall(Call call)
{
    const double start = NowMs();
    for (int i = 0; i < kMessagesPerSample; ++i)
        call();
    return (NowMs() - start) * 1000.0 / kMessagesPerSample;
}

std::string Microseconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f us", value);
    return text;
}

// The caption step that every switch to the chooser ends with, timed on its
// own, and a repaint of the whole chooser (which a switch makes anyway).
void PrintCaptionStepCost(ShellScreens& screens, const Summary& pluginSwitch)
{
    std::vector<double> captionSteps, repaints;
    for (int i = 0; i < 11; ++i)
    {
        double start = NowMs();
        screens.RepeatChooserCaptionStep();
        captionSteps.push_back(NowMs() - start);
        start = NowMs();
        screens.RepaintAll();
        repaints.push_back(NowMs() - start);
    }
    char text[400];
    std::snprintf(text, sizeof(text),
                  "Of a switch (%.1f ms for the plug-in view and back), the caption step at the chooser, repeated "
                  "on its own (the band destroyed and made again, the chooser moved to the full client area and "
                  "52 pixels down again, then repainted), takes %.1f ms; a repaint of the whole chooser alone "
                  "takes %.1f ms (medians of 11).",
                  pluginSwitch.median, Summarize(captionSteps).median, Summarize(repaints).median);
    PrintNote(text);
}

void PrintForwardingCosts(ShellScreens& screens)
{
    std::string reason;
    if (!screens.StartPlugin(kBenchPluginId, reason))
        return;
    PluginManager* manager = screens.Manager();
    HWND plugin = screens.PluginWindow();
    HWND pluginText = GetWindow(plugin, GW_CHILD);
    CFrameWnd* frame = static_cast<CFrameWnd*>(CWnd::FromHandlePermanent(screens.FrameWindow()));
    volatile size_t sink = 0;
    const double document = MicrosecondsPerCall([&] { sink = sink + (frame->GetActiveDocument() != nullptr); });
    const double loaded = MicrosecondsPerCall([&] { sink = sink + manager->IsAPluginLoaded(); });
    const double messages = MicrosecondsPerCall([&] { sink = sink + manager->GetLoadedPluginMessages().size(); });
    const double window = MicrosecondsPerCall([&] { sink = sink + (manager->GetLoadedPluginWindow() != nullptr); });
    const double isWindow = MicrosecondsPerCall([&] { sink = sink + IsWindow(plugin); });
    const double toPlugin = MicrosecondsPerCall([&] { sink = sink + SendMessageW(plugin, kMessageNotInSet, 0, 0); });
    const double toText = MicrosecondsPerCall([&] { sink = sink + SendMessageW(pluginText, kMessageNotInSet, 0, 0); });
    screens.ClosePlugin(reason);
    PrintNote("Where forwarding goes: for each message while a plug-in is loaded the frame asks GetActiveDocument (" +
              Microseconds(document) + "), IsAPluginLoaded (" + Microseconds(loaded) + "), GetLoadedPluginMessages (" +
              Microseconds(messages) + ", a new copy of the " + std::to_string(kForwardedMessageCount) +
              "-message set each time), GetLoadedPluginWindow (" + Microseconds(window) + ") and IsWindow (" +
              Microseconds(isWindow) + "), measured one by one.");
    PrintNote("A message the plug-in window leaves to DefWindowProc costs " + Microseconds(toPlugin) +
              ", the same message to the plug-in's own text control " + Microseconds(toText) +
              ": the library watches the plug-in window through SetWindowSubclass, whose window-property "
              "look-ups are wine-server calls under Wine.");
}

enum Case {
    kPluginTrip,
    kBarePluginTrip,
    kWizardTrip,
    kBareWizardTrip,
    kNothingLoaded,
    kNotInSet,
    kInSet,
    kStraightToPlugin,
    kCaseCount
};

int Run(shelltest::ShellHarness& shell, int rounds)
{
    ShellScreens screens(shell);
    std::string reason;
    HWND frame = screens.FrameWindow();

    // The three screens as the shell builds them, for their bare copies.
    WindowTree chooserTree, pluginTree, wizardTree;
    chooserTree.Capture(frame);
    if (!screens.StartPlugin(kBenchPluginId, reason))
        return Fail(reason);
    pluginTree.Capture(frame);
    if (!screens.ClosePlugin(reason) || !screens.StartWithWizard(kWizardPluginId, reason))
        return Fail(reason);
    wizardTree.Capture(frame);
    if (!screens.CancelWizard(reason))
        return Fail(reason);
    chooserTree.Capture(frame); // a chooser made by a switch, as in every round below

    HWND bareFrame = chooserTree.CreateBareFrame();
    if (!bareFrame)
        return Fail("could not create the bare frame");
    std::vector<HWND> bareChooser = chooserTree.Create(bareFrame);

    SampleSet samples(kCaseCount);
    for (int round = 0; round < kWarmUpRounds + rounds; ++round)
    {
        const bool record = round >= kWarmUpRounds;

        BringToTop(frame, shell);
        double start = NowMs();
        if (!ShellPluginTrip(screens, reason))
            return Fail(reason);
        const double pluginTrip = NowMs() - start;
        start = NowMs();
        if (!ShellWizardTrip(screens, reason))
            return Fail(reason);
        const double wizardTrip = NowMs() - start;

        BringToTop(bareFrame, shell);
        const double barePluginTrip = BareRoundTrip(bareFrame, chooserTree, pluginTree, bareChooser);
        const double bareWizardTrip = BareRoundTrip(bareFrame, chooserTree, wizardTree, bareChooser);

        // Forwarding: the frame with nothing loaded, then with the plug-in.
        BringToTop(frame, shell);
        const double nothingLoaded = TimeSends(frame, kMessageNotInSet);
        if (!screens.StartPlugin(kBenchPluginId, reason))
            return Fail(reason);
        HWND plugin = screens.PluginWindow();
        ForwardedMessageCounter counter(plugin);
        LRESULT before = 0, after = 0, forwarded = 0;
        SendMessageW(plugin, kMessageInSet, 0, 0);
        before = SendMessageW(plugin, kMessageInSet, 0, 0);
        const double notInSet = TimeSends(frame, kMessageNotInSet);
        after = SendMessageW(plugin, kMessageInSet, 0, 0);
        if (after != before + 1)
            return Fail("a message outside the plug-in's set reached the plug-in");
        const double inSet = TimeSends(frame, kMessageInSet, &forwarded);
        if (forwarded != after + kMessagesPerSample)
            return Fail("the frame did not forward every message of the plug-in's set");
        const double straight = TimeSends(plugin, kMessageInSet);
        if (!screens.ClosePlugin(reason))
            return Fail(reason);

        if (record)
        {
            samples.Add(kPluginTrip, pluginTrip / 2);
            samples.Add(kBarePluginTrip, barePluginTrip / 2);
            samples.Add(kWizardTrip, wizardTrip / 2);
            samples.Add(kBareWizardTrip, bareWizardTrip / 2);
            samples.Add(kNothingLoaded, nothingLoaded);
            samples.Add(kNotInSet, notInSet);
            samples.Add(kInSet, inSet);
            samples.Add(kStraightToPlugin, straight);
        }
        std::fprintf(stderr, "view switch and forwarding: round %d of %d\n", round + 1, kWarmUpRounds + rounds);
    }
    PrintSwitchCounts(shell, screens, bareFrame, chooserTree, pluginTree, wizardTree, bareChooser);
    BringToTop(frame, shell);
    PrintCaptionStepCost(screens, samples.Of(kPluginTrip));
    PrintForwardingCosts(screens);
    WindowTree::Destroy(bareChooser);
    DestroyWindow(bareFrame);

    ReportRow row;
    row.figure = "view switch";
    row.unit = "ms";
    row.caseText = "chooser -> plug-in view -> chooser, per switch (" + std::to_string(chooserTree.WindowCount()) +
                   " and " + std::to_string(pluginTree.WindowCount()) + " windows)";
    row.value = samples.Of(kPluginTrip);
    row.againstText = "the same window trees made and destroyed with CreateWindowEx";
    row.against = samples.Of(kBarePluginTrip);
    row.goalMaxRatio = 1.3;
    row.goalText = "<= 1.3";
    PrintRow(row);
    row.caseText = "chooser -> wizard -> chooser, per switch (" + std::to_string(chooserTree.WindowCount()) + " and " +
                   std::to_string(wizardTree.WindowCount()) + " windows)";
    row.value = samples.Of(kWizardTrip);
    row.against = samples.Of(kBareWizardTrip);
    PrintRow(row);

    row.figure = "message forwarding";
    row.unit = "us";
    row.caseText = "SendMessage to the frame, message not in the set, plug-in with " +
                   std::to_string(kForwardedMessageCount) + " forwarded messages loaded";
    row.value = samples.Of(kNotInSet);
    row.againstText = "the same SendMessage with nothing loaded";
    row.against = samples.Of(kNothingLoaded);
    row.goalMaxRatio = 1.2;
    row.goalText = "<= 1.2";
    PrintRow(row);
    row.caseText = "SendMessage to the frame, message in the set (forwarded)";
    row.value = samples.Of(kInSet);
    row.againstText = "SendMessage straight to the plug-in window";
    row.against = samples.Of(kStraightToPlugin);
    row.goalMaxRatio = 0;
    row.goalText = "(reported)";
    PrintRow(row);

    PrintNote("View switch: one sample is a round trip (Start in the chooser until the plug-in view is painted, "
              "the plug-in destroying its window until the chooser is painted; Start on a plug-in with "
              "prerequisites, the wizard's Cancel) halved; the plug-in DLL is kept loaded by the benchmark, so "
              "that reading it from disk is not counted. " +
              std::to_string(kWarmUpRounds) + " warm-up rounds not counted.");
    PrintNote("Message forwarding: one sample is the mean of " + std::to_string(kMessagesPerSample) +
              " SendMessage calls from the frame's own thread.");
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Fail("usage: TessmoorBenchShell <dist folder> [rounds]");
    const std::wstring dist = argv[1];
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : kDefaultRounds;
    const std::wstring pluginDll = e2e::ProgramFolder() + L"\\sdk-example\\example\\ExamplePlugin.dll";
    if (!FileExists(pluginDll))
        return Fail(Narrow(pluginDll) + " is missing");

    e2e::ShellFolder root(dist);
    root.CopyTree(dist + L"\\plugins", L"plugins");
    if (!AddBenchPlugins(root, pluginDll))
        return Fail("could not write the benchmark plug-ins: " + root.LastFailure());
    PluginLibrary_SetPluginRootForTesting(root.Path().c_str());
    // Kept loaded so that each load by the library only counts a reference.
    HMODULE pinned = LoadLibraryW((root.PluginsPath() + L"\\" + kBenchPluginId + L"\\ExamplePlugin.dll").c_str());

    int status = 0;
    {
        shelltest::ShellHarness shell;
        if (!shell.Start())
            return Fail("the shell did not start");
        shell.Pump();
        status = Run(shell, rounds);
    }
    if (pinned)
        FreeLibrary(pinned);
    PluginLibrary_SetPluginRootForTesting(nullptr);
    return status;
}
