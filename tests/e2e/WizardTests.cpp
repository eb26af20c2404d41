// The prerequisites wizard of the shipped program, driven as a user would:
// Start on a plug-in that recommends one plug-in and requires another shows
// "Before <name>" above the wizard; each way through its two pages ends in
// the plug-in of the chosen row, and Cancel returns to the chooser.
#include "tests/e2e/EndToEndKit.h"

using namespace e2e;

namespace
{
constexpr int kTwin = 4; // chooser index of the plug-in captioned "Before Needs Others"

// What one page of the wizard must show; ExpectPage compares the controls of the main window with
// it.
struct Page
{
    const wchar_t* header;
    const wchar_t* rowName;
    const wchar_t* rowDescription; // the first line of the plug-in's description
    bool offersBack;
};
const Page kRecommendations{L"Try the following first:", L"Plain Fixture Tool", L"A fixture without prerequisites.",
                            false};
const Page kRequirements{L"You must do the following:", L"Example Tool", L"A complete minimal plug-in.", true};

// Each test gets its own running program. The plug-ins are written before Launch, so that they are
// in the folder when the program starts. ASSERT_NO_FATAL_FAILURE is needed around every helper,
// because an ASSERT inside a helper leaves only that helper and the test would run on.
class Wizard : public EndToEndTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WriteFixturePlugins(m_folder));
        ASSERT_NO_FATAL_FAILURE(WriteCaptionTwin(m_folder, L"twin", "Before Needs Others"));
        ASSERT_NO_FATAL_FAILURE(Launch());
    }

    // Start on "Needs Others": the wizard opens under "Before Needs Others".
    void OpenWizard()
    {
        // The band is compared as pixels. The twin's caption is the very text the wizard should
        // show, so its picture, taken before the wizard opens, serves as the expected one.
        const Picture beforeNeedsOthers = SelectPlugin(kTwin);
        // Without a band that differs from the default one, the comparison below could pass
        // although the band never changed.
        ASSERT_NE(m_defaultBand, beforeNeedsOthers);
        ASSERT_NO_FATAL_FAILURE(StartPlugin(kPrereqs.index));
        ASSERT_NO_FATAL_FAILURE(ExpectPage(kRecommendations));
        EXPECT_TRUE(WaitForBand(beforeNeedsOthers)) << "the band does not show \"Before Needs Others\"";
        EXPECT_EQ(L"Tessmoor", TextOf(m_main));
    }

    void ExpectPage(const Page& page)
    {
        // Clicks are posted, so the old page may still be up; once the new header is there, the
        // rest is checked without waiting.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return TextOf(FindControl(m_main, kPageHeader)) == page.header; }))
            << "the page \"" << page.header << "\" did not appear";
        EXPECT_EQ(page.rowName, TextOf(FindControl(m_main, kRowName)));
        EXPECT_EQ(page.rowDescription, TextOf(FindControl(m_main, kRowDescription)));
        EXPECT_NE(nullptr, FindControl(m_main, kRowRadio));
        EXPECT_EQ(nullptr, FindControl(m_main, kRowRadio + 1)) << "a second row is offered";
        EXPECT_EQ(L"Skip", TextOf(FindControl(m_main, kSkipLabel)));
        EXPECT_NE(nullptr, FindControl(m_main, kSkipRadio));
        HWND back = FindControl(m_main, kWizardBack);
        // FindControl returns visible controls only, so a hidden Back counts as not offered, like
        // a disabled one. The loop below still needs it visible: on the first page Back must be
        // there but disabled.
        EXPECT_EQ(page.offersBack, back && IsWindowEnabled(back)) << "Back offered on \"" << page.header << "\"";
        EXPECT_NE(nullptr, FindControl(m_main, kWizardNext));
        for (int id : {kWizardBack, kWizardNext, IDCANCEL})
        {
            HWND button = FindControl(m_main, id);
            EXPECT_TRUE(button && LiesInside(button, m_main))
                << "wizard button " << id << " is missing or cut off: " << Describe(WindowRectOf(button));
        }
    }

    void Choose(int radio)
    {
        HWND button = FindControl(m_main, radio);
        ASSERT_NE(nullptr, button) << "no radio " << radio;
        Click(button);
        // The posted click is handled later, so the check mark is polled; pressing Next before
        // that could act on the old choice.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    }

    // Returns before the click is handled; what follows must wait for its effect, as ExpectPage
    // does for the header.
    void PressWizardButton(int id)
    {
        HWND button = FindControl(m_main, id);
        ASSERT_NE(nullptr, button) << "no wizard button " << id;
        Click(button);
    }
};

