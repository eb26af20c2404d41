// The shipped program with the fixture plug-ins, started as its own process:
// the chooser, a hosted plug-in and the way back, a plug-in that fails to
// load, a plug-in started at once, and a folder without plug-ins.
#include "tests/e2e/EndToEndKit.h"

#include "tests/fixtures/FixtureCommands.h"

using namespace e2e;

namespace
{
// GoogleTest builds a new object for each test, so no test sees another's folder or process. The
// tests call Launch themselves, because some first add a plug-in or rewrite plugins.json, and
// those files must be there when the program starts.
class ChooserAndHosting : public EndToEndTest
{
protected:
    // A failed ASSERT inside a helper returns from that helper alone. The wrapper carries the
    // failure up, and GoogleTest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(WriteFixturePlugins(m_folder)); }
};

// Has the fixture plug-in's window carry out one command before it returns.
void Command(HWND plugin, UINT command, WPARAM wParam = 0)
{
    DWORD_PTR result = 0;
    // Sent, not posted: on success the plug-in's window procedure has already handled the command,
    // so the caller's next line can rely on its effect. A hung plug-in fails the expectation
    // instead of blocking the test run.
    EXPECT_TRUE(SendMessageTimeoutW(plugin, command, wParam, 0, SMTO_ABORTIFHUNG, 5000, &result))
        << "the plug-in did not answer command " << command;
}

bool ContainsNoCase(const std::wstring& text, const std::wstring& part)
{
    // FindStringOrdinal gives a zero-based position, or -1 when nothing matches, so a match at the
    // very start (0) must count too. TRUE makes it ignore case, as Windows does for paths.
    return FindStringOrdinal(FIND_FROMSTART, text.c_str(), static_cast<int>(text.size()), part.c_str(),
                             static_cast<int>(part.size()), TRUE) >= 0;
}
} // namespace

TEST_F(ChooserAndHosting, StartsWithTheChooserInACentredWindowOf800By600)
{
    // Must come before Launch. The twin is not named in the "order" of plugins.json, so it follows
    // the four fixtures and gets index 4.
    ASSERT_NO_FATAL_FAILURE(WriteCaptionTwin(m_folder, L"twin", "Choose a program"));
    ASSERT_NO_FATAL_FAILURE(Launch());

    EXPECT_EQ(L"Tessmoor", TextOf(m_main));
    const RECT window = WindowRectOf(m_main);
    EXPECT_EQ(800, window.right - window.left);
    EXPECT_EQ(600, window.bottom - window.top);
    RECT workArea = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    // Compares midpoints: a work area from 0 to 1920 has its middle at 960, as does a window from
    // 560 to 1360. Halving an odd sum drops a half, hence the tolerance of 1.
    EXPECT_NEAR((workArea.left + workArea.right) / 2, (window.left + window.right) / 2, 1) << Describe(window);
    EXPECT_NEAR((workArea.top + workArea.bottom) / 2, (window.top + window.bottom) / 2, 1) << Describe(window);

    // Plug-ins without a "shortName" show their full name on the button, as "Needs Others" and
    // "Twin twin" do.
    const std::vector<std::wstring> expected{L"Plain", L"Needs Others", L"Example", L"Broken", L"Twin twin"};
    EXPECT_EQ(expected, ChooserButtonTexts());
    // The band at start shows the same as a plug-in whose caption is "Choose a program".
    EXPECT_EQ(m_defaultBand, SelectPlugin(4));
}

