// Boot Repair: the installations and system partitions it finds on a table of
// disk layouts, the steps it plans, and its window on stand-ins for the
// disks, the volumes, the firmware and bcdboot.exe, through a repair that
// succeeds and through each step failing.
#include <gtest/gtest.h>

#include <windows.h>

#include "plugins/boot-repair/BootRepairText.h"
#include "plugins/boot-repair/BootRepairWindow.h"
#include "plugins/boot-repair/BootSurvey.h"
#include "plugins/boot-repair/RepairPlan.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"
#include "tests/plugins/DocumentedExitCodes.h"
#include "tests/plugins/FakeBootMachine.h"
#include "tests/plugins/FakeFirmwareStore.h"
#include "tests/plugins/FakeStorageSource.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/plugins/StandInSystemFolder.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using namespace plugintest;

namespace
{
// An MBR disk as Windows sets it up for a BIOS: the active "System Reserved"
// partition without a letter, then Windows.
FakeStorageSource MbrWithActivePartition()
{
    FakeStorageSource source;
    FakePartition reserved{1, 1 * kMB, 500 * kMB, {}, 0x07};
    reserved.active = true;
    source.disks.push_back({0,
                            "",
                            "SATA HDD",
                            BusTypeSata,
                            500 * kGB,
                            PARTITION_STYLE_MBR,
                            0,
                            {reserved, {2, 501 * kMB, 499 * kGB, {}, 0x07}}});
    source.volumes.push_back({L"\\\\?\\Volume{reserved}\\", Volume({}, L"NTFS", 500 * kMB), 0, 1 * kMB});
    source.volumes.push_back({L"\\\\?\\Volume{windows}\\", Volume({L"C:\\"}, L"NTFS", 499 * kGB), 0, 501 * kMB});
    source.sectors[{0, 1 * kMB}] = BootSector("NTFS    ");
    source.sectors[{0, 501 * kMB}] = BootSector("NTFS    ");
    source.files.push_back(L"C:\\Windows\\System32\\config\\SYSTEM");
    return source;
}

FakeStorageSource TwoInstallations()
{
    FakeStorageSource source;
    AddGptWindowsDisk(source, 0, L"C:\\");
    AddGptWindowsDisk(source, 1, L"D:\\");
    return source;
}

FakeStorageSource NoSystemPartition()
{
    FakeStorageSource source;
    AddGptWindowsDisk(source, 0, L"C:\\", false);
    return source;
}

// Windows on a volume BitLocker keeps locked: a letter, but no file system to read.
FakeStorageSource LockedWindows()
{
    FakeStorageSource source = GptWithEsp();
    source.volumes[1].details.mounted = false;
    source.volumes[1].details.fileSystem.clear();
    source.sectors[{0, 117 * kMB}] = BootSector("-FVE-FS-");
    source.files.clear();
    return source;
}

// Windows PE's own X: on a RAM disk beside the installed Windows.
FakeStorageSource WithWindowsPeVolume()
{
    FakeStorageSource source = GptWithEsp();
    FakeVolume ram{L"\\\\?\\Volume{ram}\\", Volume({L"X:\\"}, L"NTFS", 512 * kMB), 0, 0};
    ram.onDisk = false;
    source.volumes.push_back(ram);
    source.files.push_back(L"X:\\Windows\\System32\\config\\SYSTEM");
    source.windowsPeRoot = L"X:\\";
    return source;
}

struct Found
{
    std::wstring windowsFolder;
    RepairBlock block;
    std::wstring systemVolume;
    DWORD systemPartition;
};

SYSTEMTIME Moment()
{
    SYSTEMTIME now = {};
    now.wYear = 2027;
    now.wMonth = 1;
    now.wDay = 3;
    now.wHour = 9;
    now.wMinute = 5;
    now.wSecond = 7;
    return now;
}
} // namespace

