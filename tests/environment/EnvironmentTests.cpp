// The Wine environment the suite runs in: a failure here names the cause that
// would otherwise show as unrelated failures in other test programs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace
{
std::string EnvironmentValue(const wchar_t* name)
{
    wchar_t value[256] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 256);
    if (length == 0 || length >= 256)
        return "(not set)";
    std::string narrow;
    for (DWORD i = 0; i < length; ++i)
        narrow += value[i] < 128 ? static_cast<char>(value[i]) : '?';
    return narrow;
}

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}
} // namespace

// Wine maps Windows file names to Linux ones through the locale: without a
// UTF-8 locale a name with Cyrillic or Japanese letters cannot be created, and
// the backup and folder tests that use such names fail for no reason of
// their own.
TEST(WineEnvironment, FilesWithNonAsciiNamesCanBeCreatedAndFoundAgain)
{
    const std::wstring folder = TempFolder() + L"TessmoorEnvironment-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring name = L"Проверка über 日本.txt";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring path = folder + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool created = file != INVALID_HANDLE_VALUE;
    if (created)
        CloseHandle(file);

    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    const std::wstring foundName = search != INVALID_HANDLE_VALUE ? found.cFileName : L"";
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    testsupport::RemoveFolderTree(folder);

    EXPECT_TRUE(created && foundName == name)
        << "the Wine locale is not UTF-8 (LC_ALL=" << EnvironmentValue(L"LC_ALL")
        << ", LANG=" << EnvironmentValue(L"LANG")
        << "): Wine cannot give files non-ASCII names; run the suite through tools/test, which sets LC_ALL=C.UTF-8";
}
