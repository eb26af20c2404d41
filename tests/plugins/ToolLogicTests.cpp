// The bundled tools' logic that needs no window: text helpers, the system
// facts, backup folder names and paths, and how chkdsk is run.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "plugins/backup-files/BackupFolder.h"
#include "plugins/backup-files/LongPath.h"
#include "plugins/check-disk/ChkdskCommand.h"
#include "plugins/common/ConsoleOutputText.h"
#include "plugins/common/ConsoleProcess.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"
#include "plugins/system-info/SystemFacts.h"
#include "tests/plugins/FolderTree.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;

namespace
{
std::wstring SystemDriveLetter()
{
    wchar_t windows[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows, 2);
}

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    return time;
}
} // namespace

TEST(TextFormat, ByteSizesReadAsATechnicianExpects)
{
    const struct
    {
        ULONGLONG bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 bytes"},
        {1, L"1 byte"},
        {1023, L"1023 bytes"},
        {1024, L"1.0 KB"},
        {1536, L"1.5 KB"},
        {1024 * 1024 - 1, L"1.0 MB"},
        {5ull * 1024 * 1024 * 1024, L"5.0 GB"},
        {2ull * 1024 * 1024 * 1024 * 1024 + 1024ull * 1024 * 1024 * 1024 / 2, L"2.5 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatByteSize(c.bytes)) << c.bytes;
}

TEST(TextFormat, SystemErrorTextGivesWindowsTextAndTheCode)
{
    std::wstring text = SystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_NE(std::wstring::npos, text.find(L" (error 5)")) << text;
    EXPECT_GT(text.size(), std::wstring(L" (error 5)").size()) << text;
    EXPECT_EQ(std::wstring::npos, text.find(L"\r")) << text;
}

TEST(TextFormat, TextFilesAreUtf8WithCrLfAndNoByteOrderMark)
{
    testsupport::TempFolder folder{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    std::wstring path = folder.Sub(L"report.txt");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), WriteUtf8TextFile(path, L"Disk\nД\u00e9\n"));
    EXPECT_EQ(std::string("Disk\r\n\xd0\x94\xc3\xa9\r\n"), testsupport::ReadFileBytes(path));

    std::wstring impossible = folder.Sub(L"no such folder\\report.txt");
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), WriteUtf8TextFile(impossible, L"x"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(impossible.c_str()));
}

TEST(SystemFacts, ListTheSystemVolumeAndSaneNumbers)
{
    SystemFacts facts = GatherSystemFacts();
    EXPECT_GE(facts.majorVersion, 6u);
    EXPECT_GT(facts.buildNumber, 0u);
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwNumberOfProcessors, facts.logicalProcessors);
    EXPECT_GT(facts.totalMemoryBytes, 0u);
    EXPECT_LE(facts.availableMemoryBytes, facts.totalMemoryBytes);

    const DriveInfo* systemVolume = nullptr;
    for (const DriveInfo& volume : facts.volumes)
    {
        if (volume.Letter() == SystemDriveLetter())
            systemVolume = &volume;
    }
    ASSERT_NE(nullptr, systemVolume) << "no " << SystemDriveLetter().c_str();
    EXPECT_TRUE(systemVolume->hasMedia);
    EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), systemVolume->type);
    EXPECT_FALSE(systemVolume->fileSystem.empty());
    EXPECT_GT(systemVolume->totalBytes, 0u);
    EXPECT_LE(systemVolume->freeBytes, systemVolume->totalBytes);

    std::wstring report = FormatSystemReport(facts);
    EXPECT_NE(std::wstring::npos, report.find(L"\n  " + DescribeDrive(*systemVolume) + L"\n")) << report;
    EXPECT_NE(std::wstring::npos, report.find(L"Windows PE: no\n")) << report;
}

