// Restart or Shut Down's restart into the firmware's settings, on a stand-in
// firmware: the choice shown only where UEFI firmware offers it, the bit set
// in OsIndications before the restart, and a refusal told with Windows' reason.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"
#include "plugins/restart-shutdown/FirmwareRestartText.h"
#include "plugins/restart-shutdown/RestartShutdownWindow.h"
#include "tests/plugins/FakeFirmwareStore.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/StringTables.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using namespace plugintest;

namespace
{
const wchar_t kFirmwareButton[] = L"Restart into &Firmware Settings";
const std::string kGlobal = "{8BE4DF61-93CA-11D2-AA0D-00E098032B8C}";

struct RestartTool
{
    PluginTestHost host;
    FakeFirmwareStore* firmware = nullptr; // owned by the window
    HWND window = nullptr;

    explicit RestartTool(const FakeFirmwareStore& answers)
    {
        auto store = std::make_unique<FakeFirmwareStore>(answers);
        firmware = store.get();
        window = PluginWindow::Create(std::make_unique<RestartShutdownWindow>(host.Structure(), std::move(store)),
                                      host.HostView());
    }
    HWND FirmwareButton() const { return ChildWithText(window, kFirmwareButton); }
};

FakeFirmwareStore UefiOffering(ULONGLONG supported)
{
    FakeFirmwareStore firmware;
    firmware.variables[L"OsIndicationsSupported"] = FakeFirmwareStore::Mask(supported);
    return firmware;
}
} // namespace

