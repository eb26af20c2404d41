// OSSystem.dll: Windows PE is told by the MiniNT control key. (Reboot and
// Shutdown are not run here: no test restarts or powers off the machine.)
#include <windows.h>

#include <gtest/gtest.h>

#include "contracts/OSSystem.h"

namespace
{
constexpr wchar_t kMiniNtKey[] = L"SYSTEM\\CurrentControlSet\\Control\\MiniNT";

bool KeyExists()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMiniNtKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}
} // namespace

TEST(OSSystem, IsPEFollowsTheMiniNTKey)
{
    ASSERT_FALSE(KeyExists()) << "the test prefix is not meant to look like Windows PE";
    EXPECT_FALSE(OSSystem::IsPE());

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMiniNtKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ::RegCloseKey(key);
    bool isPE = OSSystem::IsPE();
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMiniNtKey);
    EXPECT_TRUE(isPE);
    EXPECT_FALSE(OSSystem::IsPE());
}