TEST(BootSurvey, FindsEachInstallationAndThePartitionItStartsFrom)
{
    const struct
    {
        const char* name;
        FakeStorageSource source;
        FirmwareKind firmware;
        std::vector<Found> installations;
        size_t locked;
    } cases[] = {
        {"GPT and UEFI with an EFI system partition",
         GptWithEsp(),
         FirmwareKind::Uefi,
         {{L"C:\\Windows", RepairBlock::None, L"\\\\?\\Volume{esp0}\\", 1}},
         0},
        {"MBR and BIOS with an active partition",
         MbrWithActivePartition(),
         FirmwareKind::Bios,
         {{L"C:\\Windows", RepairBlock::None, L"\\\\?\\Volume{reserved}\\", 1}},
         0},
        {"the same MBR disk under UEFI has no EFI system partition",
         MbrWithActivePartition(),
         FirmwareKind::Uefi,
         {{L"C:\\Windows", RepairBlock::NoSystemPartition, L"", 0}},
         0},
        {"two installations, each on its own disk",
         TwoInstallations(),
         FirmwareKind::Uefi,
         {{L"C:\\Windows", RepairBlock::None, L"\\\\?\\Volume{esp0}\\", 1},
          {L"D:\\Windows", RepairBlock::None, L"\\\\?\\Volume{esp1}\\", 1}},
         0},
        {"no system partition",
         NoSystemPartition(),
         FirmwareKind::Uefi,
         {{L"C:\\Windows", RepairBlock::NoSystemPartition, L"", 0}},
         0},
        {"a locked Windows volume", LockedWindows(), FirmwareKind::Uefi, {}, 1},
        {"the Windows PE volume",
         WithWindowsPeVolume(),
         FirmwareKind::Uefi,
         {{L"C:\\Windows", RepairBlock::None, L"\\\\?\\Volume{esp0}\\", 1}},
         0},
    };
    for (auto test : cases)
    {
        SCOPED_TRACE(test.name);
        const BootSurvey survey = SurveyBoot(ReadStorage(test.source), test.firmware);
        EXPECT_EQ(test.firmware, survey.firmware);
        ASSERT_EQ(test.installations.size(), survey.installations.size());
        for (size_t i = 0; i < test.installations.size(); ++i)
        {
            const WindowsInstallation& found = survey.installations[i];
            EXPECT_EQ(test.installations[i].windowsFolder, found.windowsFolder);
            EXPECT_EQ(test.installations[i].block, found.block);
            EXPECT_EQ(test.installations[i].systemVolume, found.systemVolume);
            EXPECT_EQ(test.installations[i].systemPartition, found.systemPartition);
            EXPECT_EQ(L"", found.systemRoot) << "the system partitions of the table have no letter";
        }
        ASSERT_EQ(test.locked, survey.lockedVolumes.size());
        if (test.locked)
        {
            EXPECT_EQ(L"C:\\", survey.lockedVolumes[0].root);
            EXPECT_EQ(3u, survey.lockedVolumes[0].partition);
        }
    }
}

TEST(RepairPlan, TheLetterTheStoreAndTheBcdbootCommandFollowTheFirmware)
{
    FakeStorageSource gpt = GptWithEsp();
    BootSurvey uefi = SurveyBoot(ReadStorage(gpt), FirmwareKind::Uefi);
    ASSERT_EQ(1u, uefi.installations.size());
    RepairPlan plan;
    ASSERT_TRUE(MakeRepairPlan(uefi.installations[0], FirmwareKind::Uefi, kLetterC | (1u << 25),
                               L"X:\\Windows\\system32", Moment(), plan));
    EXPECT_TRUE(plan.addsLetter);
    EXPECT_EQ(L"Y:\\", plan.systemRoot) << "Z: is taken, so the next letter down";
    EXPECT_EQ(L"\"X:\\Windows\\system32\\bcdboot.exe\" \"C:\\Windows\" /s Y: /f UEFI", plan.commandLine);
    EXPECT_EQ(L"Y:\\EFI\\Microsoft\\Boot\\BCD", plan.StorePath());
    EXPECT_EQ(L"Y:\\EFI\\Microsoft\\Boot\\BCD.backup-20270103-090507", plan.BackupPath());
    EXPECT_EQ(L"\\EFI\\Microsoft\\Boot\\BCD.backup-20270103-090507", plan.BackupOnPartition());
    EXPECT_EQ((std::vector<RepairStep>{RepairStep::AddLetter, RepairStep::BackUpStore, RepairStep::RunBcdboot,
                                       RepairStep::RemoveLetter}),
              PlanSteps(plan));

    // A system partition that has a letter keeps it, and nothing is given or taken.
    FakeStorageSource mbr = MbrWithActivePartition();
    BootSurvey bios = SurveyBoot(ReadStorage(mbr), FirmwareKind::Bios);
    ASSERT_EQ(1u, bios.installations.size());
    WindowsInstallation lettered = bios.installations[0];
    lettered.systemRoot = L"E:\\";
    ASSERT_TRUE(MakeRepairPlan(lettered, FirmwareKind::Bios, kLetterC, L"C:\\Windows\\system32", Moment(), plan));
    EXPECT_FALSE(plan.addsLetter);
    EXPECT_EQ(L"\"C:\\Windows\\system32\\bcdboot.exe\" \"C:\\Windows\" /s E: /f BIOS", plan.commandLine);
    EXPECT_EQ(L"E:\\Boot\\BCD", plan.StorePath());
    EXPECT_EQ((std::vector<RepairStep>{RepairStep::BackUpStore, RepairStep::RunBcdboot}), PlanSteps(plan));

    // Every letter from D: to Z: in use: no plan.
    EXPECT_FALSE(MakeRepairPlan(uefi.installations[0], FirmwareKind::Uefi, 0x03FFFFFF, L"C:\\Windows\\system32",
                                Moment(), plan));
    EXPECT_EQ(L"Z:\\", FreeDriveLetterRoot(0));
    EXPECT_EQ(L"D:\\", FreeDriveLetterRoot(0x03FFFFFF & ~(1u << 3)));
}