TEST_F(ChooserAndHosting, SelectingAPluginShowsItsNameAndItsCaption)
{
    ASSERT_NO_FATAL_FAILURE(WriteCaptionTwin(m_folder, L"twin", "Plain fixture: its caption"));
    ASSERT_NO_FATAL_FAILURE(Launch());

    const Picture plainCaption = SelectPlugin(kPlain.index);
    EXPECT_EQ(L"Plain Fixture Tool", TextOf(FindControl(m_main, kPluginNameLabel)));
    HWND start = FindControl(m_main, kStartButton);
    EXPECT_EQ(L"Start", TextOf(start));
    EXPECT_TRUE(LiesInside(start, GetParent(start)))
        << "the Start button is cut off at " << Describe(WindowRectOf(start));
    // This alone would pass for any changed text. The comparison with the twin below ties the
    // pixels to the caption in the manifest.
    EXPECT_NE(m_defaultBand, plainCaption);
    // A second plug-in with the same caption text gives the same band.
    EXPECT_EQ(plainCaption, SelectPlugin(4));
    // Selecting leaves the window text alone; it changes once a plug-in is hosted.
    EXPECT_EQ(L"Tessmoor", TextOf(m_main));
}

TEST_F(ChooserAndHosting, APluginWithoutPrerequisitesIsHostedAndItsEndBringsTheChooserBack)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kPlain.index));

    // The window text is built from the button text, so "Plain - Tessmoor" is expected here, not
    // "Plain Fixture Tool - Tessmoor".
    ASSERT_NO_FATAL_FAILURE(ExpectHosted(kPlain.buttonText));
    EXPECT_EQ(L"TessmoorFixturePluginWindow", ClassOf(PluginWindow()));
    EXPECT_NE(nullptr, Band()) << "the plug-in's caption is not shown";
    EXPECT_EQ(nullptr, FindControl(m_main, kFirstPluginButton)) << "the chooser is still there";

    // Posted, so the call does not wait on a window that is about to destroy itself; ExpectChooser
    // does the waiting.
    PostMessageW(PluginWindow(), fixture::DestroySelf, 0, 0);
    ExpectChooser();
}

TEST_F(ChooserAndHosting, ThePluginsCaptionRefreshChangesTheBand)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kPlain.index));
    ASSERT_NO_FATAL_FAILURE(ExpectHosted(kPlain.buttonText));
    // Without a band at this point, the later wait for its disappearance would pass without
    // proving anything.
    ASSERT_NE(nullptr, Band());

    // The plug-in clears its caption text and asks for a refresh: the band
    // goes, and the plug-in's window takes the whole of the frame.
    HWND plugin = PluginWindow();
    Command(plugin, fixture::SetCaption);
    Command(plugin, fixture::SendUpdateCaption);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Band() == nullptr; })) << "the band is still shown";
    // The result is ignored on purpose: the next line repeats the check and, on failure, prints
    // which rectangle is wrong.
    testsupport::PumpUntil([&] { return HostedLayoutProblem().empty(); });
    EXPECT_EQ(L"", HostedLayoutProblem());
    // Stricter than HostedLayoutProblem, which measures the plug-in against the view's client area
    // and so would accept a border around the view.
    EXPECT_EQ(Describe(ClientRectOnScreen(m_main)), Describe(WindowRectOf(plugin)));

    PostMessageW(plugin, fixture::DestroySelf, 0, 0);
    ExpectChooser();
}

TEST_F(ChooserAndHosting, AMinimiseAndRestoreFromOutsideKeepsTheBandAndTheViewInTheirPlaces)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kPlain.index));
    ASSERT_NO_FATAL_FAILURE(ExpectHosted(kPlain.buttonText));
    ASSERT_NE(nullptr, Band());

    // As another program or a plug-in can: through the system menu's commands.
    PostMessageW(m_main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The minimised state has to be seen first. Otherwise the wait for the restore could pass at
    // once, on a window that has not yet been minimised.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return IsIconic(m_main) != FALSE; })) << "the window was not minimised";
    PostMessageW(m_main, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !IsIconic(m_main); })) << "the window was not restored";

    ASSERT_NE(nullptr, Band()) << "the band went";
    testsupport::PumpUntil([&] { return HostedLayoutProblem().empty(); });
    EXPECT_EQ(L"", HostedLayoutProblem());
}

