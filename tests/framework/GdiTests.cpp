// GDI wrappers: ownership of handles, SelectObject giving the previous
// object back, and the counters that show whether a paint freed what it made.
#include <gtest/gtest.h>

#include "framework/Framework.h"

namespace
{
// Checks the GDI wrappers by comparing snapshots from AfxGetGdiObjectCounts taken around an
// operation, so the tests rely on differences and not on absolute counts. CPaintingWnd makes its
// objects inside a real WM_PAINT and leaves what it saw in public fields, which the test reads
// once a forced redraw has returned. The other tests need no window: they follow a handle through
// creation, refusal and deletion, look at wrappers made from a foreign handle, and check the
// rectangle, point and size arithmetic.
const COLORREF PAINT_COLOUR = RGB(30, 90, 160);

class CPaintingWnd : public CWnd
{
public:
    int paints = 0;
    bool leakABrush = false;
    CFont* fontSeenAfterRestore = nullptr;
    HGDIOBJ fontBefore = nullptr;

protected:
    // TRUE tells Windows that the background is already erased, so the pixels of the client area
    // come from OnPaint alone.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
        CRect client;
        GetClientRect(&client);
        CBrush brush(PAINT_COLOUR);
        dc.FillRect(&client, &brush);
        CFont font;
        font.CreatePointFont(90, L"Tahoma", &dc);
        // Asks GDI directly, before the new font goes in, so that the later comparison does not
        // depend on the wrapper's own bookkeeping.
        fontBefore = ::GetCurrentObject(dc.m_hDC, OBJ_FONT);
        CFont* pOldFont = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect textRect(0, 0, 10, 10);
        dc.DrawText(CString(L"x"), &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE);
        // The font must leave the DC here: locals are destroyed in reverse order, so font and
        // brush go before dc, and a GDI object should not be deleted while it is selected.
        dc.SelectObject(pOldFont);
        fontSeenAfterRestore = dc.GetCurrentFont();
        if (leakABrush)
        {
            // Detach makes the wrapper let go of its handle, so its destructor has nothing to
            // delete and the brush stays alive.
            CBrush leaked(RGB(1, 1, 1));
            leaked.Detach();
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(GdiCounters, APaintGivesBackEverythingItMade)
{
    CPaintingWnd wnd;
    // Topmost, because GetPixel later reads the screen and another window on top would hide the
    // painted area.
    ASSERT_TRUE(
        wnd.CreateEx(WS_EX_TOPMOST, nullptr, L"paint", WS_POPUP | WS_VISIBLE, CRect(20, 20, 220, 170), nullptr, 0));
    // Gets the first paint done before the snapshot; otherwise its objects would mix with those of
    // the counted paint.
    wnd.UpdateWindow();
    int paintsBefore = wnd.paints;
    AFX_GDI_OBJECT_COUNTS before = AfxGetGdiObjectCounts();

    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(wnd.paints, paintsBefore + 1);
    AFX_GDI_OBJECT_COUNTS after = AfxGetGdiObjectCounts();
    EXPECT_EQ(after.created - before.created, 3) << "the paint DC, a brush and a font";
    EXPECT_EQ(after.deleted - before.deleted, 3);
    EXPECT_EQ(after.alive, before.alive);
    ASSERT_NE(wnd.fontSeenAfterRestore, nullptr);
    EXPECT_EQ(wnd.fontSeenAfterRestore->m_hObject, wnd.fontBefore) << "SelectObject gave back the previous font";

    // The paint really drew with the brush.
    HDC hDC = ::GetDC(wnd.m_hWnd);
    // The popup has no border, so its client area is 200 by 150; (150, 100) lies inside it and
    // well away from the 10 by 10 text square.
    COLORREF pixel = ::GetPixel(hDC, 150, 100);
    ::ReleaseDC(wnd.m_hWnd, hDC);
    EXPECT_EQ(pixel, PAINT_COLOUR);

    // A leak shows in the counters.
    wnd.leakABrush = true;
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    AFX_GDI_OBJECT_COUNTS leaked = AfxGetGdiObjectCounts();
    EXPECT_EQ(leaked.alive, after.alive + 1);
    wnd.DestroyWindow();
    CWnd::DeleteTempMap();
}

TEST(GdiObjects, WrappersOwnTheirHandles)
{
    AFX_GDI_OBJECT_COUNTS start = AfxGetGdiObjectCounts();
    HGDIOBJ hBrush;
    {
        CBrush brush;
        EXPECT_EQ(brush.m_hObject, nullptr);
        ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 2, 3)));
        hBrush = brush.m_hObject;
        EXPECT_EQ(::GetObjectType(hBrush), DWORD(OBJ_BRUSH));
        EXPECT_FALSE(brush.CreateSolidBrush(RGB(4, 5, 6))) << "one handle per wrapper";
        EXPECT_EQ(brush.m_hObject, hBrush);
        EXPECT_EQ(AfxGetGdiObjectCounts().alive, start.alive + 1) << "the refused second brush was not kept";
    }
    EXPECT_EQ(::GetObjectType(hBrush), 0u) << "deleted with its wrapper";
    EXPECT_EQ(AfxGetGdiObjectCounts().alive, start.alive);