TEST(SystemFacts, ReportNamesEveryFactAndVolume)
{
    SystemFacts facts;
    facts.productName = L"Windows 10 Pro";
    facts.majorVersion = 10;
    facts.buildNumber = 19045;
    facts.isWindowsPE = true;
    facts.firmware = FirmwareKind::Uefi;
    facts.processorName = L"Test CPU";
    facts.logicalProcessors = 8;
    facts.totalMemoryBytes = 16ull << 30;
    facts.availableMemoryBytes = 4ull << 30;
    DriveInfo system;
    system.root = L"C:\\";
    system.type = DRIVE_FIXED;
    system.hasMedia = true;
    system.label = L"System";
    system.fileSystem = L"NTFS";
    system.totalBytes = 100ull << 30;
    system.freeBytes = 25ull << 30;
    DriveInfo card;
    card.root = L"E:\\";
    card.type = DRIVE_REMOVABLE;
    facts.volumes = {system, card};

    EXPECT_EQ(L"System Information\n\n"
              L"Windows: Windows 10 Pro, version 10.0, build 19045\n"
              L"Windows PE: yes\n"
              L"Firmware: UEFI\n"
              L"Processor: Test CPU, 8 logical processors\n"
              L"Memory: 16.0 GB (4.0 GB available)\n"
              L"\nVolumes:\n"
              L"  C: System (NTFS), fixed disk, 100.0 GB, 25.0 GB free\n"
              L"  E: removable drive, no media\n",
              FormatSystemReport(facts));
}

TEST(BackupFolder, NamesCarryDateTimeAndAttempt)
{
    EXPECT_EQ(L"Tessmoor Backup 2026-12-18 1530", BackupFolderName(Time(2026, 12, 18, 15, 30)));
    EXPECT_EQ(L"Tessmoor Backup 2027-01-05 0907", BackupFolderName(Time(2027, 1, 5, 9, 7)));
    EXPECT_EQ(L"Tessmoor Backup 2026-12-18 1530 (2)", BackupFolderName(Time(2026, 12, 18, 15, 30), 2));
}

TEST(BackupFolder, ANewFolderIsMadeBesideExistingOnes)
{
    testsupport::TempFolder destination{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    SYSTEMTIME time = Time(2026, 12, 18, 15, 30);
    // A file that has the first name takes that name too.
    testsupport::WriteFileBytes(destination.Sub(L"Tessmoor Backup 2026-12-18 1530 (2)"), "not a folder");
    std::wstring first, second;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateBackupFolder(destination.Path(), time, first));
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateBackupFolder(destination.Path(), time, second));
    EXPECT_EQ(destination.Sub(L"Tessmoor Backup 2026-12-18 1530"), first);
    EXPECT_EQ(destination.Sub(L"Tessmoor Backup 2026-12-18 1530 (3)"), second);
    EXPECT_EQ("not a folder", testsupport::ReadFileBytes(destination.Sub(L"Tessmoor Backup 2026-12-18 1530 (2)")));

    std::wstring none;
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), CreateBackupFolder(destination.Sub(L"missing"), time, none));
}

TEST(BackupFolder, SourceFolderNameIsTheLeafOrTheDrive)
{
    EXPECT_EQ(L"Bob", SourceFolderName(L"C:\\Users\\Bob"));
    EXPECT_EQ(L"Bob", SourceFolderName(L"\\\\?\\C:\\Users\\Bob\\"));
    EXPECT_EQ(L"Drive C", SourceFolderName(L"C:\\"));
    EXPECT_EQ(L"Drive D", SourceFolderName(L"\\\\?\\D:\\"));
    // A whole drive's folder is named in the tool's language.
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    const struct
    {
        const wchar_t* tag;
        std::wstring name;
    } cases[] = {{L"de", L"Laufwerk C"}, {L"ja", L"ドライブ C"}, {L"ar", L"محرك الأقراص C"}};
    for (const auto& c : cases)
    {
        TessmoorHost host = {};
        host.cbSize = sizeof(host);
        host.language = c.tag;
        SetToolLanguage(&host);
        EXPECT_EQ(c.name, SourceFolderName(L"C:\\")) << testsupport::Utf8(c.tag);
    }
}

TEST(LongPath, ExtendedFormAndBack)
{
    const struct
    {
        const wchar_t* typed;
        const wchar_t* extended;
        const wchar_t* display;
    } cases[] = {
        {L"C:\\Users\\..\\Data\\", L"\\\\?\\C:\\Data", L"C:\\Data"},
        {L"C:/Users/Bob", L"\\\\?\\C:\\Users\\Bob", L"C:\\Users\\Bob"},
        {L"C:\\", L"\\\\?\\C:\\", L"C:\\"},
        {L"\\\\server\\share\\folder", L"\\\\?\\UNC\\server\\share\\folder", L"\\\\server\\share\\folder"},
        {L"\\\\?\\C:\\Already\\", L"\\\\?\\C:\\Already", L"C:\\Already"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.extended, ToExtendedPath(c.typed)) << c.typed;
        EXPECT_EQ(c.display, ToDisplayPath(ToExtendedPath(c.typed))) << c.typed;
    }
    EXPECT_EQ(L"", ToExtendedPath(L""));
}

