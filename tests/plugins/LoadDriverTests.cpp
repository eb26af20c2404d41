// The Load Driver tool: the checks of the .inf paths, its command lines and
// outcomes, the search of a folder, the before-and-after comparison of the
// disks, and its window with stand-ins for drvload.exe and pnputil.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "plugins/load-driver/DriverCommand.h"
#include "plugins/load-driver/InfSearch.h"
#include "plugins/load-driver/LoadDriverWindow.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/ToolText.h"
#include "plugins/load-driver/StorageChanges.h"
#include "tests/plugins/FakeStorageSource.h"
#include "tests/plugins/DocumentedExitCodes.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/plugins/StandInSystemFolder.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/StringTables.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using namespace plugintest;

namespace
{
const ULONGLONG kGB = 1024ull * 1024 * 1024;
// Windows 10 22H2: pnputil takes /add-driver.
const unsigned long kWindows10Build = 19045;

FakeDisk SystemDisk()
{
    return {0,
            "",
            "Samsung SSD",
            BusTypeNvme,
            477 * kGB,
            PARTITION_STYLE_GPT,
            0,
            {{1, 1048576, 470 * kGB, kBasicDataType, 0}}};
}

FakeVolume SystemVolume()
{
    VolumeDetails details;
    details.paths = {L"C:\\"};
    details.mounted = true;
    details.fileSystem = L"NTFS";
    details.totalBytes = 470 * kGB;
    return {L"\\\\?\\Volume{c}\\", details, 0, 1048576};
}

// A disk that a storage driver makes appear: the second reading finds it.
class DiskAppearsOnSecondReading : public FakeStorageSource
{
public:
    DiskAppearsOnSecondReading()
    {
        disks.push_back(SystemDisk());
        volumes.push_back(SystemVolume());
    }
    int readings = 0;
    std::vector<DWORD> DiskNumbers() override
    {
        if (++readings == 2)
        {
            disks.push_back({1,
                             "",
                             "RAID Volume",
                             BusTypeRAID,
                             2000 * kGB,
                             PARTITION_STYLE_GPT,
                             0,
                             {{1, 1048576, 1999 * kGB, kBasicDataType, 0}}});
            VolumeDetails data;
            data.paths = {L"D:\\"};
            data.mounted = true;
            data.fileSystem = L"NTFS";
            data.label = L"Data";
            data.totalBytes = 1999 * kGB;
            volumes.push_back({L"\\\\?\\Volume{d}\\", data, 1, 1048576});
        }
        return FakeStorageSource::DiskNumbers();
    }
};

// The ASCII paths of the tests as the stand-in records them.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

HWND EditAt(HWND window, size_t index)
{
    std::vector<HWND> edits = ChildrenOfClass(window, L"Edit");
    return index < edits.size() ? edits[index] : nullptr;
}

HWND ListOf(HWND window)
{
    std::vector<HWND> lists = ChildrenOfClass(window, WC_LISTVIEWW);
    return lists.empty() ? nullptr : lists[0];
}

void TypeAndAdd(HWND window, const std::wstring& path)
{
    SetWindowTextW(EditAt(window, 0), path.c_str());
    SendMessageW(ChildWithText(window, L"&Add"), BM_CLICK, 0, 0);
}

bool StatusStartsWith(HWND window, const std::wstring& start)
{
    for (HWND text : ChildrenOfClass(window, L"Static"))
    {
        if (testsupport::WindowText(text).rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// A driver folder with two .inf files, one in a subfolder.
struct DriverFolder
{
    StandInSystemFolder place; // its files double as the drivers' folder
    std::wstring first, second;
    DriverFolder()
    {
        first = place.Sub(L"drivers\\iaStorAC.inf");
        second = place.Sub(L"drivers\\net\\e1d68x64.inf");
        testsupport::WriteFileBytes(first, "[Version]\r\n");
        testsupport::WriteFileBytes(second, "[Version]\r\n");
        testsupport::WriteFileBytes(place.Sub(L"drivers\\readme.txt"), "read me\r\n");
    }
};
} // namespace

TEST(DriverCommand, InfPathsAreCheckedBeforeAnythingRuns)
{
    testsupport::TempFolder folder{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    StandInSystemFolder plain;
    const std::wstring inf = plain.Sub(L"Storage.INF");
    testsupport::WriteFileBytes(inf, "[Version]\r\n");
    testsupport::WriteFileBytes(plain.Sub(L"readme.txt"), "x");
    const struct
    {
        std::wstring path;
        InfCheck check;
    } cases[] = {
        {inf, InfCheck::Usable},
        {plain.Sub(L"missing.inf"), InfCheck::NotFound},
        {plain.Sub(L"readme.txt"), InfCheck::NotAnInf},
        {plain.Sub(L"Storage.INF.txt"), InfCheck::NotAnInf},
        {plain.Sub(L".inf"), InfCheck::NotAnInf},
        {L"Storage.inf", InfCheck::NotFullPath},
        {L"drivers\\Storage.inf", InfCheck::NotFullPath},
        {L"\\drivers\\Storage.inf", InfCheck::NotFullPath},
        {L"C:Storage.inf", InfCheck::NotFullPath},
        {L"-install.inf", InfCheck::NotFullPath},
        {L"E:\\a\" /delete-driver oem1.inf \"x.inf", InfCheck::UnsafeCharacters},
        {L"E:\\drivers\\*.inf", InfCheck::UnsafeCharacters},
        {L"E:\\drivers\\storage?.inf", InfCheck::UnsafeCharacters},
        {L"\\\\?\\E:\\drivers\\storage.inf", InfCheck::UnsafeCharacters},
        {L"E:\\drivers\\line\nbreak.inf", InfCheck::UnsafeCharacters},
        {std::wstring(L"E:\\drivers\\tab\t.inf"), InfCheck::UnsafeCharacters},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check, CheckInfPath(c.path)) << Narrow(c.path);
    EXPECT_EQ(InfCheck::Usable, CheckInfPathText(L"\\\\server\\drivers\\storage.inf"));
}

TEST(DriverCommand, CommandLinesQuoteTheInfAndTakeNothingUnsafe)
{
    const std::wstring system = L"C:\\Windows\\system32";
    const std::wstring inf = L"E:\\My Drivers\\iaStorAC.inf";
    const struct
    {
        DriverInstaller installer;
        std::wstring commandLine;
    } syntaxes[] = {
        {DriverInstaller::Drvload, L"\"C:\\Windows\\system32\\drvload.exe\" \"E:\\My Drivers\\iaStorAC.inf\""},
        {DriverInstaller::Pnputil,
         L"\"C:\\Windows\\system32\\pnputil.exe\" /add-driver \"E:\\My Drivers\\iaStorAC.inf\" /install"},
        {DriverInstaller::PnputilBefore1607,
         L"\"C:\\Windows\\system32\\pnputil.exe\" -i -a \"E:\\My Drivers\\iaStorAC.inf\""},
    };
    for (const auto& syntax : syntaxes)
    {
        const std::wstring program = InstallerPath(system, syntax.installer);
        EXPECT_EQ(syntax.commandLine, BuildDriverCommandLine(program, syntax.installer, inf));
        for (const wchar_t* unsafe : {L"E:\\x\" /delete-driver oem1.inf /uninstall \"y.inf", L"E:\\drivers\\*.inf"})
            EXPECT_EQ(L"", BuildDriverCommandLine(program, syntax.installer, unsafe)) << Narrow(unsafe);
        EXPECT_EQ(L"", BuildDriverCommandLine(L"", syntax.installer, L"E:\\drivers\\a.inf"));
    }
    EXPECT_EQ(L"", InstallerPath(L"", DriverInstaller::Drvload));
}

TEST(DriverCommand, TheProgramAndItsSyntaxFollowTheSystemAndItsBuild)
{
    // /add-driver came with Windows 10, version 1607 (build 14393).
    const struct
    {
        bool windowsPE;
        unsigned long build;
        DriverInstaller installer;
    } cases[] = {
        {false, 7601, DriverInstaller::PnputilBefore1607},  // Windows 7 SP1
        {false, 9600, DriverInstaller::PnputilBefore1607},  // Windows 8.1
        {false, 10586, DriverInstaller::PnputilBefore1607}, // Windows 10, 1511
        {false, 14393, DriverInstaller::Pnputil},
        {false, 22631, DriverInstaller::Pnputil},
        {false, 0, DriverInstaller::PnputilBefore1607}, // unknown: the syntax every pnputil takes
        {true, 7601, DriverInstaller::Drvload},
        {true, 22631, DriverInstaller::Drvload},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.installer, InstallerFor(c.windowsPE, c.build)) << c.windowsPE << " " << c.build;
    EXPECT_GT(WindowsBuildNumber(), 0ul) << "RtlGetVersion answers";
}

TEST(DriverCommand, ExitCodesAreReadAsEachProgramDocumentsThem)
{
    const struct
    {
        DriverInstaller installer;
        DWORD exitCode;
        DriverResult result;
    } cases[] = {
        {DriverInstaller::Drvload, 0, DriverResult::Done},
        {DriverInstaller::Drvload, 3010, DriverResult::Failed},
        {DriverInstaller::Drvload, 259, DriverResult::Failed},
        {DriverInstaller::Drvload, 2, DriverResult::Failed},
        {DriverInstaller::Pnputil, 0, DriverResult::Done},
        {DriverInstaller::Pnputil, 3010, DriverResult::DoneRestartNeeded},
        {DriverInstaller::Pnputil, 1641, DriverResult::DoneRestartStarted},
        {DriverInstaller::Pnputil, 259, DriverResult::AddedNoDevice},
        {DriverInstaller::Pnputil, 5, DriverResult::Failed},
        {DriverInstaller::PnputilBefore1607, 3010, DriverResult::DoneRestartNeeded},
        {DriverInstaller::PnputilBefore1607, 259, DriverResult::AddedNoDevice},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, ClassifyDriverExit(c.installer, c.exitCode)) << c.exitCode;
}

TEST(InfSearch, FindsTheInfFilesOfAFolderAndItsSubfolders)
{
    StandInSystemFolder folder;
    testsupport::WriteFileBytes(folder.Sub(L"b\\Second.INF"), "x");
    testsupport::WriteFileBytes(folder.Sub(L"a.inf"), "x");
    testsupport::WriteFileBytes(folder.Sub(L"b\\c\\third.inf"), "x");
    testsupport::WriteFileBytes(folder.Sub(L"b\\c\\third.inf.txt"), "x");
    testsupport::WriteFileBytes(folder.Sub(L"b\\driver.sys"), "x");
    testsupport::MakeFolders(folder.Sub(L"empty.inf"));
    std::vector<std::wstring> found;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), FindInfFiles(folder.Path() + L"\\", found));
    EXPECT_EQ(
        (std::vector<std::wstring>{folder.Sub(L"a.inf"), folder.Sub(L"b\\c\\third.inf"), folder.Sub(L"b\\Second.INF")}),
        found);
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), FindInfFiles(folder.Sub(L"none\\deeper"), found));
    EXPECT_TRUE(found.empty());
}