namespace
{
// The tool's window on a GPT disk under UEFI whose EFI system partition has
// no letter; bcdboot.exe is the stand-in in a system folder of the test's.
struct BootRepairTool
{
    StandInSystemFolder system;
    PluginTestHost host;
    FakeBootVolumes* volumes = nullptr; // owned by the window
    HWND window = nullptr;

    explicit BootRepairTool(const FakeBootVolumes& volumeAnswers, FakeStorageSource storage = GptWithEsp(),
                            FirmwareKind firmware = FirmwareKind::Uefi)
    {
        auto ownVolumes = std::make_unique<FakeBootVolumes>(volumeAnswers);
        volumes = ownVolumes.get();
        auto ownFirmware = std::make_unique<FakeFirmwareStore>();
        ownFirmware->firmware = firmware;
        window = PluginWindow::Create(std::make_unique<BootRepairWindow>(host.Structure(), system.Path(),
                                                                         std::make_unique<FakeStorageSource>(storage),
                                                                         std::move(ownVolumes), std::move(ownFirmware)),
                                      host.HostView());
    }
    ~BootRepairTool()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    HWND Repair() const { return ChildWithText(window, ToolText(IDS_BOOTREPAIR_REPAIR)); }
    std::wstring Report() const { return testsupport::WindowText(ChildrenOfClass(window, L"Edit").front()); }
    bool StatusStartsWith(const std::wstring& start) const
    {
        for (HWND text : ChildrenOfClass(window, L"Static"))
        {
            if (testsupport::WindowText(text).rfind(start, 0) == 0)
                return true;
        }
        return false;
    }
    // Repair, answered with Yes; the texts of the boxes shown.
    std::vector<std::wstring> RepairConfirmed()
    {
        testsupport::MessageBoxCatcher yes(IDYES);
        SendMessageW(Repair(), BM_CLICK, 0, 0);
        // The run has ended when the tool no longer tells the host it runs.
        EXPECT_TRUE(
            testsupport::PumpUntil([&] { return !host.Calls().empty() && host.Calls().back() == "enable close"; }));
        return yes.Texts();
    }
};

const wchar_t kStore[] = L"Z:\\EFI\\Microsoft\\Boot\\BCD";

FakeBootVolumes WithStore()
{
    FakeBootVolumes volumes;
    volumes.files = {kStore};
    return volumes;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

TEST(BootRepairWindow, AfterConfirmationItBacksUpTheStoreRunsBcdbootAndTakesTheLetterBack)
{
    BootRepairTool tool(WithStore());
    tool.system.Place(L"bcdboot.exe", "Boot files successfully created.\r\n", documented::kBcdbootDone);
    ASSERT_NE(nullptr, tool.window);
    ASSERT_TRUE(IsWindowEnabled(tool.Repair()));
    EXPECT_NE(nullptr, ChildWithText(tool.window, L"This computer started by UEFI firmware, so Boot Repair writes "
                                                  L"UEFI boot files."));
    EXPECT_NE(nullptr, ChildWithText(tool.window, L"Starts from disk 0, partition 1 (100.0 MB), drive letter: none"));
    const std::wstring command = L"\"" + tool.system.Sub(L"bcdboot.exe") + L"\" \"C:\\Windows\" /s Z: /f UEFI";
    const std::wstring steps =
        L"1. Give the system partition (disk 0, partition 1) the free drive letter Z: for the repair.\n"
        L"2. Copy its boot configuration store Z:\\EFI\\Microsoft\\Boot\\BCD, if there is one, to BCD.backup-";
    EXPECT_EQ(0u, tool.Report().find(L"Repair will do this for C:\\Windows:\r\n1. Give the system partition"))
        << "the steps are shown before anything is written: " << testsupport::Utf8(tool.Report());
    EXPECT_TRUE(tool.volumes->calls.empty());

    const std::vector<std::wstring> boxes = tool.RepairConfirmed();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find(L"Write new boot files for C:\\Windows? Boot Repair will:\n\n" + steps))
        << testsupport::Utf8(boxes[0]);
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"\n3. Write new UEFI boot files for C:\\Windows with: " + command +
                                                L"\n4. Remove the drive letter Z: again, whatever happened before."));

    ASSERT_EQ(3u, tool.volumes->calls.size());
    EXPECT_EQ(L"add Z:\\ \\\\?\\Volume{esp0}\\", tool.volumes->calls[0]);
    const std::wstring copy = tool.volumes->calls[1];
    EXPECT_EQ(0u, copy.find(L"copy Z:\\EFI\\Microsoft\\Boot\\BCD to Z:\\EFI\\Microsoft\\Boot\\BCD.backup-"))
        << testsupport::Utf8(copy);
    const std::wstring backupName = copy.substr(copy.rfind(L'\\') + 1);
    EXPECT_EQ(L"remove Z:\\", tool.volumes->calls[2]);
    EXPECT_EQ((std::vector<std::string>{Narrow(command)}), tool.system.Calls(L"bcdboot.exe"));

    const std::wstring result = L"Boot Repair wrote new boot files for C:\\Windows. The boot configuration store as "
                                L"it was before is kept on disk 0, partition 1, as \\EFI\\Microsoft\\Boot\\" +
                                backupName + L". The drive letter Z: was removed again.";
    EXPECT_TRUE(tool.StatusStartsWith(result));
    const std::wstring report = tool.Report();
    EXPECT_NE(std::wstring::npos, report.find(L"Boot files successfully created.\r\nDone.\r\n"))
        << testsupport::Utf8(report);
    EXPECT_NE(std::wstring::npos, report.find(L"\r\n" + result + L"\r\n"));
    EXPECT_EQ((std::vector<std::string>{"running 1", "disable close", "running 0", "enable close"}), tool.host.Calls());

    ClearClipboard();
    SendMessageW(ChildWithText(tool.window, L"&Copy"), BM_CLICK, 0, 0);
    EXPECT_EQ(WithCrLf(report), WithCrLf(ClipboardText()));
}