TEST(LongPath, InsideIsDecidedByWholeNames)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* folder;
        bool inside;
    } cases[] = {
        {L"C:\\Data\\Backup", L"C:\\data", true}, {L"C:\\Data", L"C:\\Data\\", true},
        {L"C:\\Database", L"C:\\Data", false},    {L"C:\\Anything", L"C:\\", true},
        {L"D:\\Data", L"C:\\Data", false},        {L"\\\\?\\C:\\Data\\x", L"\\\\?\\C:\\Data", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, IsSameOrInside(c.path, c.folder)) << c.path << " in " << c.folder;
}

TEST(Chkdsk, RunsFromTheSystemDirectory)
{
    EXPECT_EQ(L"C:\\Windows\\system32\\chkdsk.exe", ChkdskPath(L"C:\\Windows\\system32"));
    EXPECT_EQ(L"", ChkdskPath(L"")) << "never a bare name that would be searched for";
}

TEST(Chkdsk, CommandLineIsReadOnlyAndTakesOnlyADriveLetter)
{
    const std::wstring program = L"C:\\Windows\\system32\\chkdsk.exe";
    EXPECT_EQ(L"\"C:\\Windows\\system32\\chkdsk.exe\" C:", BuildChkdskCommandLine(program, L"C:"));
    EXPECT_EQ(L"\"C:\\Windows\\system32\\chkdsk.exe\" d:", BuildChkdskCommandLine(program, L"d:"));
    for (const wchar_t* bad : {L"C: /f", L"C", L"1:", L"C:\\", L"", L"CD:", L"C:&del"})
        EXPECT_EQ(L"", BuildChkdskCommandLine(program, bad)) << bad;
}

TEST(ConsoleOutputText, CarriageReturnsStartTheLineOver)
{
    const struct
    {
        std::vector<std::string> pieces;
        const wchar_t* text;
    } cases[] = {
        {{"first\r\nsecond"}, L"first\r\nsecond"},
        {{"a\nb\n"}, L"a\r\nb\r\n"},
        {{"Stage 1\r\n10 percent complete.\r", "55 percent complete.\r", "Done.\r\n"}, L"Stage 1\r\nDone.\r\n"},
        {{"40 percent\r"}, L"40 percent"},
        {{"spl", "it\r", "\n", "next"}, L"split\r\nnext"},
        {{"\r\n\r\n"}, L"\r\n\r\n"},
    };
    for (const auto& c : cases)
    {
        ConsoleOutputText output;
        for (const std::string& piece : c.pieces)
            output.Append(piece);
        EXPECT_EQ(c.text, output.Text()) << c.pieces.front().c_str();
    }
}

namespace
{
std::wstring SystemProgram(const wchar_t* name)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\" + name;
}

struct Captured
{
    std::string output;
    DWORD exitCode = 0xFFFFFFFF;
    int exits = 0;
};

DWORD RunAndWait(ConsoleProcess& process, const std::wstring& commandLine, Captured& captured)
{
    DWORD error = process.Start(
        SystemProgram(L"cmd.exe"), commandLine, std::wstring(),
        [&captured](const std::string& bytes) { captured.output += bytes; },
        [&captured](DWORD code) {
            captured.exitCode = code;
            ++captured.exits;
        });
    process.Wait();
    return error;
}
} // namespace

TEST(ConsoleProcess, CapturesOutputErrorsAndExitCode)
{
    ConsoleProcess process;
    Captured captured;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              RunAndWait(process, L"cmd.exe /c echo first& echo second 1>&2& exit 3", captured));
    EXPECT_NE(std::string::npos, captured.output.find("first")) << captured.output;
    EXPECT_NE(std::string::npos, captured.output.find("second")) << captured.output;
    EXPECT_EQ(3u, captured.exitCode);
    EXPECT_EQ(1, captured.exits);
}