TEST_F(ChooserAndHosting, TheShellDoesNotCloseWhileThePluginRuns)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kPlain.index));
    ASSERT_NO_FATAL_FAILURE(ExpectHosted(kPlain.buttonText));

    Command(PluginWindow(), fixture::SetRunning, TRUE);
    DWORD_PTR result = 1;
    // Sent, so that the frame has dealt with the request before the next line looks. After a post,
    // the window might still be there merely because the message was waiting.
    SendMessageTimeoutW(m_main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_TRUE(IsWindow(m_main) && IsWindowVisible(m_main)) << "the window closed while the plug-in runs";
    EXPECT_NE(nullptr, PluginWindow());

    Command(PluginWindow(), fixture::SetRunning, FALSE);
    // The return value is not checked, since the window may be destroyed during the call; the end
    // of the process is what counts.
    SendMessageTimeoutW(m_main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_TRUE(m_shell.WaitForExit(10000)) << "the window did not close once the plug-in stopped running";
}

TEST_F(ChooserAndHosting, APluginThatFailsToLoadIsNamedAndTheChooserComesBack)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kBroken.index));

    HWND box = m_shell.WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "no message box";
    // The program's message first, then the library's reason, which names the file.
    const std::wstring text = MessageBoxText(box);
    // The message names the plug-in by its id, "broken", not by its button text. Without a line
    // break, find gives npos and substr keeps the whole text.
    EXPECT_EQ(L"Could not load broken", text.substr(0, text.find(L'\n'))) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"FixtureNoExport.dll")) << text;
    EXPECT_EQ(L"Shell", TextOf(box));
    PressDialogButton(box, IDOK);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(box); }));

    // Also checks that the band went back from the broken plug-in's caption to the one shown at
    // start.
    ExpectChooser();
    // The chooser works on: another plug-in still loads.
    ASSERT_NO_FATAL_FAILURE(StartPlugin(kPlain.index));
    ExpectHosted(kPlain.buttonText);
}

TEST_F(ChooserAndHosting, AnAutostartPluginIsTheFirstScreen)
{
    // Writes the fixtures a second time, now with "autostart": "plain" in plugins.json.
    ASSERT_NO_FATAL_FAILURE(WriteFixturePlugins(m_folder, kPlain.id));
    // With false, Launch does not wait for a chooser and leaves m_defaultBand empty, so
    // ExpectChooser cannot be used in this test.
    ASSERT_NO_FATAL_FAILURE(Launch(false));

    ASSERT_TRUE(testsupport::PumpUntil([&] { return PluginWindow() != nullptr; })) << "no plug-in is hosted";
    // Started this way, the window text is the full name, "Plain Fixture Tool", without " -
    // Tessmoor". ExpectHosted would wait for the other form, so the checks are written out here.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TextOf(m_main) == kPlain.name; }))
        << "window text: " << TextOf(m_main);
    EXPECT_EQ(nullptr, FindControl(m_main, kFirstPluginButton));
    EXPECT_EQ(L"", HostedLayoutProblem());
}

// A plain TEST, because the fixture's SetUp would fill the plug-in folder that has to be missing
// here.
TEST(MissingPluginFolder, IsNamedInAMessageAndTheProcessEnds)
{
    ShellFolder folder(DistFolder());
    // RemoveDirectoryW removes empty directories only, so this fails if the new folder already
    // holds plug-ins.
    ASSERT_TRUE(RemoveDirectoryW(folder.PluginsPath().c_str()));
    ShellProcess shell;
    ASSERT_TRUE(shell.Start(folder.Path()));

    HWND box = shell.WaitForMessageBox();
    ASSERT_NE(nullptr, box) << "no message box";
    const std::wstring text = MessageBoxText(box);
    EXPECT_TRUE(ContainsNoCase(text, folder.PluginsPath())) << text;
    EXPECT_EQ(L"Shell", TextOf(box));
    PressDialogButton(box, IDOK);
    EXPECT_TRUE(shell.WaitForExit(10000)) << "the process still runs";
}