TEST(StorageChanges, OnlyWhatWasNotThereBeforeCounts)
{
    DiskAppearsOnSecondReading source;
    StorageFacts before = ReadStorage(source);
    StorageFacts after = ReadStorage(source);
    StorageChanges changes = CompareStorage(before, after);
    ASSERT_EQ(1u, changes.newDisks.size());
    EXPECT_EQ(1u, changes.newDisks[0].number);
    ASSERT_EQ(1u, changes.newVolumes.size());
    EXPECT_EQ(L"\\\\?\\Volume{d}\\", changes.newVolumes[0].name);
    EXPECT_EQ(L"Disks and volumes that appeared:\n  Disk 1: RAID Volume, 2.0 TB\n  Volume D:\\ Data (NTFS, 2.0 TB)",
              DescribeStorageChanges(changes));

    EXPECT_TRUE(CompareStorage(after, after).Empty());
    EXPECT_EQ(L"No new disk or volume appeared.", DescribeStorageChanges(CompareStorage(after, after)));
    // A disk number used again by another disk is a new disk.
    StorageFacts replaced = after;
    replaced.disks[1].model = L"USB Stick";
    EXPECT_EQ(1u, CompareStorage(after, replaced).newDisks.size());
    // A disk that went away is no news here.
    EXPECT_TRUE(CompareStorage(after, before).Empty());
}