// In Arabic the Windows folder, the drive letter and the disk and partition
// numbers in the question and the report stay left to right, and so do
// bcdboot's own lines in the report; in English not a mark is added.
TEST(BootRepairWindow, InArabicTheValuesAndBcdbootsLinesStayLeftToRight)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    for (const wchar_t* tag : {L"ar", L"en"})
    {
        SCOPED_TRACE(testsupport::Utf8(tag));
        TessmoorHost language = {};
        language.cbSize = sizeof(language);
        language.language = tag;
        SetToolLanguage(&language);
        const bool arabic = lstrcmpW(tag, L"ar") == 0;
        BootRepairTool tool(WithStore());
        tool.system.Place(L"bcdboot.exe", "Boot files successfully created.\r\n", documented::kBcdbootDone);
        ASSERT_NE(nullptr, tool.window);
        const std::vector<std::wstring> boxes = tool.RepairConfirmed();
        ASSERT_EQ(1u, boxes.size());
        const std::wstring report = tool.Report();
        const std::wstring kept[] = {L"\u200EC:\\Windows\u200E", L"\u200EZ:\u200E", L"\u200E0\u200E", L"\u200E1\u200E"};
        for (const std::wstring& value : kept)
        {
            EXPECT_EQ(arabic, boxes[0].find(value) != std::wstring::npos) << testsupport::Utf8(boxes[0]);
            EXPECT_EQ(arabic, report.find(value) != std::wstring::npos) << testsupport::Utf8(report);
        }
        const std::wstring bcdbootLine = arabic ? L"\r\n\u200EBoot files successfully created.\u200E\r\n"
                                                : L"\r\nBoot files successfully created.\r\n";
        EXPECT_NE(std::wstring::npos, report.find(bcdbootLine)) << testsupport::Utf8(report);
        if (!arabic)
        {
            EXPECT_EQ(std::wstring::npos, report.find(L'\u200E'));
            EXPECT_EQ(std::wstring::npos, boxes[0].find(L'\u200E'));
        }
    }
}

