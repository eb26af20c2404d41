// The backup copy engine: a tree with deep and non-ASCII names, a locked
// file, cancellation at several points, and refusals before anything starts.
#include <gtest/gtest.h>

#include <windows.h>

#include "plugins/backup-files/BackupJob.h"
#include "tests/plugins/FolderTree.h"
#include "tests/support/TempFolder.h"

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