TEST(LoadDriverWindow, InWindowsPEEachCheckedDriverIsLoadedWithDrvloadAfterConfirmation)
{
    DriverFolder drivers;
    drivers.place.Place(L"drvload.exe", "DrvLoad: Successfully loaded the driver.\r\n", documented::kDrvloadLoaded);
    PluginTestHost host;
    auto storage = std::make_unique<DiskAppearsOnSecondReading>();
    HWND window = PluginWindow::Create(
        std::make_unique<LoadDriverWindow>(host.Structure(), DriverPlace{drivers.place.Path(), L"X:\\Windows", true},
                                           std::move(storage)),
        host.HostView());
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, ChildWithText(window, L"&Load checked drivers"));

    TypeAndAdd(window, drivers.place.Sub(L"drivers"));
    HWND list = ListOf(window);
    ASSERT_EQ(2, ListView_GetItemCount(list));
    EXPECT_EQ(drivers.first, ListText(list, 0, 0));
    EXPECT_EQ(drivers.second, ListText(list, 1, 0));
    EXPECT_TRUE(ListView_GetCheckState(list, 1));
    EXPECT_NE(nullptr, ChildWithText(window, L"2 driver files are in the list."));
    TypeAndAdd(window, drivers.first);
    EXPECT_EQ(2, ListView_GetItemCount(list)) << "a file already listed is not listed twice";

    {
        testsupport::MessageBoxCatcher yes(IDYES);
        SendMessageW(ChildWithText(window, L"&Load checked drivers"), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, yes.Boxes().size());
        EXPECT_EQ(L"Load Driver", yes.Boxes()[0].caption);
        EXPECT_EQ(L"Load these drivers into this Windows PE session?\n\n" + drivers.first + L"\n" + drivers.second +
                      L"\n\nThey stay loaded until the computer restarts.",
                  yes.Boxes()[0].text);
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(window, L"Finished:"); }));
    EXPECT_NE(nullptr, ChildWithText(window, L"Finished: 2 of 2 drivers were loaded."));

    const std::string program = Narrow(drivers.place.Sub(L"drvload.exe"));
    const std::string first = Narrow(drivers.first);
    const std::string second = Narrow(drivers.second);
    EXPECT_EQ(
        (std::vector<std::string>{"\"" + program + "\" \"" + first + "\"", "\"" + program + "\" \"" + second + "\""}),
        drivers.place.Calls(L"drvload.exe"));
    const std::wstring output = testsupport::WindowText(EditAt(window, 1));
    const std::wstring command = L"Command: \"" + drivers.place.Sub(L"drvload.exe") + L"\" \"" + drivers.first + L"\"";
    EXPECT_EQ(0u, output.find(command + L"\r\nDrvLoad: Successfully loaded the driver.\r\n" + drivers.first +
                              L": done (exit code 0).\r\n\r\n"))
        << output;
    EXPECT_NE(std::wstring::npos,
              output.find(L"Disks and volumes that appeared:\r\n  Disk 1: RAID Volume, 2.0 TB\r\n  Volume D:\\ Data"))
        << output;
    EXPECT_EQ((std::vector<std::string>{"running 1", "disable close", "running 0", "enable close"}), host.Calls());
}