TEST(BootRepairWindow, AFailedStepIsToldWithItsReasonAndWhatWasLeftAsItWas)
{
    const std::wstring accessDenied = SystemErrorText(ERROR_ACCESS_DENIED);
    const struct
    {
        const char* name;
        DWORD addError, copyError, removeError;
        unsigned bcdbootExit;
        bool bcdbootRuns;
        std::vector<std::wstring> volumeCalls; // without the copy's backup name
        std::wstring status;
    } cases[] = {
        {"no letter can be given",
         ERROR_INVALID_PARAMETER,
         0,
         0,
         documented::kBcdbootDone,
         false,
         {L"add"},
         L"Step 1, giving the system partition a drive letter, failed: " + SystemErrorText(ERROR_INVALID_PARAMETER) +
             L" Nothing was changed."},
        {"the store cannot be backed up",
         0,
         ERROR_ACCESS_DENIED,
         0,
         documented::kBcdbootDone,
         false,
         {L"add", L"copy", L"remove"},
         L"Step 2, backing up the boot configuration store, failed: " + accessDenied +
             L" The boot files were not changed. The drive letter Z: was removed again."},
        {"bcdboot fails",
         0,
         0,
         0,
         documented::kBcdbootFailed,
         true,
         {L"add", L"copy", L"remove"},
         L"Step 3, running bcdboot, failed: bcdboot ended with exit code 1; what it wrote is above. The boot "
         L"configuration store as it was before is kept on disk 0, partition 1, as "
         L"\\EFI\\Microsoft\\Boot\\BCD.backup-"},
        {"the letter cannot be taken back",
         0,
         0,
         ERROR_ACCESS_DENIED,
         documented::kBcdbootDone,
         true,
         {L"add", L"copy", L"remove"},
         L"Boot Repair wrote new boot files for C:\\Windows."},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        FakeBootVolumes volumes = WithStore();
        volumes.addError = test.addError;
        volumes.copyError = test.copyError;
        volumes.removeError = test.removeError;
        BootRepairTool tool(volumes);
        const bool fails = test.bcdbootExit != documented::kBcdbootDone;
        tool.system.Place(L"bcdboot.exe", fails ? "Failure when attempting to copy boot files.\r\n" : "",
                          test.bcdbootExit);
        tool.RepairConfirmed();
        std::vector<std::wstring> kinds;
        for (const std::wstring& call : tool.volumes->calls)
            kinds.push_back(call.substr(0, call.find(L' ')));
        EXPECT_EQ(test.volumeCalls, kinds);
        EXPECT_EQ(test.bcdbootRuns ? 1u : 0u, tool.system.Calls(L"bcdboot.exe").size());
        EXPECT_TRUE(tool.StatusStartsWith(test.status)) << testsupport::Utf8(tool.Report());
        if (fails)
        {
            EXPECT_NE(std::wstring::npos, tool.Report().find(L"Failure when attempting to copy boot files.\r\n"))
                << "bcdboot's own words are in the report";
        }
        if (test.removeError)
        {
            EXPECT_NE(std::wstring::npos, tool.Report().find(L"The drive letter Z: could not be removed again: " +
                                                             accessDenied + L" Remove it with: mountvol Z: /d"));
        }
        EXPECT_TRUE(IsWindowEnabled(tool.Repair())) << "the tool can be used again";
    }
}