TEST(FirmwareRestart, TheChoiceIsShownOnlyWhenUefiFirmwareOffersIt)
{
    FakeFirmwareStore bios;
    bios.firmware = FirmwareKind::Bios;
    FakeFirmwareStore unknown;
    unknown.firmware = FirmwareKind::Unknown;
    unknown.firmwareError = ERROR_INVALID_FUNCTION;
    FakeFirmwareStore noSupportedVariable;
    FakeFirmwareStore noPrivilege = UefiOffering(0x1);
    noPrivilege.enableError = ERROR_NOT_ALL_ASSIGNED;
    const struct
    {
        const char* name;
        FakeFirmwareStore firmware;
        bool shown;
    } cases[] = {
        {"BIOS", bios, false},
        {"firmware type unknown", unknown, false},
        {"UEFI without OsIndicationsSupported", noSupportedVariable, false},
        {"UEFI offering other indications only", UefiOffering(0x4 | 0x10), false},
        {"UEFI offering the firmware settings", UefiOffering(0x1), true},
        {"UEFI offering them among others", UefiOffering(0x1 | 0x40), true},
        {"the privilege cannot be enabled", noPrivilege, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        RestartTool tool(test.firmware);
        ASSERT_NE(nullptr, tool.window);
        EXPECT_EQ(test.shown, tool.FirmwareButton() != nullptr);
        EXPECT_NE(nullptr, ChildWithText(tool.window, L"&Restart")) << "the ordinary choices stay";
        EXPECT_NE(nullptr, ChildWithText(tool.window, L"&Shut Down"));
        // Nothing is ever written just by looking.
        for (const std::string& call : tool.firmware->calls)
            EXPECT_NE(0u, call.rfind("write", 0)) << call;
        DestroyWindow(tool.window);
    }
}

TEST(FirmwareRestart, TheBitIsSetInOsIndicationsKeepingTheOthersThenTheMachineRestarts)
{
    const struct
    {
        const char* name;
        bool hasIndications;
        ULONGLONG before;
        std::string written;
    } cases[] = {
        {"no OsIndications yet", false, 0, "0100000000000000"},
        {"another indication already set", true, 0x4, "0500000000000000"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        FakeFirmwareStore firmware = UefiOffering(0x1);
        if (test.hasIndications)
            firmware.variables[L"OsIndications"] = FakeFirmwareStore::Mask(test.before);
        RestartTool tool(firmware);
        ASSERT_NE(nullptr, tool.FirmwareButton());
        tool.firmware->calls.clear();
        {
            testsupport::MessageBoxCatcher yes(IDYES);
            SendMessageW(tool.FirmwareButton(), BM_CLICK, 0, 0);
            ASSERT_EQ(1u, yes.Boxes().size());
            EXPECT_EQ(L"Restart this computer now and open its firmware (UEFI) settings? Open programs are asked to "
                      L"close first: save your work in them.",
                      yes.Boxes()[0].text);
        }
        EXPECT_EQ((std::vector<std::string>{"enable", "read OsIndications " + kGlobal,
                                            "write OsIndications " + kGlobal + " " + test.written + " attributes 7"}),
                  tool.firmware->calls);
        EXPECT_EQ((std::vector<std::string>{"reboot"}), tool.host.Calls());
        DestroyWindow(tool.window);
    }
}

TEST(FirmwareRestart, NoWritesOnNoAndARefusalIsToldWithWindowsReasonWithoutRestarting)
{
    FakeFirmwareStore firmware = UefiOffering(0x1);
    firmware.writeError = ERROR_ACCESS_DENIED;
    RestartTool tool(firmware);
    ASSERT_NE(nullptr, tool.FirmwareButton());
    tool.firmware->calls.clear();
    {
        testsupport::MessageBoxCatcher no(IDNO);
        SendMessageW(tool.FirmwareButton(), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, no.Boxes().size());
    }
    EXPECT_TRUE(tool.firmware->calls.empty());
    {
        testsupport::MessageBoxCatcher boxes(IDYES);
        SendMessageW(tool.FirmwareButton(), BM_CLICK, 0, 0);
        ASSERT_EQ(2u, boxes.Boxes().size());
        EXPECT_EQ(L"The computer could not be told to open its firmware settings at the next start, so it was not "
                  L"restarted: " +
                      SystemErrorText(ERROR_ACCESS_DENIED),
                  boxes.Boxes()[1].text);
    }
    EXPECT_TRUE(tool.host.Calls().empty()) << "no restart after a refusal";
    DestroyWindow(tool.window);
}

// The choice's text is longer than the two buttons above it in several languages.
TEST(FirmwareRestart, TheChoiceFitsItsTextInTheLongerLanguages)
{
    // The other tests read the English texts.
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    for (const wchar_t* tag : {L"de", L"fr", L"ru", L"pt-BR"})
    {
        SCOPED_TRACE(testing::Message() << testsupport::Utf8(tag));
        PluginTestHost host;
        host.SetLanguage(tag);
        SetToolLanguage(host.Structure());
        auto firmware = std::make_unique<FakeFirmwareStore>(UefiOffering(0x1));
        HWND window = PluginWindow::Create(
            std::make_unique<RestartShutdownWindow>(host.Structure(), std::move(firmware)), host.HostView());
        ASSERT_NE(nullptr, window);
        const std::wstring text = ToolText(IDS_RESTART_FIRMWARE);
        HWND button = ChildWithText(window, text);
        ASSERT_NE(nullptr, button);
        RECT client = {};
        GetClientRect(button, &client);
        EXPECT_LT(DrawnTextWidth(button, WithoutMnemonic(text)), client.right);
        DestroyWindow(window);
    }
}

// With the choice shown, Alt and a letter still presses one button, in every
// language: the choice takes a letter the other buttons might want.
TEST(FirmwareRestart, NoTwoButtonsShareAnAccessKeyWithTheChoiceInAnyLanguage)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    for (const testsupport::ShippedLanguage& language : testsupport::ShippedLanguages())
    {
        SCOPED_TRACE(language.tag);
        const std::wstring tag(language.tag, language.tag + std::strlen(language.tag));
        PluginTestHost host;
        host.SetLanguage(tag.c_str());
        SetToolLanguage(host.Structure());
        auto firmware = std::make_unique<FakeFirmwareStore>(UefiOffering(0x1));
        HWND window = PluginWindow::Create(
            std::make_unique<RestartShutdownWindow>(host.Structure(), std::move(firmware)), host.HostView());
        ASSERT_NE(nullptr, window);
        ASSERT_NE(nullptr, ChildWithText(window, ToolText(IDS_RESTART_FIRMWARE)));
        const std::vector<std::wstring> texts = testsupport::AccessKeyTexts(window);
        EXPECT_EQ(4u, texts.size()) << "Restart, Shut Down, the choice and Close";
        EXPECT_EQ(std::vector<std::string>(), testsupport::SharedAccessKeys(texts));
        DestroyWindow(window);
    }
}