TEST(LoadDriverWindow, OnAnInstalledWindowsPnputilInstallsAfterAQuestionThatNamesTheWindows)
{
    DriverFolder drivers;
    drivers.place.Place(L"pnputil.exe", "Adding driver package:  iaStorAC.inf\r\nSystem reboot is needed.\r\n",
                        documented::kPnputilRestartNeeded);
    PluginTestHost host;
    HWND window = PluginWindow::Create(
        std::make_unique<LoadDriverWindow>(host.Structure(),
                                           DriverPlace{drivers.place.Path(), L"C:\\Windows", false, kWindows10Build},
                                           std::make_unique<DiskAppearsOnSecondReading>()),
        host.HostView());
    ASSERT_NE(nullptr, window);
    TypeAndAdd(window, drivers.first);
    ASSERT_EQ(1, ListView_GetItemCount(ListOf(window)));
    HWND install = ChildWithText(window, L"&Install checked drivers");
    ASSERT_NE(nullptr, install);

    {
        testsupport::MessageBoxCatcher no(IDNO);
        SendMessageW(install, BM_CLICK, 0, 0);
        ASSERT_EQ(1u, no.Boxes().size());
        EXPECT_EQ(0u, no.Boxes()[0].text.find(L"Install these drivers into the Windows in C:\\Windows?\n\n" +
                                              drivers.first + L"\n\npnputil adds each one"))
            << no.Boxes()[0].text;
    }
    testsupport::PumpMessages();
    EXPECT_TRUE(drivers.place.Calls(L"pnputil.exe").empty()) << "No runs nothing";
    EXPECT_TRUE(host.Calls().empty());

    {
        testsupport::MessageBoxCatcher yes(IDYES);
        SendMessageW(install, BM_CLICK, 0, 0);
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(window, L"Finished:"); }));
    const std::string program = Narrow(drivers.place.Sub(L"pnputil.exe"));
    const std::string inf = Narrow(drivers.first);
    EXPECT_EQ((std::vector<std::string>{"\"" + program + "\" /add-driver \"" + inf + "\" /install"}),
              drivers.place.Calls(L"pnputil.exe"));
    const std::wstring output = testsupport::WindowText(EditAt(window, 1));
    EXPECT_NE(std::wstring::npos, output.find(L"System reboot is needed.\r\n" + drivers.first +
                                              L": done; Windows must restart to finish (exit code 3010).\r\n"))
        << output;
}