TEST(BootRepairWindow, NothingIsWrittenWithoutYesAndWhatCannotBeRepairedSaysWhy)
{
    {
        BootRepairTool tool(WithStore());
        tool.system.Place(L"bcdboot.exe", "", documented::kBcdbootDone);
        testsupport::MessageBoxCatcher no(IDNO);
        SendMessageW(tool.Repair(), BM_CLICK, 0, 0);
        EXPECT_EQ(1u, no.Boxes().size());
        EXPECT_TRUE(tool.volumes->calls.empty());
        EXPECT_TRUE(tool.system.Calls(L"bcdboot.exe").empty());
        EXPECT_TRUE(tool.host.Calls().empty());
    }
    {
        BootRepairTool tool(FakeBootVolumes(), NoSystemPartition());
        EXPECT_FALSE(IsWindowEnabled(tool.Repair()));
        EXPECT_EQ(L"C:\\Windows cannot be repaired: Disk 0 has no EFI system partition to start this Windows from.",
                  tool.Report());
    }
    {
        BootRepairTool tool(FakeBootVolumes(), LockedWindows());
        EXPECT_FALSE(IsWindowEnabled(tool.Repair()));
        EXPECT_EQ(L"No Windows installation was found on this computer's disks.", tool.Report());
        EXPECT_NE(nullptr, ChildWithText(tool.window,
                                         L"C: disk 0, partition 3 (470.0 GB) is locked by BitLocker, so Boot Repair "
                                         L"cannot see whether Windows is on it. Unlock it with the BitLocker Unlock "
                                         L"tool first, then choose Refresh."));
    }
    {
        BootRepairTool tool(FakeBootVolumes(), MbrWithActivePartition(), FirmwareKind::Unknown);
        EXPECT_FALSE(IsWindowEnabled(tool.Repair())) << "without the firmware type it cannot choose the boot files";
    }
}

TEST(BootRepairWindow, ARepairStartedByKeyboardIsStoppedByKeyboardAndToldWithWhatWasLeft)
{
    BootRepairTool tool(WithStore());
    ASSERT_NE(nullptr, tool.window);
    tool.system.Place(L"bcdboot.exe", "Copying boot files...\r\n", documented::kBcdbootDone);
    tool.system.Hold(L"bcdboot.exe");
    HWND stop = ChildWithText(tool.window, L"S&top");
    ASSERT_NE(nullptr, stop);
    EXPECT_FALSE(IsWindowEnabled(stop)) << "nothing to stop yet";
    SetFocus(tool.Repair());
    {
        testsupport::MessageBoxCatcher yes(testsupport::MessageBoxCatcher::AnswerKey{'Y'});
        PressSpaceOnTheFocus();
        ASSERT_EQ(1u, yes.Boxes().size()) << "Space on Repair asks first";
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tool.system.ProcessId(L"bcdboot.exe") != 0; }));
    EXPECT_TRUE(IsWindowEnabled(stop));
    ASSERT_EQ(stop, GetFocus()) << "the keyboard is on Stop while bcdboot runs";

    PressSpaceOnTheFocus();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !tool.host.Calls().empty() && tool.host.Calls().back() == "enable close"; }));
    EXPECT_TRUE(tool.StatusStartsWith(L"Step 3, running bcdboot, failed: bcdboot was stopped before it finished; what "
                                      L"it wrote is above. The boot configuration store as it was before is kept on "
                                      L"disk 0, partition 1, as \\EFI\\Microsoft\\Boot\\BCD.backup-"))
        << testsupport::Utf8(tool.Report());
    ASSERT_EQ(3u, tool.volumes->calls.size());
    EXPECT_EQ(L"remove Z:\\", tool.volumes->calls[2]) << "the letter is taken back after a stop too";
    EXPECT_FALSE(IsWindowEnabled(stop));
    EXPECT_TRUE(IsWindowEnabled(tool.Repair())) << "the tool can be used again";
    EXPECT_EQ(ChildWithText(tool.window, L"&Copy"), GetFocus()) << "the focus leaves Stop for the report's Copy";
}
