// CButton and CStatic made by the program in a plain window.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"

using dialogtest::HostWindow;

namespace
{
const UINT IDC_BUTTON = 500;

// An owner-drawn button that fills itself with one colour and records each
// drawing request it gets.
class PaintedButton : public CButton
{
public:
    int m_nDraws = 0;
    UINT m_nLastCtlId = 0;
    HWND m_hWndLastItem = nullptr;

    // The item structure is lent for the duration of the message, so the fields the test needs are
    // copied into members. The brush is made and deleted within the call, so repeated paints do
    // not use up GDI handles.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++m_nDraws;
        m_nLastCtlId = lpDrawItemStruct->CtlID;
        m_hWndLastItem = lpDrawItemStruct->hwndItem;
        HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 128, 0));
        ::FillRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem, hBrush);
        ::DeleteObject(hBrush);
    }
};

// The parent records the drawing requests that reach its own handler.
class RecordingParent : public HostWindow
{
public:
    int m_nParentDraws = 0;

protected:
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        ++m_nParentDraws;
        CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingParent, HostWindow)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(Button, OwnerDrawnButtonPaintsItselfThroughTheReflectedDrawItem)
{
    RecordingParent parent;
    PaintedButton button;
    // WS_CHILD is not passed here, yet the style check below expects it: Create has to add it for
    // a control.
    ASSERT_TRUE(button.Create(L"Painted", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &parent, IDC_BUTTON));
    EXPECT_EQ(parent.m_hWnd, ::GetParent(button.m_hWnd));
    EXPECT_EQ(int(IDC_BUTTON), ::GetDlgCtrlID(button.m_hWnd));
    EXPECT_NE(0u, button.GetStyle() & WS_CHILD);

    // With its default arguments RedrawWindow invalidates and paints at once, so the counters are
    // current without pumping messages. The check is "at least one" because showing the window may
    // already have caused a paint.
    button.RedrawWindow();
    EXPECT_GE(button.m_nDraws, 1);
    EXPECT_EQ(IDC_BUTTON, button.m_nLastCtlId);
    EXPECT_EQ(button.m_hWnd, button.m_hWndLastItem);
    EXPECT_EQ(0, parent.m_nParentDraws) << "the button answered, so the parent's handler is not reached";

    // What the button painted is on the screen.
    HDC hDC = ::GetDC(button.m_hWnd);
    // GetPixel takes client coordinates. The button is 100 x 30 pixels, so (50, 15) is its middle.
    COLORREF pixel = ::GetPixel(hDC, 50, 15);
    ::ReleaseDC(button.m_hWnd, hDC);
    EXPECT_EQ(RGB(0, 128, 0), pixel);
}

TEST(Button, CheckStateAndStyle)
{
    HostWindow parent;
    CButton box;
    ASSERT_TRUE(box.Create(L"Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 50, 110, 70), &parent, IDC_BUTTON));
    EXPECT_EQ(BST_UNCHECKED, box.GetCheck());
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, box.GetCheck());
    // GetState returns the check state and the pushed state in one value, hence the masks here and
    // below.
    EXPECT_NE(0u, box.GetState() & BST_CHECKED);

    // SetState changes the pushed look alone; it is not a click and leaves the check mark as it
    // was.
    box.SetState(TRUE);
    EXPECT_NE(0u, box.GetState() & BST_PUSHED);
    box.SetState(FALSE);
    EXPECT_EQ(0u, box.GetState() & BST_PUSHED);

    EXPECT_EQ(UINT(BS_AUTOCHECKBOX), box.GetButtonStyle() & BS_TYPEMASK);
    box.SetButtonStyle(BS_AUTORADIOBUTTON);
    EXPECT_EQ(UINT(BS_AUTORADIOBUTTON), box.GetButtonStyle() & BS_TYPEMASK);
}

TEST(Static, IconGoesInAndComesBack)
{
    HostWindow parent;
    CStatic icon;
    ASSERT_TRUE(icon.Create(L"", WS_VISIBLE | SS_ICON, CRect(10, 10, 42, 42), &parent));
    EXPECT_EQ(nullptr, icon.GetIcon());
    // A stock icon loaded without an instance is shared by the system, so the test does not
    // destroy it.
    HICON hIcon = ::LoadIconW(nullptr, IDI_INFORMATION);
    ASSERT_NE(nullptr, hIcon);
    // SetIcon returns the icon it replaces, which is null the first time.
    EXPECT_EQ(nullptr, icon.SetIcon(hIcon));
    EXPECT_EQ(hIcon, icon.GetIcon());
    EXPECT_EQ(hIcon, reinterpret_cast<HICON>(::SendMessageW(icon.m_hWnd, STM_GETICON, 0, 0)));
}
} // namespace