TEST(LoadDriverWindow, BadInputAndAMissingCommandAreToldAndNothingRuns)
{
    DriverFolder drivers; // no drvload.exe placed
    PluginTestHost host;
    HWND window = PluginWindow::Create(
        std::make_unique<LoadDriverWindow>(host.Structure(), DriverPlace{drivers.place.Path(), L"X:\\Windows", true},
                                           std::make_unique<DiskAppearsOnSecondReading>()),
        host.HostView());
    ASSERT_NE(nullptr, window);
    const std::wstring readme = drivers.place.Sub(L"drivers\\readme.txt");
    const struct
    {
        std::wstring typed;
        std::wstring message;
    } cases[] = {
        {readme, readme + L" is not a driver's .inf file. Choose the .inf file that came with the driver."},
        {L"iaStorAC.inf", L"iaStorAC.inf is not a full path. Give the whole path, starting with the drive letter, "
                          L"such as E:\\Drivers\\storage.inf."},
        {L"E:\\x\" /delete-driver oem1.inf \"y.inf",
         L"E:\\x\" /delete-driver oem1.inf \"y.inf contains a quotation mark, * or ? or a control character, which "
         L"cannot be passed safely to the driver program. Nothing was run. Copy the driver to a folder with a plain "
         L"name."},
        {drivers.place.Sub(L"gone.inf"), drivers.place.Sub(L"gone.inf") + L" does not exist."},
    };
    for (const auto& c : cases)
    {
        testsupport::MessageBoxCatcher boxes;
        TypeAndAdd(window, c.typed);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(c.message, boxes.Boxes()[0].text);
        EXPECT_EQ(0, ListView_GetItemCount(ListOf(window)));
    }

    TypeAndAdd(window, drivers.first);
    ASSERT_EQ(1, ListView_GetItemCount(ListOf(window)));
    {
        testsupport::MessageBoxCatcher boxes(IDYES);
        SendMessageW(ChildWithText(window, L"&Load checked drivers"), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, boxes.Boxes().size()) << "no question follows";
        EXPECT_EQ(drivers.place.Sub(L"drvload.exe") + L" does not exist on this system, so nothing was run.",
                  boxes.Boxes()[0].text);
    }
    // A listed file that has gone since is refused when loading.
    drivers.place.Place(L"drvload.exe");
    ASSERT_TRUE(DeleteFileW(drivers.first.c_str()));
    {
        testsupport::MessageBoxCatcher boxes(IDYES);
        SendMessageW(ChildWithText(window, L"&Load checked drivers"), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(drivers.first + L" does not exist.", boxes.Boxes()[0].text);
    }
    ListView_SetCheckState(ListOf(window), 0, FALSE);
    {
        testsupport::MessageBoxCatcher boxes(IDYES);
        SendMessageW(ChildWithText(window, L"&Load checked drivers"), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(L"Check the drivers to load in the list first.", boxes.Boxes()[0].text);
    }
    testsupport::PumpMessages();
    EXPECT_TRUE(drivers.place.Calls(L"drvload.exe").empty());
    EXPECT_TRUE(host.Calls().empty());
}

namespace
{
// A Load Driver window on a stand-in system folder.
struct LoadDriverFixture
{
    DriverFolder drivers;
    PluginTestHost host;
    HWND window = nullptr;

    explicit LoadDriverFixture(bool windowsPE, unsigned long build = kWindows10Build, const wchar_t* language = L"en")
    {
        host.SetLanguage(language);
        SetToolLanguage(host.Structure());
        window = PluginWindow::Create(
            std::make_unique<LoadDriverWindow>(
                host.Structure(),
                DriverPlace{drivers.place.Path(), windowsPE ? L"X:\\Windows" : L"C:\\Windows", windowsPE, build},
                std::make_unique<DiskAppearsOnSecondReading>()),
            host.HostView());
    }
    HWND LoadButton() const
    {
        HWND load = ChildWithText(window, L"&Load checked drivers");
        return load ? load : ChildWithText(window, L"&Install checked drivers");
    }
    // Lists the first driver and confirms loading it.
    void LoadFirst() const
    {
        TypeAndAdd(window, drivers.first);
        testsupport::MessageBoxCatcher yes(IDYES);
        SendMessageW(LoadButton(), BM_CLICK, 0, 0);
    }
    std::wstring Output() const { return testsupport::WindowText(EditAt(window, 1)); }
};
} // namespace

// Alt and a letter presses one control, in Windows PE and on an installed
// Windows, in every language.
TEST(LoadDriverWindow, NoTwoControlsShareAnAccessKeyInAnyLanguage)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    for (const testsupport::ShippedLanguage& language : testsupport::ShippedLanguages())
    {
        const std::string narrow = language.tag;
        const std::wstring tag(narrow.begin(), narrow.end());
        for (bool windowsPE : {true, false})
        {
            SCOPED_TRACE(testing::Message() << narrow << (windowsPE ? " Windows PE" : " installed Windows"));
            LoadDriverFixture tool(windowsPE, kWindows10Build, tag.c_str());
            ASSERT_NE(nullptr, tool.window);
            const std::vector<std::wstring> texts = testsupport::AccessKeyTexts(tool.window);
            EXPECT_GE(texts.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(), testsupport::SharedAccessKeys(texts));
        }
    }
}

TEST(LoadDriverWindow, PnputilIsCalledInTheSyntaxOfTheRunningBuild)
{
    const struct
    {
        unsigned long build;
        std::string arguments; // between the program and the .inf
        std::string after;     // after the .inf
    } cases[] = {
        {7601, " -i -a ", ""},
        {14392, " -i -a ", ""},
        {14393, " /add-driver ", " /install"},
        {22631, " /add-driver ", " /install"},
    };
    for (const auto& c : cases)
    {
        LoadDriverFixture tool(false, c.build);
        ASSERT_NE(nullptr, tool.window);
        tool.drivers.place.Place(L"pnputil.exe", "Processing inf :            iaStorAC.inf\r\n",
                                 documented::kPnputilDone);
        tool.LoadFirst();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(tool.window, L"Finished:"); }));
        EXPECT_EQ((std::vector<std::string>{"\"" + Narrow(tool.drivers.place.Sub(L"pnputil.exe")) + "\"" + c.arguments +
                                            "\"" + Narrow(tool.drivers.first) + "\"" + c.after}),
                  tool.drivers.place.Calls(L"pnputil.exe"))
            << c.build;
    }
}

