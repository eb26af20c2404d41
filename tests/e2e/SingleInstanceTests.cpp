// One copy per machine: a second Tessmoor.exe started while one runs ends at
// once without showing anything, and the first runs on undisturbed.
#include <gtest/gtest.h>

#include "tests/e2e/ShellProcess.h"

TEST(SingleInstance, SecondCopyEndsAtOnceAndShowsNoWindow)
{
    e2e::ShellFolder folder(e2e::DistFolder());
    e2e::ShellProcess first;
    ASSERT_TRUE(first.Start(folder.Path()));
    HWND firstWindow = first.WaitForMainWindow();
    ASSERT_NE(nullptr, firstWindow);
    ASSERT_EQ(L"Tessmoor", e2e::TextOf(firstWindow));

    e2e::ShellProcess second;
    ASSERT_TRUE(second.Start(folder.Path()));
    EXPECT_EQ(nullptr, second.WaitForMainWindow(20000)) << "the second copy showed a window";
    EXPECT_TRUE(second.WaitForExit(1000));

    // The first copy is neither activated nor told; it still runs as before.
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(IsWindowVisible(firstWindow));
    EXPECT_EQ(L"Tessmoor", e2e::TextOf(firstWindow));
    first.Close();

    // Once the first has ended, a new copy starts normally.
    e2e::ShellProcess third;
    ASSERT_TRUE(third.Start(folder.Path()));
    EXPECT_NE(nullptr, third.WaitForMainWindow());
    third.Close();
}
