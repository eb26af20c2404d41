// CFormView as the view of a frame: the template's dialog is the view, data
// exchange binds its controls at the initial update, scroll bars appear when
// the view is smaller than the form, and the dialog keys and colour messages
// go where they belong.
#include <gtest/gtest.h>

#include "DialogTestResource.h"
#include "DialogTestSupport.h"

namespace
{
// Stock brushes are never deleted, and repeated calls give the same handle, so tests can compare
// handles to see who answered.
HBRUSH LabelBrush()
{
    return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
}

HBRUSH FormBrush()
{
    return static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
}

// A label class that answers its own colour message.
class ColouredLabel : public CStatic
{
public:
    // Reached by reflection from the parent. A brush that is not null ends the matter; a null one
    // would pass the message on to the form.
    HBRUSH CtlColor(CDC*, UINT) { return LabelBrush(); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

} // namespace

namespace formviewtest
{
class FormDoc : public CDocument
{
    DECLARE_DYNCREATE(FormDoc)
};

IMPLEMENT_DYNCREATE(FormDoc, CDocument)
} // namespace formviewtest

namespace
{
using formviewtest::FormDoc;

// The frame creates the view through its runtime class, so the template id has to come from a
// constructor without arguments.
class TestFormView : public CFormView
{
    DECLARE_DYNCREATE(TestFormView)

public:
    TestFormView() : CFormView(IDD_TEST_FORM) {}

    ColouredLabel m_label;
    int m_nFormColourCalls = 0;