TEST(LoadDriverWindow, EachDocumentedExitCodeOfPnputilIsToldInItsOwnWords)
{
    const struct
    {
        DWORD exitCode;
        std::wstring outcome; // after "<inf>: "
        std::wstring status;
    } cases[] = {
        {documented::kPnputilDone, L"done (exit code 0).", L"Finished: 1 of 1 drivers were loaded."},
        {documented::kPnputilNoDeviceTookIt,
         L"added to the driver store, but installed on no device: no device matches it, or the devices it fits "
         L"already have a better or newer driver (exit code 259).",
         L"Finished: 1 of 1 drivers were loaded."},
        {documented::kPnputilRestartNeeded, L"done; Windows must restart to finish (exit code 3010).",
         L"Finished: 1 of 1 drivers were loaded."},
        {documented::kPnputilRestarting, L"done; Windows is restarting to finish (exit code 1641).",
         L"Finished: 1 of 1 drivers were loaded."},
        {documented::kPnputilFailed, L"failed with exit code 2.", L"Finished: 0 of 1 drivers were loaded."},
    };
    for (const auto& c : cases)
    {
        LoadDriverFixture tool(false);
        ASSERT_NE(nullptr, tool.window);
        tool.drivers.place.Place(L"pnputil.exe", "Adding driver package:  iaStorAC.inf\r\n", c.exitCode);
        tool.LoadFirst();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(tool.window, L"Finished:"); }));
        EXPECT_NE(std::wstring::npos, tool.Output().find(tool.drivers.first + L": " + c.outcome + L"\r\n"))
            << c.exitCode << "\n"
            << testsupport::Utf8(tool.Output());
        EXPECT_NE(nullptr, ChildWithText(tool.window, c.status)) << c.exitCode;
    }
}