    CFont font;
    LOGFONTW logFont = {};
    logFont.lfHeight = -12;
    lstrcpyW(logFont.lfFaceName, L"Tahoma");
    ASSERT_TRUE(font.CreateFontIndirect(&logFont));
    LOGFONTW readBack = {};
    ASSERT_GT(font.GetLogFont(&readBack), 0);
    EXPECT_EQ(readBack.lfHeight, -12);
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_FALSE(font.DeleteObject()) << "nothing left to delete";

    CDC memoryDC;
    ASSERT_TRUE(memoryDC.CreateCompatibleDC(nullptr));
    EXPECT_EQ(AfxGetGdiObjectCounts().alive, start.alive + 1);
    memoryDC.DeleteDC();
    AFX_GDI_OBJECT_COUNTS end = AfxGetGdiObjectCounts();
    EXPECT_EQ(end.alive, start.alive);
    // The brush, the font and the memory DC make three; the refused second brush adds to neither
    // total.
    EXPECT_EQ(end.created - start.created, 3);
    EXPECT_EQ(end.deleted - start.deleted, 3);
}

TEST(GdiObjects, TemporaryWrappersDoNotDeleteWhatTheyWrap)
{
    HBRUSH hOwn = ::CreateSolidBrush(RGB(9, 9, 9));
    CBrush* pTemporary = CBrush::FromHandle(hOwn);
    ASSERT_NE(pTemporary, nullptr);
    EXPECT_EQ(pTemporary->m_hObject, hOwn);
    EXPECT_EQ(CBrush::FromHandle(hOwn), pTemporary) << "one temporary wrapper per handle";
    // Idle time deletes the temporary wrappers, not the handles.
    CWinApp app;
    // pTemporary must not be used after this call.
    app.OnIdle(0);
    EXPECT_EQ(::GetObjectType(hOwn), DWORD(OBJ_BRUSH));
    ::DeleteObject(hOwn);
}

TEST(Geometry, RectPointAndSizeHelpers)
{
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(rect.Width(), 100);
    EXPECT_EQ(rect.Height(), 50);
    EXPECT_EQ(rect.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(rect.PtInRect(CPoint(110, 70))) << "right and bottom are outside";
    rect.OffsetRect(5, -5);
    EXPECT_EQ(rect, CRect(15, 15, 115, 65));
    // Each side moves inwards by 5: left 15 to 20, top 15 to 20, right 115 to 110, bottom 65 to
    // 60.
    rect.DeflateRect(5, 5);
    EXPECT_EQ(rect, CRect(20, 20, 110, 60));
    // The four-argument form takes one amount per side: 20-1, 20-2, 110+3 and 60+4 give (19, 18,
    // 113, 64).
    rect.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(rect, CRect(19, 18, 113, 64));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_TRUE(CRect().IsRectEmpty());
    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}
} // namespace