    // Binds one label and leaves IDC_FORM_PLAIN_STATIC without an object, so the colour test has a
    // control of each kind.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_FORM_LABEL, m_label); }

protected:
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT)
    {
        ++m_nFormColourCalls;
        return FormBrush();
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestFormView, CFormView)

BEGIN_MESSAGE_MAP(TestFormView, CFormView)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class FormViewTest : public ::testing::Test
{
protected:
    // The frame creates the view while its own window is being created, using the class and
    // document in the context. There is no initial update yet, so controls are still unbound;
    // tests that need them call ShowFrame.
    void SetUp() override
    {
        m_pDoc = new FormDoc; // deleted with its last view
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(TestFormView);
        context.m_pCurrentDoc = m_pDoc;
        m_pFrame = new CFrameWnd; // deletes itself with its window
        ASSERT_TRUE(m_pFrame->Create(nullptr, L"Form frame", WS_OVERLAPPEDWINDOW, CRect(30, 30, 830, 630), nullptr,
                                     nullptr, 0, &context));
        // The view carries the id of the frame's first pane. The permanent lookup returns the real
        // object, and the two checks that follow confirm it exists and that the cast was right.
        m_pView =
            static_cast<TestFormView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
        ASSERT_NE(nullptr, m_pView);
        ASSERT_TRUE(m_pView->IsKindOf(RUNTIME_CLASS(TestFormView)));
    }
    // Destroying the frame takes the view and the document with it, so neither is deleted here.
    // The null check covers a SetUp that stopped early.
    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_hWndFrame()))
            dialogtest::HideAndDestroy(*m_pFrame);
    }
    HWND m_hWndFrame() const { return m_pFrame->m_hWnd; }
    HWND Item(int nID) const { return ::GetDlgItem(m_pView->m_hWnd, nID); }
    // InitialUpdateFrame brings on the view's initial update, which binds the controls. Kept apart
    // from SetUp so that a test can look at the state before it.
    void ShowFrame()
    {
        m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
        ::SetForegroundWindow(m_hWndFrame());
        dialogtest::PumpThroughFramework();
    }
    // The form's size in pixels, from its template's dialog units.
    CSize FormPixels() const
    {
        // Must match the size of the form in the template, in dialog units. MapDialogRect converts
        // with the dialog's own font, so the pixel size may differ between machines and is not
        // written as a number.
        CRect rc(0, 0, 300, 200);
        ::MapDialogRect(m_pView->m_hWnd, &rc);
        return rc.Size();
    }
    // The size given is that of the whole window, with its edge and scroll bars.
    void SizeView(int cx, int cy) { m_pView->MoveWindow(0, 0, cx, cy, TRUE); }
    // The view's edge: its window size less its client size and bars.
    CSize EdgeSize() const
    {
        // The client area excludes edge and bars alike, so a bar that is present has to be taken
        // off as well. A window 200 wide with a 17 pixel bar and a client width of 179 gives an
        // edge of 4.
        CRect rcWindow, rcClient;
        m_pView->GetWindowRect(&rcWindow);
        m_pView->GetClientRect(&rcClient);
        int cxBars = (m_pView->GetStyle() & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
        int cyBars = (m_pView->GetStyle() & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
        return CSize(rcWindow.Width() - rcClient.Width() - cxBars, rcWindow.Height() - rcClient.Height() - cyBars);
    }

    // None of these pointers owns its object: all three objects go away with the frame's window.
    FormDoc* m_pDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    TestFormView* m_pView = nullptr;
};

TEST_F(FormViewTest, TheTemplatesDialogIsTheView)
{
    HWND hWndView = m_pView->m_hWnd;
    wchar_t className[32] = {};
    ::GetClassNameW(hWndView, className, 32);
    // The window class of system dialogs, which shows that the view is the dialog and not a window
    // around one.
    EXPECT_STREQ(L"#32770", className);
    EXPECT_EQ(m_hWndFrame(), ::GetParent(hWndView));
    const DWORD dwStyle = m_pView->GetStyle();
    EXPECT_NE(0u, dwStyle & WS_CHILD);
    EXPECT_EQ(0u, dwStyle & (WS_CAPTION | WS_POPUP));
    EXPECT_EQ(m_pDoc, m_pView->GetDocument()) << "OnCreate got the create context";
    EXPECT_NE(nullptr, Item(IDC_FORM_EDIT1));
    // The scrolling size is known as soon as the view is created, before the initial update.
    EXPECT_EQ(FormPixels(), m_pView->GetTotalSize());

    // The controls are bound by the initial update, not before.
    EXPECT_EQ(nullptr, m_pView->m_label.m_hWnd);
    ShowFrame();
    EXPECT_EQ(Item(IDC_FORM_LABEL), m_pView->m_label.m_hWnd);
    EXPECT_EQ(m_pView, m_pFrame->GetActiveView());
    // The frame laid the view over its client area.
    CRect rcFrameClient, rcView;
    m_pFrame->GetClientRect(&rcFrameClient);
    m_pView->GetWindowRect(&rcView);
    // One rectangle is in client and the other in screen coordinates, so just their sizes are
    // compared.
    EXPECT_EQ(rcFrameClient.Size(), rcView.Size());
}

TEST_F(FormViewTest, ABorderInTheViewsStyleIsTheClientEdge)
{
    CCreateContext context;
    context.m_pCurrentDoc = m_pDoc;
    // A second view beside the one from SetUp, under the next pane id so that the two can be told
    // apart. The class is passed directly, so the context needs just the document.
    CWnd* pBordered = AfxCreateViewWindow(RUNTIME_CLASS(TestFormView), WS_CHILD | WS_VISIBLE | WS_BORDER,
                                          CRect(0, 0, 200, 100), m_pFrame, AFX_IDW_PANE_FIRST + 1, &context);
    ASSERT_NE(nullptr, pBordered);
    // The plain border is exchanged for the sunken client edge; the view must not end up with
    // both.
    EXPECT_EQ(0u, pBordered->GetStyle() & WS_BORDER);
    EXPECT_NE(0u, pBordered->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(int(AFX_IDW_PANE_FIRST + 1), ::GetDlgCtrlID(pBordered->m_hWnd));
    CRect rc = dialogtest::RectInParent(pBordered->m_hWnd);
    EXPECT_EQ(CRect(0, 0, 200, 100), rc);
    pBordered->DestroyWindow(); // the view deletes itself with its window
}

TEST_F(FormViewTest, ScrollBarsAppearWhereTheViewIsSmallerThanTheForm)
{
    ShowFrame();
    SizeView(2000, 2000);
    // Measured while the view is large and has no bars, then used for all rows.
    const CSize edge = EdgeSize();
    const CSize form = FormPixels();
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // A bar in one direction takes room from the other. "Narrow" has room for the horizontal bar
    // plus 10 pixels, so the height still suffices. With only 2 spare pixels that bar covers part
    // of the form, and the vertical one must appear too.
    const struct
    {
        const char* name;
        int cx, cy; // room inside the edge
        bool bHorz, bVert;
    } cases[] = {
        {"larger", form.cx + 40, form.cy + 40, false, false},
        {"exactly the form", form.cx, form.cy, false, false},
        {"narrow", form.cx / 2, form.cy + cyBar + 10, true, false},
        {"short", form.cx + cxBar + 10, form.cy / 2, false, true},
        {"narrow, the bar then makes it short", form.cx / 2, form.cy + 2, true, true},
        {"small", form.cx / 2, form.cy / 2, true, true},
    };
    for (const auto& c : cases)
    {
        // The rows give the room for client area and bars together, so the edge is added to get
        // the window size.
        SizeView(c.cx + edge.cx, c.cy + edge.cy);
        const DWORD dwStyle = m_pView->GetStyle();
        EXPECT_EQ(c.bHorz, (dwStyle & WS_HSCROLL) != 0) << c.name;
        EXPECT_EQ(c.bVert, (dwStyle & WS_VSCROLL) != 0) << c.name;
        CRect rcClient;
        m_pView->GetClientRect(&rcClient);
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        if (c.bHorz)
        {
            ASSERT_TRUE(::GetScrollInfo(m_pView->m_hWnd, SB_HORZ, &si)) << c.name;
            // The range starts at 0 and includes nMax, so a form of 450 pixels ends at 449.
            EXPECT_EQ(form.cx - 1, si.nMax) << c.name;
            // With the page equal to the client width, the largest position is nMax - nPage + 1:
            // for a form of 450 and a client of 225 that is 225, which shows the last pixel and
            // nothing beyond.
            EXPECT_EQ(UINT(rcClient.Width()), si.nPage) << c.name;
        }
        if (c.bVert)
        {
            ASSERT_TRUE(::GetScrollInfo(m_pView->m_hWnd, SB_VERT, &si)) << c.name;
            EXPECT_EQ(form.cy - 1, si.nMax) << c.name;
            EXPECT_EQ(UINT(rcClient.Height()), si.nPage) << c.name;
        }
    }
}

TEST_F(FormViewTest, ScrollingMovesTheControls)
{
    ShowFrame();
    SizeView(2000, 2000);
    // Taken while nothing is scrolled; the later positions are this one less the scroll offset.
    const CRect rcButtonAtRest = dialogtest::RectInParent(Item(IDC_FORM_FAR_BUTTON));
    const CSize form = FormPixels();
    SizeView(form.cx / 2, form.cy / 2);
    ASSERT_NE(0u, m_pView->GetStyle() & WS_VSCROLL);
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);

    // The client height is at most half of the form's, so a full page fits before the end and the
    // move is not cut short.
    m_pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    const int y = m_pView->GetScrollPosition().y;
    EXPECT_EQ(rcClient.Height(), y) << "one page down";
    EXPECT_EQ(rcButtonAtRest.top - y, dialogtest::RectInParent(Item(IDC_FORM_FAR_BUTTON)).top);
    EXPECT_EQ(y, ::GetScrollPos(m_pView->m_hWnd, SB_VERT));

    // To the far corner: the button there comes into view, and not beyond.
    m_pView->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM has the same value as SB_RIGHT, so this goes to the right end.
    m_pView->SendMessage(WM_HSCROLL, SB_BOTTOM, 0);
    // One line more at the very end, which must not move the form.
    m_pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(form.cx - rcClient.Width(), m_pView->GetScrollPosition().x);
    EXPECT_EQ(form.cy - rcClient.Height(), m_pView->GetScrollPosition().y);
    const CRect rcButton = dialogtest::RectInParent(Item(IDC_FORM_FAR_BUTTON));
    EXPECT_EQ(rcButtonAtRest.left - m_pView->GetScrollPosition().x, rcButton.left);
    // The far button lies wholly inside the client area, so the last position reaches the end of
    // the form.
    EXPECT_LE(rcButton.bottom, rcClient.bottom);
    EXPECT_LE(rcButton.right, rcClient.right);

    // Enough room again: the form goes back to its origin.
    SizeView(2000, 2000);
    // The offset must return to zero with the bars; otherwise the controls would stay shifted with
    // no bar to bring them back.
    EXPECT_EQ(CPoint(0, 0), m_pView->GetScrollPosition());
    EXPECT_EQ(rcButtonAtRest, dialogtest::RectInParent(Item(IDC_FORM_FAR_BUTTON)));
    EXPECT_EQ(0u, m_pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

TEST_F(FormViewTest, TabMovesBetweenTheFormsControls)
{
    ShowFrame();
    ::SetFocus(Item(IDC_FORM_EDIT1));
    ASSERT_EQ(IDC_FORM_EDIT1, dialogtest::FocusedControlId());
    dialogtest::PressKey(::GetFocus(), VK_TAB);
    EXPECT_EQ(IDC_FORM_EDIT2, dialogtest::FocusedControlId());
    dialogtest::PressKey(::GetFocus(), VK_TAB);
    // The statics are passed over, as they take no focus.
    EXPECT_EQ(IDC_FORM_FAR_BUTTON, dialogtest::FocusedControlId());
}

TEST_F(FormViewTest, AColourMessageGoesToTheControlsClassFirstThenToTheForm)
{
    ShowFrame();
    HDC hDC = ::GetDC(m_pView->m_hWnd);
    // Painting in ShowFrame may have asked for colours already, so the test compares with this
    // count and not with zero.
    const int nCallsBefore = m_pView->m_nFormColourCalls;
    // The message is sent as Windows sends it, with the device context in wParam and the control
    // in lParam. The result is the brush to paint with.
    LRESULT hbrLabel = m_pView->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC),
                                            reinterpret_cast<LPARAM>(Item(IDC_FORM_LABEL)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(LabelBrush()), hbrLabel);
    // The label's own class answered, so the form was not asked.
    EXPECT_EQ(nCallsBefore, m_pView->m_nFormColourCalls);

    LRESULT hbrPlain = m_pView->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC),
                                            reinterpret_cast<LPARAM>(Item(IDC_FORM_PLAIN_STATIC)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(FormBrush()), hbrPlain);
    // This static has no object to ask, so the form's handler is called, exactly once.
    EXPECT_EQ(nCallsBefore + 1, m_pView->m_nFormColourCalls);
    ::ReleaseDC(m_pView->m_hWnd, hDC);
}
} // namespace
