// The static splitter's layout: column widths and row heights from their
// ideal and minimum sizes, the last column and row taking what is left, and
// finding panes by row and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocViewTestKit.h"
#include "tests/support/TestSupport.h"

using namespace docviewtest;

namespace
{
// Bars are 7 pixels wide (two 2-pixel pane borders around a 3-pixel bar),
// and a 2-pixel border runs round the outside.
constexpr int kBorder = 2;
constexpr int kBar = 7;

class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pApp = new TestApp;
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, m_emptyCommandLine, SW_SHOW);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"splitter host", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 800, 600), nullptr, 0));
    }

    void TearDown() override
    {
        m_host.DestroyWindow();
        AfxWinTerm();
        delete m_pApp;
    }

    // A splitter of rows x cols panes filling width x height of the host.
    void MakeSplitter(int rows, int cols, int width, int height)
    {
        ASSERT_TRUE(m_splitter.CreateStatic(&m_host, rows, cols));
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col)
                ASSERT_TRUE(m_splitter.CreateView(row, col, RUNTIME_CLASS(LeftPane), CSize(0, 0), nullptr));
        m_splitter.MoveWindow(0, 0, width, height);
    }

    // The pane's rectangle in the splitter's client coordinates.
    RECT PaneRect(int row, int col)
    {
        RECT rect = {};
        CWnd* pPane = m_splitter.GetPane(row, col);
        if (!pPane)
            return rect;
        ::GetWindowRect(pPane->m_hWnd, &rect);
        ::MapWindowPoints(nullptr, m_splitter.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    TestApp* m_pApp = nullptr;
    wchar_t m_emptyCommandLine[1] = {0};
    CWnd m_host;
    CSplitterWnd m_splitter;
};

struct ColumnCase
{
    const char* name;
    int width;
    std::vector<int> ideals; // of all columns but the last
    std::vector<int> minimums;
    std::vector<int> expectedWidths; // of all columns
};

class SplitterColumnTest : public SplitterTest, public ::testing::WithParamInterface<ColumnCase>
{
};

TEST_P(SplitterColumnTest, ColumnsTakeTheirIdealWidthAndTheLastTakesTheRest)
{
    const ColumnCase& c = GetParam();
    int cols = int(c.expectedWidths.size());
    MakeSplitter(1, cols, c.width, 300);
    for (int col = 0; col + 1 < cols; ++col)
        m_splitter.SetColumnInfo(col, c.ideals[size_t(col)], c.minimums[size_t(col)]);
    m_splitter.RecalcLayout();

    int x = kBorder;
    for (int col = 0; col < cols; ++col)
    {
        int cxCur = -1, cxMin = -1;
        m_splitter.GetColumnInfo(col, cxCur, cxMin);
        EXPECT_EQ(c.expectedWidths[size_t(col)], cxCur) << "column " << col;
        RECT rect = PaneRect(0, col);
        EXPECT_EQ(x, rect.left) << "column " << col;
        EXPECT_EQ(c.expectedWidths[size_t(col)], rect.right - rect.left) << "column " << col;
        EXPECT_EQ(kBorder, rect.top);
        EXPECT_EQ(300 - 2 * kBorder, rect.bottom - rect.top);
        x += c.expectedWidths[size_t(col)] + kBar;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, SplitterColumnTest,
    ::testing::Values(ColumnCase{"TwoColumns", 794, {248}, {0}, {248, 794 - 4 - 248 - 7}},
                      ColumnCase{"ThreeColumns", 600, {100, 150}, {10, 10}, {100, 150, 600 - 4 - 100 - 150 - 14}},
                      ColumnCase{"BelowMinimumIsHidden", 600, {100, 5}, {10, 10}, {100, 0, 600 - 4 - 100 - 14}},
                      ColumnCase{"NarrowSplitterCutsTheLaterColumns", 200, {150, 150}, {0, 0}, {150, 39, 0}},
                      ColumnCase{"ZeroIdealWithZeroMinimum", 400, {0}, {0}, {0, 400 - 4 - 7}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST_F(SplitterTest, RowsAndPanesAreFoundByRowAndColumn)
{
    MakeSplitter(2, 3, 600, 400);
    EXPECT_EQ(2, m_splitter.GetRowCount());
    EXPECT_EQ(3, m_splitter.GetColumnCount());
    m_splitter.SetRowInfo(0, 120, 0);
    m_splitter.RecalcLayout();

    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            int id = AFX_IDW_PANE_FIRST + 16 * row + col;
            EXPECT_EQ(id, m_splitter.IdFromRowCol(row, col));
            CWnd* pPane = m_splitter.GetPane(row, col);
            ASSERT_NE(nullptr, pPane) << row << "," << col;
            EXPECT_EQ(id, ::GetDlgCtrlID(pPane->m_hWnd));
            EXPECT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(LeftPane)));
            EXPECT_EQ(pPane, CWnd::FromHandlePermanent(::GetDlgItem(m_splitter.m_hWnd, id)));
        }
    }
    int cyCur = 0, cyMin = -1;
    m_splitter.GetRowInfo(0, cyCur, cyMin);
    EXPECT_EQ(120, cyCur);
    EXPECT_EQ(0, cyMin);
    m_splitter.GetRowInfo(1, cyCur, cyMin);
    EXPECT_EQ(400 - 4 - 120 - 7, cyCur);
    EXPECT_EQ(kBorder + 120 + kBar, PaneRect(1, 2).top);

    EXPECT_EQ(nullptr, m_splitter.GetPane(2, 0));
    EXPECT_EQ(nullptr, m_splitter.GetPane(0, 3));
    EXPECT_EQ(nullptr, m_splitter.GetPane(-1, 0));
    // A pane that exists is not made twice.
    EXPECT_FALSE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(LeftPane), CSize(0, 0), nullptr));
}

