// The backup copy engine: a tree with deep and non-ASCII names, a locked
// file, cancellation at several points, and refusals before anything starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "plugins/backup-files/BackupJob.h"
#include "plugins/backup-files/CopyChecksum.h"
#include "plugins/backup-files/Destination.h"
#include "plugins/backup-files/ReparseLink.h"
#include "plugins/backup-files/Sha256.h"
#include "plugins/backup-files/UserProfiles.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"
#include "tests/plugins/FolderTree.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using plugintest::ReadTree;

namespace
{
SYSTEMTIME StartTime()
{
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 18;
    time.wHour = 15;
    time.wMinute = 30;
    return time;
}

const wchar_t kBackupName[] = L"Tessmoor Backup 2026-12-18 1530";

// Test folders are in extended-length form; the tool reports paths as users write them.
std::wstring AsUserWritesIt(const std::wstring& path)
{
    return path.substr(4);
}

bool HasBackupFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW data = {};
    HANDLE find = FindFirstFileW((folder + L"\\Tessmoor Backup*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

class BackupJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source = m_root.Sub(L"Source");
        m_destination = m_root.Sub(L"Destination");
        testsupport::MakeFolders(m_destination);
        // A path well beyond MAX_PATH.
        std::wstring deep = m_source;
        for (int i = 0; i < 12; ++i)
            deep += L"\\a folder with quite a long name " + std::to_wstring(i);
        m_deepFile = deep + L"\\deep file.txt";
        ASSERT_GT(m_deepFile.size(), 300u);
        testsupport::WriteFileBytes(m_source + L"\\readme.txt", "hello");
        testsupport::WriteFileBytes(m_source + L"\\Фотографии\\été 2026 ✓.jpg", std::string(5000, 'x'));
        testsupport::WriteFileBytes(m_deepFile, "deep contents");
        // Bigger than one chunk of the copy, with a pattern that shows misplaced bytes.
        std::string big(3 * 1024 * 1024 + 17, '\0');
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 7 + i / 4096);
        testsupport::WriteFileBytes(m_source + L"\\big.bin", big);
        testsupport::WriteFileBytes(m_source + L"\\empty.txt", "");
        testsupport::MakeFolders(m_source + L"\\empty folder");
        testsupport::WriteFileBytes(m_source + L"\\read only.txt", "keep me");
        SetFileAttributesW((m_source + L"\\read only.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    }

    // The copy inside the dated folder.
    std::wstring CopyRoot() const { return m_destination + L"\\" + kBackupName + L"\\Source"; }

    static bool HasPartialFiles(const std::map<std::wstring, std::string>& tree)
    {
        for (const auto& entry : tree)
        {
            if (entry.first.find(L".partial") != std::wstring::npos)
                return true;
        }
        return false;
    }

    testsupport::TempFolder m_root{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    std::wstring m_source;
    std::wstring m_destination;
    std::wstring m_deepFile;
};
} // namespace

TEST_F(BackupJobTest, CopiesTheWholeTreeIntoTheDatedFolder)
{
    BackupJob job(m_source, m_destination, StartTime());
    int notices = 0;
    BackupResult result = job.Run([&notices] { ++notices; });

    EXPECT_EQ(L"", result.startError);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.failures.empty()) << (result.failures.empty() ? "" : "first failure: ")
                                         << (result.failures.empty() ? L"" : result.failures[0].reason);
    EXPECT_EQ(6u, result.copiedFiles);
    EXPECT_EQ(AsUserWritesIt(m_destination + L"\\" + kBackupName), result.backupFolder);
    auto original = ReadTree(m_source);
    auto copy = ReadTree(CopyRoot());
    EXPECT_EQ(original, copy);
    EXPECT_EQ("deep contents", testsupport::ReadFileBytes(CopyRoot() + m_deepFile.substr(m_source.size())));
    EXPECT_TRUE(GetFileAttributesW((CopyRoot() + L"\\read only.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

    BackupProgress progress = job.Progress();
    EXPECT_FALSE(progress.listing);
    EXPECT_EQ(6u, progress.totalFiles);
    EXPECT_EQ(progress.totalFiles, progress.doneFiles);
    EXPECT_EQ(progress.totalBytes, progress.doneBytes);
    EXPECT_EQ(result.copiedBytes, progress.totalBytes);
    EXPECT_GT(notices, 6);

    std::wstring summary = DescribeBackupResult(result);
    EXPECT_NE(std::wstring::npos, summary.find(L"6 files")) << summary;
    EXPECT_NE(std::wstring::npos, summary.find(result.backupFolder)) << summary;
}

TEST_F(BackupJobTest, ASecondBackupGoesIntoItsOwnFolder)
{
    BackupJob first(m_source, m_destination, StartTime());
    ASSERT_EQ(L"", first.Run([] {}).startError);
    testsupport::WriteFileBytes(m_source + L"\\readme.txt", "changed");
    BackupJob second(m_source, m_destination, StartTime());
    BackupResult result = second.Run([] {});
    EXPECT_NE(std::wstring::npos, result.backupFolder.find(std::wstring(kBackupName) + L" (2)")) << result.backupFolder;
    EXPECT_EQ("hello", testsupport::ReadFileBytes(CopyRoot() + L"\\readme.txt"));
    EXPECT_EQ("changed", testsupport::ReadFileBytes(m_destination + L"\\" + kBackupName + L" (2)\\Source\\readme.txt"));
}

TEST_F(BackupJobTest, ALockedFileIsListedWithTheReasonAndTheRestIsCopied)
{
    std::wstring locked = m_source + L"\\locked.db";
    testsupport::WriteFileBytes(locked, "in use");
    HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    BackupJob job(m_source, m_destination, StartTime());
    BackupResult result = job.Run([] {});
    CloseHandle(hold);

    ASSERT_EQ(1u, result.failures.size());
    EXPECT_EQ(AsUserWritesIt(locked), result.failures[0].path);
    EXPECT_NE(std::wstring::npos, result.failures[0].reason.find(L"(error 32)")) << result.failures[0].reason;
    EXPECT_EQ(6u, result.copiedFiles);
    auto copy = ReadTree(CopyRoot());
    EXPECT_EQ(0u, copy.count(L"locked.db"));
    EXPECT_FALSE(HasPartialFiles(copy));
    auto original = ReadTree(m_source);
    original.erase(L"locked.db");
    EXPECT_EQ(original, copy);
    std::wstring summary = DescribeBackupResult(result);
    EXPECT_NE(std::wstring::npos, summary.find(L"1 item was not copied")) << summary;
    EXPECT_NE(std::wstring::npos, summary.find(result.failures[0].path + L"\n    " + result.failures[0].reason))
        << summary;
}

TEST_F(BackupJobTest, CancelKeepsWhatWasCopiedAndLeavesNoPartialFile)
{
    // Cancelled at different points: after the first file, and in the middle
    // of the file that takes several chunks.
    for (bool insideBigFile : {false, true})
    {
        SCOPED_TRACE(insideBigFile ? "inside big.bin" : "after one file");
        testsupport::TempFolder destination{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
        BackupJob job(m_source, destination.Path(), StartTime());
        bool cancelled = false;
        ULONGLONG bigFileStart = ~0ull;
        BackupResult result = job.Run([&] {
            BackupProgress progress = job.Progress();
            bool inBigFile = progress.currentFile.find(L"big.bin") != std::wstring::npos;
            if (inBigFile && bigFileStart == ~0ull)
                bigFileStart = progress.doneBytes;
            bool now = insideBigFile ? inBigFile && progress.doneBytes > bigFileStart : progress.doneFiles == 1;
            if (!cancelled && now)
            {
                cancelled = true;
                job.Cancel();
            }
        });
        ASSERT_TRUE(cancelled);
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.failures.empty());
        EXPECT_LT(result.copiedFiles, 6u);
        auto copy = ReadTree(destination.Path() + L"\\" + kBackupName + L"\\Source");
        EXPECT_FALSE(HasPartialFiles(copy));
        auto original = ReadTree(m_source);
        size_t files = 0;
        for (const auto& entry : copy)
        {
            // Everything in the backup is complete.
            EXPECT_EQ(original[entry.first].size(), entry.second.size()) << entry.first;
            EXPECT_TRUE(original[entry.first] == entry.second) << entry.first;
            if (entry.second != "<folder>")
                ++files;
        }
        EXPECT_EQ(result.copiedFiles, files);
        if (insideBigFile)
        {
            EXPECT_EQ(0u, copy.count(L"big.bin"));
        }
        EXPECT_NE(std::wstring::npos, DescribeBackupResult(result).find(L"cancelled"));
    }
}

TEST_F(BackupJobTest, RefusesBeforeCopyingWhenThePathsCannotWork)
{
    const struct
    {
        const char* name;
        std::wstring source;
        std::wstring destination;
        const wchar_t* expected;
    } cases[] = {
        {"missing source", m_root.Sub(L"Nowhere"), m_destination, L"Nowhere, does not exist"},
        {"missing destination", m_source, m_root.Sub(L"No drive"), L"No drive, does not exist"},
        {"destination inside the source", m_source, m_source + L"\\Фотографии", L"lies inside the folder"},
        {"destination is the source", m_source, m_source, L"lies inside the folder"},
        // Relative paths would resolve against the shell's current folder.
        {"relative destination", m_source, L"Destination", L"Destination is not a full path"},
        {"destination relative to a drive", m_source, L"C:Destination", L"C:Destination is not a full path"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BackupJob job(c.source, c.destination, StartTime());
        BackupResult result = job.Run([] {});
        EXPECT_NE(std::wstring::npos, result.startError.find(c.expected)) << result.startError;
        EXPECT_EQ(0u, result.copiedFiles);
        EXPECT_FALSE(HasBackupFolder(c.destination));
    }
}

namespace
{
// Flips one byte of a file in place, as a medium that does not keep what was
// written to it.
void FlipByte(const std::wstring& path, LONGLONG offset)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << testsupport::Utf8(path);
    LARGE_INTEGER at = {};
    at.QuadPart = offset;
    char byte = 0;
    DWORD done = 0;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    ReadFile(file, &byte, 1, &done, nullptr);
    byte = static_cast<char>(byte ^ 0x5a);
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    WriteFile(file, &byte, 1, &done, nullptr);
    CloseHandle(file);
}

const BackupFailure* FindItem(const std::vector<BackupFailure>& items, const std::wstring& endOfPath)
{
    for (const BackupFailure& item : items)
    {
        if (item.path.size() >= endOfPath.size() &&
            item.path.compare(item.path.size() - endOfPath.size(), endOfPath.size(), endOfPath) == 0)
            return &item;
    }
    return nullptr;
}
} // namespace

TEST_F(BackupJobTest, TheCheckReadsTheCopyFromTheMediumAndCatchesOneThatDiffers)
{
    // Copies of big.bin (several chunks) and readme.txt (one small file of a
    // batch) lose a byte on the medium after they were written and flushed.
    BackupJob job(m_source, m_destination, StartTime());
    std::vector<std::wstring> flushed;
    BackupSeams seams;
    seams.afterFlush = [&flushed](const std::wstring& copy) {
        flushed.push_back(copy);
        if (copy.find(L"big.bin") != std::wstring::npos)
            FlipByte(copy, 2 * 1024 * 1024 + 5);
        if (copy.find(L"readme.txt") != std::wstring::npos)
            FlipByte(copy, 1);
    };
    job.SetSeamsForTesting(seams);
    BackupResult result = job.Run([] {});

    EXPECT_EQ(6u, flushed.size()) << "every file is read back after its flush, whatever its size";
    ASSERT_EQ(2u, result.failures.size());
    for (const wchar_t* name : {L"\\big.bin", L"\\readme.txt"})
    {
        const BackupFailure* failure = FindItem(result.failures, name);
        ASSERT_NE(nullptr, failure) << testsupport::Utf8(name);
        EXPECT_NE(std::wstring::npos, failure->reason.find(L"does not match")) << testsupport::Utf8(failure->reason);
    }
    EXPECT_EQ(4u, result.copiedFiles);
    auto copy = ReadTree(CopyRoot());
    EXPECT_EQ(0u, copy.count(L"big.bin"));
    EXPECT_EQ(0u, copy.count(L"readme.txt"));
    EXPECT_FALSE(HasPartialFiles(copy));
    std::wstring summary = DescribeBackupResult(result);
    EXPECT_EQ(std::wstring::npos, summary.find(L"Every file was copied")) << testsupport::Utf8(summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"2 items were not copied")) << testsupport::Utf8(summary);
}

TEST_F(BackupJobTest, LargeFilesCopiedSideBySideAreCheckedFromTheMediumAndListedWithTheirHash)
{
    // Two files big enough to be copied and checked on lanes of their own,
    // at the same time; one loses a byte on the medium after its flush.
    std::string large(65 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 13 + i / 65536);
    testsupport::WriteFileBytes(m_source + L"\\large one.bin", large);
    large[1000] ^= 1;
    testsupport::WriteFileBytes(m_source + L"\\large two.bin", large);
    BackupJob job(m_source, m_destination, StartTime());
    BackupSeams seams;
    seams.afterFlush = [](const std::wstring& copy) {
        if (copy.find(L"large two.bin") != std::wstring::npos)
            FlipByte(copy, 40 * 1024 * 1024 + 3);
    };
    job.SetSeamsForTesting(seams);
    BackupResult result = job.Run([] {});

    ASSERT_EQ(1u, result.failures.size());
    ASSERT_NE(nullptr, FindItem(result.failures, L"\\large two.bin"));
    EXPECT_NE(std::wstring::npos, result.failures[0].reason.find(L"does not match"));
    EXPECT_EQ(7u, result.copiedFiles);
    auto copy = ReadTree(CopyRoot());
    EXPECT_EQ(0u, copy.count(L"large two.bin"));
    EXPECT_FALSE(HasPartialFiles(copy));
    EXPECT_TRUE(testsupport::ReadFileBytes(m_source + L"\\large one.bin") ==
                testsupport::ReadFileBytes(CopyRoot() + L"\\large one.bin"));
    // The list holds the hash of the bytes copied, computed here apart.
    Sha256 hash(Sha256::Engine::Portable);
    std::string original = testsupport::ReadFileBytes(m_source + L"\\large one.bin");
    hash.Add(original.data(), original.size());
    std::string list = testsupport::ReadFileBytes(m_destination + L"\\" + kBackupName + L"\\SHA256SUMS");
    EXPECT_NE(std::string::npos, list.find(hash.Finish() + "  Source/large one.bin\n")) << list;
    EXPECT_EQ(std::string::npos, list.find("large two.bin")) << list;
}

TEST_F(BackupJobTest, AFileThatChangesWhileCopiedIsNeverReportedChecked)
{
    // A program writes into big.bin once its copy has begun.
    BackupJob job(m_source, m_destination, StartTime());
    bool changed = false;
    ULONGLONG bigFileStart = ~0ull;
    BackupResult result = job.Run([&] {
        BackupProgress progress = job.Progress();
        if (progress.currentFile.find(L"big.bin") == std::wstring::npos || changed)
            return;
        if (bigFileStart == ~0ull)
            bigFileStart = progress.doneBytes;
        else if (progress.doneBytes > bigFileStart)
        {
            changed = true;
            FlipByte(m_source + L"\\big.bin", 1000);
            HANDLE file = CreateFileW((m_source + L"\\big.bin").c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            FILETIME later = {0x12345678, 0x01d00000};
            SetFileTime(file, nullptr, nullptr, &later);
            CloseHandle(file);
        }
    });
    ASSERT_TRUE(changed);

    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(5u, result.copiedFiles) << "big.bin is not counted as checked";
    ASSERT_EQ(1u, result.unchecked.size());
    EXPECT_EQ(AsUserWritesIt(m_source + L"\\big.bin"), result.unchecked[0].path);
    EXPECT_NE(std::wstring::npos, result.unchecked[0].reason.find(L"changed while it was copied"))
        << testsupport::Utf8(result.unchecked[0].reason);
    std::wstring summary = DescribeBackupResult(result);
    EXPECT_EQ(std::wstring::npos, summary.find(L"Every file was copied")) << testsupport::Utf8(summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"1 file is in the backup but differs")) << testsupport::Utf8(summary);
}

TEST_F(BackupJobTest, AnUnreadableRangeIsLeftOutAndTheRestOfTheFileIsCopied)
{
    const ULONGLONG badSector = 1536 * 1024; // in the middle of big.bin's second chunk
    const struct
    {
        const char* name;
        int failingReads; // reads of the bad sector that fail before it reads (-1: never reads)
        bool lost;
    } cases[] = {
        {"a sector that never reads", -1, true},
        {"a sector that reads on the third try", 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder destination{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
        BackupJob job(m_source, destination.Path(), StartTime());
        BackupSeams seams;
        int failures = 0;
        seams.readFailure = [&](ULONGLONG offset, DWORD size) -> DWORD {
            bool covers = offset <= badSector && badSector < offset + size;
            if (!covers || (c.failingReads >= 0 && failures >= c.failingReads))
                return ERROR_SUCCESS;
            ++failures;
            return ERROR_CRC;
        };
        // Only big.bin sits on the failing sector.
        BackupSeams bigFileOnly;
        bigFileOnly.readFailure = [&](ULONGLONG offset, DWORD size) -> DWORD {
            return job.Progress().currentFile.find(L"big.bin") == std::wstring::npos ? ERROR_SUCCESS
                                                                                     : seams.readFailure(offset, size);
        };
        job.SetSeamsForTesting(bigFileOnly);
        BackupResult result = job.Run([] {});

        EXPECT_TRUE(result.failures.empty());
        std::string original = testsupport::ReadFileBytes(m_source + L"\\big.bin");
        std::string copied =
            testsupport::ReadFileBytes(destination.Path() + L"\\" + kBackupName + L"\\Source\\big.bin");
        ASSERT_EQ(original.size(), copied.size());
        if (c.lost)
        {
            ASSERT_EQ(1u, result.unchecked.size());
            EXPECT_NE(std::wstring::npos, result.unchecked[0].reason.find(L"(bytes 1,572,864-1,576,959)"))
                << testsupport::Utf8(result.unchecked[0].reason);
            EXPECT_EQ(std::string(4096, '\0'), copied.substr(badSector, 4096));
            copied.replace(badSector, 4096, original.substr(badSector, 4096));
            EXPECT_TRUE(original == copied) << "everything but the lost sector is copied";
            EXPECT_EQ(5u, result.copiedFiles);
        }
        else
        {
            EXPECT_TRUE(result.unchecked.empty());
            EXPECT_TRUE(original == copied);
            EXPECT_EQ(6u, result.copiedFiles);
        }
    }
}

TEST_F(BackupJobTest, ASourceDriveThatGoesAwayStopsTheBackupAndSaysSo)
{
    // The folder vanishes after the first file, as an unplugged disk does.
    BackupJob job(m_source, m_destination, StartTime());
    bool gone = false;
    std::wstring moved = m_root.Sub(L"Moved away");
    BackupResult result = job.Run([&] {
        if (!gone && job.Progress().doneFiles == 1)
            gone = MoveFileW(m_source.c_str(), moved.c_str()) != FALSE;
    });
    ASSERT_TRUE(gone);

    EXPECT_NE(std::wstring::npos, result.stopReason.find(L"is no longer there"))
        << testsupport::Utf8(result.stopReason);
    EXPECT_NE(std::wstring::npos, result.stopReason.find(AsUserWritesIt(m_source)));
    EXPECT_TRUE(result.failures.empty()) << "no file is blamed for the missing drive";
    EXPECT_EQ(1u, result.copiedFiles);
    std::wstring summary = DescribeBackupResult(result);
    EXPECT_EQ(0u, summary.find(result.stopReason)) << testsupport::Utf8(summary);
    EXPECT_NE(std::wstring::npos, summary.find(L"1 file (")) << testsupport::Utf8(summary);
}

TEST_F(BackupJobTest, TheChecksumListAndTheReportLieBesideTheCopy)
{
    testsupport::WriteFileBytes(m_source + L"\\locked.db", "in use");
    HANDLE hold = CreateFileW((m_source + L"\\locked.db").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    BackupJob job(m_source, m_destination, StartTime());
    BackupResult result = job.Run([] {});
    CloseHandle(hold);

    std::wstring backup = m_destination + L"\\" + kBackupName;
    std::string list = testsupport::ReadFileBytes(backup + L"\\SHA256SUMS");
    // sha256sum's own format: the hash, two spaces, the path with forward slashes.
    EXPECT_NE(std::string::npos,
              list.find("2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824  Source/readme.txt\n"))
        << list;
    EXPECT_NE(std::string::npos, list.find("  Source/Фотографии/été 2026 ✓.jpg\n")) << list;
    EXPECT_NE(std::string::npos,
              list.find("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  Source/empty.txt\n"))
        << list;
    EXPECT_EQ(std::string::npos, list.find("locked.db"));
    EXPECT_EQ(6, std::count(list.begin(), list.end(), '\n')) << list;

    std::string report = testsupport::ReadFileBytes(backup + L"\\Backup report.txt");
    EXPECT_EQ(0u, report.find("\xEF\xBB\xBF")) << "UTF-8, marked as such";
    EXPECT_NE(std::string::npos, report.find("The backup is finished.\r\n6 files")) << report;
    EXPECT_NE(std::string::npos, report.find("locked.db\r\n    ")) << report;
}

// In Arabic the result the window shows keeps the backup folder and each
// listed path left to right; the report and the checksum list beside the copy
// hold the paths exactly, with no marks, and in English both texts are one.
TEST_F(BackupJobTest, InArabicOnlyTheShownResultMarksItsPathsAndTheFilesHaveNone)
{
    struct EnglishAfterwards
    {
        ~EnglishAfterwards() { SetToolLanguage(nullptr); }
    } restore;
    const std::wstring locked = m_source + L"\\locked.db";
    testsupport::WriteFileBytes(locked, "in use");
    for (const wchar_t* tag : {L"ar", L"en"})
    {
        SCOPED_TRACE(testsupport::Utf8(tag));
        TessmoorHost host = {};
        host.cbSize = sizeof(host);
        host.language = tag;
        SetToolLanguage(&host);
        const bool arabic = lstrcmpW(tag, L"ar") == 0;
        testsupport::TempFolder destination{L"tessmoor-rtl", testsupport::TempFolder::Form::ExtendedLength};
        HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        BackupResult result = BackupJob(m_source, destination.Path(), StartTime()).Run([] {});
        CloseHandle(hold);
        ASSERT_EQ(L"", result.startError);
        ASSERT_EQ(1u, result.failures.size());

        const std::wstring shown = DescribeBackupResult(result);
        const std::wstring stored = DescribeBackupResult(result, TextUse::Stored);
        for (const std::wstring& path : {result.backupFolder, result.failures[0].path})
            EXPECT_EQ(arabic, shown.find(L"\u200E" + path + L"\u200E") != std::wstring::npos)
                << testsupport::Utf8(shown);
        EXPECT_EQ(arabic, shown != stored);
        EXPECT_EQ(std::wstring::npos, stored.find(L'\u200E')) << testsupport::Utf8(stored);

        const std::wstring backup = destination.Path() + L"\\" + kBackupName;
        const std::string report = testsupport::ReadFileBytes(backup + L"\\Backup report.txt");
        EXPECT_EQ("\xEF\xBB\xBF" + ToUtf8(WithCrLf(stored)), report);
        const std::string sums = testsupport::ReadFileBytes(backup + L"\\SHA256SUMS");
        EXPECT_NE(std::string::npos, sums.find("  Source/readme.txt\n")) << sums;
        EXPECT_EQ(std::string::npos, sums.find("\xE2\x80\x8E")) << sums;

        // A refusal before the start names the folder, kept left to right too.
        const std::wstring missing = m_root.Sub(L"Not there");
        const BackupResult refused = BackupJob(missing, destination.Path(), StartTime()).Run([] {});
        EXPECT_EQ(arabic,
                  refused.startError.find(L"\u200E" + AsUserWritesIt(missing) + L"\u200E") != std::wstring::npos)
            << testsupport::Utf8(refused.startError);
    }
}

// Leaves a backup for tests/plugins/backup_checksums.py, which checks it with
// Linux's sha256sum; runs only when that script names the folder.
TEST_F(BackupJobTest, LeavesABackupForSha256sum)
{
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"TESSMOOR_BACKUP_FOR_SHA256SUM", folder, MAX_PATH))
        GTEST_SKIP() << "run by backup_checksums.py";
    std::wstring destination = folder;
    BackupJob job(m_source, destination, StartTime());
    BackupResult result = job.Run([] {});
    EXPECT_EQ(L"", result.startError);
    EXPECT_EQ(6u, result.copiedFiles);
}

TEST_F(BackupJobTest, ADestinationInsideTheSourceIsFoundByItsFinalPath)
{
    // The destination written with the source's short (8.3) name: as text it
    // lies elsewhere, on the disk it is inside the source.
    std::wstring source = m_root.Sub(L"Papiere und Fotos");
    testsupport::WriteFileBytes(source + L"\\a.txt", "a");
    testsupport::MakeFolders(source + L"\\USB");
    wchar_t shortName[1024] = {};
    DWORD length = GetShortPathNameW(source.c_str(), shortName, 1024);
    ASSERT_GT(length, 0u);
    std::wstring destination = std::wstring(shortName, length) + L"\\USB";
    ASSERT_EQ(std::wstring::npos, destination.find(L"Papiere und Fotos")) << testsupport::Utf8(destination);

    BackupJob job(source, destination, StartTime());
    BackupResult result = job.Run([] {});
    EXPECT_NE(std::wstring::npos, result.startError.find(L"lies inside the folder"))
        << testsupport::Utf8(result.startError);
    EXPECT_FALSE(HasBackupFolder(source + L"\\USB"));
}

TEST(BackupDestination, FullPathsFileSystemLimitsAndLinks)
{
    const struct
    {
        const wchar_t* path;
        bool full;
    } paths[] = {
        {L"E:\\Backups", true}, {L"e:/", true},           {L"\\\\server\\share", true}, {L"\\\\?\\E:\\x", true},
        {L"Backups", false},    {L"E:Backups", false},    {L"\\Backups", false},        {L"..\\USB", false},
        {L"\\\\", false},       {L"\\\\\\server", false},
    };
    for (const auto& c : paths)
        EXPECT_EQ(c.full, IsFullPath(c.path)) << testsupport::Utf8(c.path);

    const ULONGLONG fourGb = 4ull << 30;
    EXPECT_TRUE(FileSystemHolds(L"FAT32", fourGb - 1));
    EXPECT_FALSE(FileSystemHolds(L"FAT32", fourGb));
    EXPECT_FALSE(FileSystemHolds(L"FAT", fourGb + 1));
    EXPECT_TRUE(FileSystemHolds(L"exFAT", fourGb * 4));
    EXPECT_TRUE(FileSystemHolds(L"NTFS", fourGb * 4));
}

TEST(BackupLinks, AJunctionBackIntoTheSourceIsNamedWithItsTarget)
{
    // The data that FSCTL_GET_REPARSE_POINT gives for a junction
    // (IO_REPARSE_TAG_MOUNT_POINT) and for a symbolic link, as documented:
    // tag, length, substitute and print name offsets and lengths, the link's
    // flags (symbolic links only), then the names.
    auto reparseData = [](DWORD tag, const std::wstring& substitute, const std::wstring& print) {
        std::vector<BYTE> data(20);
        auto put16 = [&data](size_t at, size_t value) {
            data[at] = static_cast<BYTE>(value);
            data[at + 1] = static_cast<BYTE>(value >> 8);
        };
        memcpy(data.data(), &tag, 4);
        size_t header = tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
        data.resize(header);
        put16(8, 0);
        put16(10, substitute.size() * 2);
        put16(12, substitute.size() * 2 + 2);
        put16(14, print.size() * 2);
        for (const std::wstring* name : {&substitute, &print})
        {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(name->c_str());
            data.insert(data.end(), bytes, bytes + (name->size() + 1) * 2);
        }
        put16(4, data.size() - 8);
        return data;
    };
    auto junction = reparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\C:\\Users\\Anna", L"C:\\Users\\Anna");
    EXPECT_EQ(L"C:\\Users\\Anna", LinkTargetFromReparseData(junction.data(), junction.size()));
    auto unnamed = reparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\C:\\Users\\Anna", L"");
    EXPECT_EQ(L"C:\\Users\\Anna", LinkTargetFromReparseData(unnamed.data(), unnamed.size()));
    auto symlink = reparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\D:\\Data", L"D:\\Data");
    EXPECT_EQ(L"D:\\Data", LinkTargetFromReparseData(symlink.data(), symlink.size()));
    auto cloud = reparseData(0x9000001A, L"x", L"y");
    EXPECT_EQ(L"", LinkTargetFromReparseData(cloud.data(), cloud.size())) << "a cloud file is data, not a link";
    EXPECT_EQ(L"", LinkTargetFromReparseData(junction.data(), 18)) << "names past the end are not read";
    EXPECT_TRUE(IsLinkTag(IO_REPARSE_TAG_SYMLINK));
    EXPECT_FALSE(IsLinkTag(IO_REPARSE_TAG_DEDUP));
}

TEST(BackupChecksums, BothEnginesGiveTheStandardDigests)
{
    // The test vectors of FIPS 180-2, and the same bytes fed in uneven pieces.
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    std::vector<Sha256::Engine> engines = {Sha256::Engine::Portable};
    if (Sha256::HasShaExtensions())
        engines.push_back(Sha256::Engine::Best);
    for (Sha256::Engine engine : engines)
    {
        SCOPED_TRACE(engine == Sha256::Engine::Portable ? "portable" : "SHA extensions");
        Sha256 hash(engine);
        for (const auto& c : cases)
        {
            hash.Add(c.message.data(), c.message.size());
            EXPECT_EQ(c.digest, hash.Finish()) << c.message.substr(0, 60);
            for (size_t at = 0, piece = 1; at < c.message.size(); at += piece, piece = piece * 3 % 1000 + 1)
                hash.Add(c.message.data() + at, std::min(piece, c.message.size() - at));
            EXPECT_EQ(c.digest, hash.Finish()) << "in pieces: " << c.message.substr(0, 60);
        }
    }
}

TEST(BackupChecksums, TheCopyChecksumIsTheSameOnEveryProcessor)
{
    EXPECT_EQ(0xE3069283u, CopyChecksum::Crc32c("123456789", 9)) << "CRC-32C's check value";
    std::string bytes(100003, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    CopyChecksum portable(CopyChecksum::Engine::Portable);
    CopyChecksum best;
    for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(4096), bytes.size()})
    {
        portable.Add(bytes.data(), length);
        uint64_t expected = portable.Finish();
        for (size_t at = 0, piece = 1; at < length; at += piece, piece = piece * 5 % 777 + 1)
            best.Add(bytes.data() + at, std::min(piece, length - at));
        EXPECT_EQ(expected, best.Finish()) << length << " bytes, in pieces";
    }
    // One flipped bit anywhere changes it.
    portable.Add(bytes.data(), bytes.size());
    uint64_t whole = portable.Finish();
    bytes[77777] ^= 4;
    portable.Add(bytes.data(), bytes.size());
    EXPECT_NE(whole, portable.Finish());
}

// Run by tests/plugins/backup_small_drive.py, which mounts a 1 MB drive and
// names it; skipped otherwise.
TEST_F(BackupJobTest, ADestinationWithoutRoomIsRefused)
{
    wchar_t drive[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"TESSMOOR_BACKUP_SMALL_DRIVE", drive, MAX_PATH))
        GTEST_SKIP() << "run by backup_small_drive.py";
    // The tree of the fixture holds more than 3 MB.
    BackupJob job(m_source, drive, StartTime());
    BackupResult result = job.Run([] {});
    EXPECT_NE(std::wstring::npos, result.startError.find(L"free, but the backup needs about"))
        << testsupport::Utf8(result.startError);
    EXPECT_NE(std::wstring::npos, result.startError.find(drive)) << testsupport::Utf8(result.startError);
    EXPECT_EQ(0u, result.copiedFiles);
    EXPECT_FALSE(HasBackupFolder(drive));
}

TEST(BackupProgressText, TellsTheSpeedAndTheTimeLeftOnceItCan)
{
    BackupProgress progress;
    progress.listing = false;
    progress.totalFiles = 10;
    progress.doneFiles = 4;
    progress.totalBytes = 300ull << 20;
    progress.doneBytes = 100ull << 20;
    const struct
    {
        ULONGLONG elapsedMs;
        const wchar_t* expected;
    } cases[] = {
        {0, L"Copied 4 of 10 files, 100.0 MB of 300.0 MB"},
        {500, L"Copied 4 of 10 files, 100.0 MB of 300.0 MB"}, // too early to tell a speed
        {10000, L"Copied 4 of 10 files, 100.0 MB of 300.0 MB\n10.0 MB per second, about 0:20 left"},
        {4000000, L"Copied 4 of 10 files, 100.0 MB of 300.0 MB\n25.6 KB per second, about 2:13:21 left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DescribeBackupProgress(progress, c.elapsedMs)) << c.elapsedMs << " ms";
}

TEST(BackupUserProfiles, TheProfilesOfEveryWindowsInstallationAreOffered)
{
    // Two drives: one with a Windows installation and its profiles, one
    // with a Users folder but no Windows.
    testsupport::TempFolder installed{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    testsupport::TempFolder dataDrive{L"tessmoor-test", testsupport::TempFolder::Form::ExtendedLength};
    testsupport::WriteFileBytes(installed.Path() + L"\\Windows\\System32\\config\\SYSTEM", "regf");
    for (const wchar_t* name : {L"Zoë", L"Anna", L"Public", L"Default", L"default user"})
        testsupport::MakeFolders(installed.Path() + L"\\Users\\" + name);
    testsupport::WriteFileBytes(installed.Path() + L"\\Users\\desktop.ini", "[.ShellClassInfo]");
    testsupport::MakeFolders(dataDrive.Path() + L"\\Users\\Bob");

    const std::vector<std::wstring> expected = {installed.Path() + L"\\Users\\Anna",
                                                installed.Path() + L"\\Users\\Zoë"};
    EXPECT_EQ(expected, FindUserProfiles({dataDrive.Path(), installed.Path()}));
    EXPECT_TRUE(FindUserProfiles({dataDrive.Path()}).empty());
}