TEST(LoadDriverWindow, StopEndsAHangingDriverProgramAndTheRestIsNotRun)
{
    LoadDriverFixture tool(true);
    ASSERT_NE(nullptr, tool.window);
    tool.drivers.place.Place(L"drvload.exe", "DrvLoad: loading...\r\n", documented::kDrvloadLoaded);
    tool.drivers.place.Hold(L"drvload.exe");
    HWND stop = ChildWithText(tool.window, L"&Stop");
    ASSERT_NE(nullptr, stop);
    EXPECT_FALSE(IsWindowEnabled(stop)) << "nothing to stop yet";

    TypeAndAdd(tool.window, tool.drivers.place.Sub(L"drivers"));
    ASSERT_EQ(2, ListView_GetItemCount(ListOf(tool.window)));
    {
        testsupport::MessageBoxCatcher yes(IDYES);
        SendMessageW(tool.LoadButton(), BM_CLICK, 0, 0);
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tool.drivers.place.ProcessId(L"drvload.exe") != 0; }));
    EXPECT_TRUE(IsWindowEnabled(stop));
    EXPECT_EQ(stop, GetFocus()) << "Stop has the focus while the driver program runs";
    EXPECT_FALSE(IsWindowEnabled(tool.LoadButton()));

    // A notice posted from outside neither ends the load nor blocks the window.
    PostMessageW(tool.window, WM_APP + 2, 0, 0);
    PostMessageW(tool.window, WM_APP + 2, 1, 0);
    testsupport::PumpMessages();
    EXPECT_TRUE(IsWindowEnabled(stop));

    SendMessageW(stop, BM_CLICK, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(tool.window, L"Stopped:"); }));
    EXPECT_NE(nullptr, ChildWithText(tool.window, L"Stopped: 0 of 2 drivers were loaded; the drivers after the "
                                                  L"stopped one were not run."));
    EXPECT_NE(std::wstring::npos,
              tool.Output().find(tool.drivers.first + L": stopped before the driver program finished.\r\n"))
        << testsupport::Utf8(tool.Output());
    EXPECT_EQ(1u, tool.drivers.place.Calls(L"drvload.exe").size()) << "the second driver was not run";
    EXPECT_FALSE(IsWindowEnabled(stop));
    EXPECT_TRUE(IsWindowEnabled(tool.LoadButton()));
    EXPECT_EQ(tool.LoadButton(), GetFocus()) << "the focus leaves Stop for Load";
    EXPECT_EQ((std::vector<std::string>{"running 1", "disable close", "running 0", "enable close"}), tool.host.Calls());
}