struct WayThrough
{
    const char* name;
    std::vector<int> choices;  // the radio chosen on each page before Next
    const wchar_t* hostedName; // its display name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WayThrough; without it a failure would print the raw bytes of the parameter.
void PrintTo(const WayThrough& way, std::ostream* out)
{
    *out << way.name;
}

class WayThroughTheWizard : public Wizard, public ::testing::WithParamInterface<WayThrough>
{
};

// One choice for each page visited: the recommended row ends the wizard on the first page, so that
// way has a single entry.
const WayThrough kWays[] = {
    {"RecommendedRowLoadsTheRecommendedPlugin", {kRowRadio}, L"Plain"},
    {"SkipThenRequiredRowLoadsTheRequiredPlugin", {kSkipRadio, kRowRadio}, L"Example"},
    {"SkipOnBothPagesLoadsTheStartedPlugin", {kSkipRadio, kSkipRadio}, L"Needs Others"},
};
} // namespace

TEST_P(WayThroughTheWizard, EndsInThePluginOfTheChosenRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenWizard());
    const Page* pages[] = {&kRecommendations, &kRequirements};
    // For {kSkipRadio, kRowRadio}, step 0 skips the recommendations and step 1 takes the required
    // row, which ends in "Example". A way may have at most two choices, as there are two pages.
    for (size_t step = 0; step < GetParam().choices.size(); ++step)
    {
        ASSERT_NO_FATAL_FAILURE(ExpectPage(*pages[step]));
        ASSERT_NO_FATAL_FAILURE(Choose(GetParam().choices[step]));
        ASSERT_NO_FATAL_FAILURE(PressWizardButton(kWizardNext));
    }
    ExpectHosted(GetParam().hostedName);
    EXPECT_EQ(nullptr, FindControl(m_main, kPageHeader)) << "the wizard is still there";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(, WayThroughTheWizard, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<WayThrough>& info) { return info.param.name; });

TEST_F(Wizard, CancelOnEitherPageReturnsToTheChooser)
{
    ASSERT_NO_FATAL_FAILURE(OpenWizard());
    ASSERT_NO_FATAL_FAILURE(PressWizardButton(IDCANCEL));
    ExpectChooser();

    // A second start lists everything again; Cancel on the second page.
    ASSERT_NO_FATAL_FAILURE(OpenWizard());
    ASSERT_NO_FATAL_FAILURE(Choose(kSkipRadio));
    ASSERT_NO_FATAL_FAILURE(PressWizardButton(kWizardNext));
    ASSERT_NO_FATAL_FAILURE(ExpectPage(kRequirements));
    ASSERT_NO_FATAL_FAILURE(PressWizardButton(IDCANCEL));
    ExpectChooser();
}

TEST_F(Wizard, BackShowsTheRecommendationsAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(OpenWizard());
    ASSERT_NO_FATAL_FAILURE(Choose(kSkipRadio));
    ASSERT_NO_FATAL_FAILURE(PressWizardButton(kWizardNext));
    ASSERT_NO_FATAL_FAILURE(ExpectPage(kRequirements));

    ASSERT_NO_FATAL_FAILURE(PressWizardButton(kWizardBack));
    ASSERT_NO_FATAL_FAILURE(ExpectPage(kRecommendations));
    // Nothing is chosen again after Back: Skip must still be checked, and Next must act on it by
    // leading to the requirements once more.
    EXPECT_EQ(BST_CHECKED, SendMessageW(FindControl(m_main, kSkipRadio), BM_GETCHECK, 0, 0));
    ASSERT_NO_FATAL_FAILURE(PressWizardButton(kWizardNext));
    ASSERT_NO_FATAL_FAILURE(ExpectPage(kRequirements));
}