TEST_F(SplitterTest, SplitterAndPanesAreMadeInTheirPlace)
{
    testsupport::MessageRecorder recorder;
    const HWND host = m_host.m_hWnd;
    recorder.WatchAll([host](HWND hWnd) {
        return ::GetParent(hWnd) == host ? std::wstring(L"splitter") : std::to_wstring(::GetDlgCtrlID(hWnd));
    });
    recorder.Only({WM_SIZE});
    ASSERT_TRUE(m_splitter.CreateStatic(&m_host, 1, 2));
    ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(LeftPane), CSize(200, 0), nullptr));
    ASSERT_TRUE(m_splitter.CreateView(0, 1, RUNTIME_CLASS(RightPane), CSize(0, 0), nullptr));
    // What the splitter's owner does at its first WM_SIZE.
    m_splitter.RecalcLayout();

    const int paneHeight = 600 - 2 * kBorder;
    const struct
    {
        std::wstring window;
        int cx, cy;
    } expected[] = {{L"splitter", 800, 600},
                    {std::to_wstring(m_splitter.IdFromRowCol(0, 0)), 200, paneHeight},
                    {std::to_wstring(m_splitter.IdFromRowCol(0, 1)), 800 - 2 * kBorder - 200 - kBar, paneHeight}};
    for (const auto& window : expected)
    {
        std::vector<LPARAM> sizes;
        for (const testsupport::MessageEntry& entry : recorder.Entries())
        {
            if (entry.window == window.window && !(entry.flags & testsupport::kParent))
                sizes.push_back(entry.lParam);
        }
        // Every size it was given is its final one (the fixture's own
        // recorder may show each message twice).
        ASSERT_FALSE(sizes.empty());
        for (LPARAM size : sizes)
            EXPECT_EQ(MAKELPARAM(window.cx, window.cy), size) << testsupport::Utf8(window.window);
    }
    EXPECT_EQ(CRect(kBorder, kBorder, kBorder + 200, kBorder + paneHeight), CRect(PaneRect(0, 0)));
}

TEST_F(SplitterTest, ResizingTheSplitterLaysItOutAgain)
{
    MakeSplitter(1, 2, 500, 300);
    m_splitter.SetColumnInfo(0, 150, 0);
    m_splitter.MoveWindow(0, 0, 700, 250);
    RECT right = PaneRect(0, 1);
    EXPECT_EQ(kBorder + 150 + kBar, right.left);
    EXPECT_EQ(700 - kBorder, right.right);
    EXPECT_EQ(250 - kBorder, right.bottom);
}

TEST_F(SplitterTest, StaticSplitterRefusesAGridItCannotNumber)
{
    EXPECT_FALSE(m_splitter.CreateStatic(&m_host, 1, 17));
    EXPECT_FALSE(m_splitter.CreateStatic(&m_host, 0, 2));
    EXPECT_EQ(nullptr, m_splitter.m_hWnd);
    ASSERT_TRUE(m_splitter.CreateStatic(&m_host, 1, 2));
    EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(m_splitter.m_hWnd));
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE),
              DWORD(::GetWindowLongW(m_splitter.m_hWnd, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE));
}
} // namespace