TEST(LoadDriverWindow, AnEndNoticePostedWhileIdleChangesNothing)
{
    LoadDriverFixture tool(true);
    ASSERT_NE(nullptr, tool.window);
    TypeAndAdd(tool.window, tool.drivers.first);
    const std::wstring output = tool.Output();
    for (WPARAM run : {0, 1, 2})
    {
        PostMessageW(tool.window, WM_APP + 2, run, 0);
        PostMessageW(tool.window, WM_APP + 1, run, 0);
    }
    testsupport::PumpMessages();
    EXPECT_TRUE(IsWindow(tool.window));
    EXPECT_EQ(output, tool.Output());
    EXPECT_NE(nullptr, ChildWithText(tool.window, L"1 driver files are in the list."));
    EXPECT_TRUE(tool.host.Calls().empty());
}

TEST(LoadDriverWindow, TheQuestionBreaksALongPathSoThatItFitsTheScreen)
{
    LoadDriverFixture tool(true);
    ASSERT_NE(nullptr, tool.window);
    tool.drivers.place.Place(L"drvload.exe");
    std::wstring deep = tool.drivers.place.Sub(L"drivers");
    for (int level = 0; level < 12; ++level)
        deep += L"\\Intel_Rapid_Storage_Technology_Enterprise_" + std::to_wstring(level);
    const std::wstring inf = deep + L"\\iaStorAC.inf";
    testsupport::WriteFileBytes(inf, "[Version]\r\n");
    TypeAndAdd(tool.window, inf);
    ASSERT_EQ(1, ListView_GetItemCount(ListOf(tool.window)));

    testsupport::MessageBoxCatcher no(IDNO);
    SendMessageW(tool.LoadButton(), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, no.Boxes().size());
    const testsupport::MessageBoxCatcher::Box& box = no.Boxes()[0];
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(tool.window, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_LE(box.rect.right - box.rect.left, monitor.rcWork.right - monitor.rcWork.left)
        << "the box is " << box.rect.right - box.rect.left << " pixels wide";
    // The path is all there, broken after its backslashes.
    std::wstring joined;
    for (wchar_t c : box.text)
    {
        if (c != L'\n' && c != L'\r')
            joined += c;
    }
    size_t spaces;
    while ((spaces = joined.find(L"\\    ")) != std::wstring::npos)
        joined.erase(spaces + 1, 4);
    EXPECT_NE(std::wstring::npos, joined.find(inf)) << testsupport::Utf8(box.text);
    EXPECT_NE(std::wstring::npos, box.text.find(L"\\\n    ")) << "broken after a backslash";
}

TEST(LoadDriverWindow, ALoadStartedByKeyboardIsStoppedByKeyboard)
{
    LoadDriverFixture tool(true);
    ASSERT_NE(nullptr, tool.window);
    tool.drivers.place.Place(L"drvload.exe", "DrvLoad: loading...\r\n", documented::kDrvloadLoaded);
    tool.drivers.place.Hold(L"drvload.exe");
    TypeAndAdd(tool.window, tool.drivers.first);
    SetFocus(tool.LoadButton());
    {
        testsupport::MessageBoxCatcher yes(IDYES);
        PressSpaceOnTheFocus();
        ASSERT_EQ(1u, yes.Boxes().size()) << "Space on Load asks first";
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tool.drivers.place.ProcessId(L"drvload.exe") != 0; }));
    HWND stop = ChildWithText(tool.window, L"&Stop");
    ASSERT_EQ(stop, GetFocus()) << "the keyboard is on Stop while the driver program runs";
    PressSpaceOnTheFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StatusStartsWith(tool.window, L"Stopped:"); }));
    EXPECT_EQ(tool.LoadButton(), GetFocus());
}