TEST(ConsoleProcess, AMissingProgramIsReportedAndNothingRuns)
{
    ConsoleProcess process;
    int calls = 0;
    DWORD error = process.Start(
        SystemProgram(L"no-such-program.exe"), L"x", std::wstring(), [&calls](const std::string&) { ++calls; },
        [&calls](DWORD) { ++calls; });
    process.Wait();
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
    EXPECT_EQ(0, calls);
}

TEST(ConsoleProcess, StopEndsALongRun)
{
    ConsoleProcess process;
    DWORD exitCode = 0;
    HANDLE exited = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              process.Start(
                  SystemProgram(L"cmd.exe"), L"cmd.exe /c for /l %i in (1,1,100000000) do @rem", std::wstring(),
                  [](const std::string&) {},
                  [&exitCode, exited](DWORD code) {
                      exitCode = code;
                      SetEvent(exited);
                  }));
    process.Stop();
    process.Wait();
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED), exitCode);
    CloseHandle(exited);
}

// In Arabic a path, drive letter or number put into a sentence the user reads
// is kept left to right by marks on both sides; what is stored (a command
// line, a folder name, the texts that go into files) never has them, and the
// left-to-right languages see exactly the strings of their tables.
TEST(ToolText, ShownSentencesKeepTheirValuesLeftToRightInArabicOnly)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    const std::wstring chkdsk = L"C:\\Windows\\System32\\chkdsk.exe";
    const struct
    {
        const char* what;
        std::function<std::wstring()> text;
        std::vector<std::wstring> shownValues; // each kept left to right in Arabic; none for a stored text
        std::wstring english;
    } cases[] = {
        {"a checked volume",
         [] { return DescribeChkdskExit(0, L"D:", false); },
         {L"D:"},
         L"Check Disk found no problems on D:."},
        {"an exit code and a volume",
         [] { return DescribeChkdskExit(7, L"E:", false); },
         {L"7", L"E:"},
         L"Check Disk ended with exit code 7 on E:."},
        {"chkdsk's command line",
         [&] { return BuildChkdskCommandLine(chkdsk, L"D:"); },
         {},
         L"\"C:\\Windows\\System32\\chkdsk.exe\" D:"},
        {"a whole drive's backup folder", [] { return SourceFolderName(L"C:\\"); }, {}, L"Drive C"},
        {"a size, as it goes into reports", [] { return FormatByteSize(1536); }, {}, L"1.5 KB"},
        {"an error text, as it goes into reports", [] { return SystemErrorText(ERROR_INVALID_FUNCTION); }, {}, L""},
    };
    for (const wchar_t* tag : {L"en", L"de", L"ar"})
    {
        TessmoorHost host = {};
        host.cbSize = sizeof(host);
        host.language = tag;
        SetToolLanguage(&host);
        const bool arabic = lstrcmpW(tag, L"ar") == 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " in " << testsupport::Utf8(tag));
            const std::wstring text = c.text();
            if (lstrcmpW(tag, L"en") == 0 && !c.english.empty())
            {
                EXPECT_EQ(c.english, text);
            }
            for (const std::wstring& value : c.shownValues)
                EXPECT_EQ(arabic, text.find(L"\u200E" + value + L"\u200E") != std::wstring::npos)
                    << testsupport::Utf8(text);
            const size_t marks = static_cast<size_t>(std::count(text.begin(), text.end(), L'\u200E'));
            EXPECT_EQ(arabic ? 2 * c.shownValues.size() : 0u, marks) << testsupport::Utf8(text);
        }
    }
}

// Each line of a shown value is kept left to right on its own (a list of
// files in a confirmation, a console program's lines in a report); a line
// with Arabic letters is left to its own words.
TEST(ToolText, EachLineOfAShownValueWithoutArabicLettersIsKeptLeftToRight)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    TessmoorHost host = {};
    host.cbSize = sizeof(host);
    host.language = L"ar";
    SetToolLanguage(&host);
    const struct
    {
        std::wstring value;
        std::wstring kept;
    } cases[] = {
        {L"D:\\", L"\u200ED:\\\u200E"},
        {L"a.inf\n    b.inf", L"\u200Ea.inf\u200E\n\u200E    b.inf\u200E"},
        {L"Boot files successfully created.\r\n", L"\u200EBoot files successfully created.\u200E\r\n"},
        {L"\u0645\u0644\u0641 C:\\", L"\u0645\u0644\u0641 C:\\"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, LeftToRightValue(c.value)) << testsupport::Utf8(c.value);
}
