// The accessible tree of a framework window, read as a screen reader reads it:
// AccessibleObjectFromWindow, then the children and their names, roles,
// states and places.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "DialogTestResource.h"
#include "DialogTestSupport.h"

namespace
{
// A dialog that reports its controls as its accessible children, as the
// shell's form views do.
class AccessibleDialog : public CDialog
{
public:
    AccessibleDialog() : CDialog(IDD_TEST_DIALOG) {}

    // This override and the four below only forward to the helpers of the base class. Roles and
    // states are not overridden and stay with the base class's own answers.
    HRESULT get_accChildCount(long* pcountChildren) override { return GetAccessibleChildCount(pcountChildren); }
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override
    {
        return GetAccessibleChild(varChild, ppdispChild);
    }
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override { return GetAccessibleName(varChild, pszName); }
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override
    {
        return GetAccessibilityLocation(varChild, pxLeft, pyTop, pcxWidth, pcyHeight);
    }
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override
    {
        return GetAccessibilityHitTest(xLeft, yTop, pvarChild);
    }
};

// Child ids start at 1; 0 is CHILDID_SELF and means the object itself.
VARIANT ChildId(long id)
{
    VARIANT var;
    ::VariantInit(&var);
    var.vt = VT_I4;
    var.lVal = id;
    return var;
}

// A failure and a missing name both give an empty string, so a test that has to tell them apart
// calls get_accName directly. The returned BSTR belongs to the caller and is freed after copying.
std::wstring NameOf(IAccessible* pAcc, long id)
{
    BSTR name = nullptr;
    if (FAILED(pAcc->get_accName(ChildId(id), &name)) || name == nullptr)
        return L"";
    std::wstring result(name);
    ::SysFreeString(name);
    return result;
}

// Taking the getter as a member pointer lets roles and states share one function. A failed call or
// a result that is not VT_I4 gives -1.
long LongOf(HRESULT (IAccessible::*getter)(VARIANT, VARIANT*), IAccessible* pAcc, long id)
{
    VARIANT result;
    ::VariantInit(&result);
    if (FAILED((pAcc->*getter)(ChildId(id), &result)) || result.vt != VT_I4)
        return -1;
    return result.lVal;
}

// GW_CHILD gives the top window of the Z order and GW_HWNDNEXT the one below it. Only direct
// children are listed, so element i belongs to child id i + 1.
std::vector<HWND> ChildWindows(HWND hWnd)
{
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

class AccessibilityTest : public ::testing::Test
{
protected:
    // COM comes first, because the accessible object needs it, and the dialog must exist before
    // its window can be asked for that object. A failed assertion here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(m_dialog.Create(IDD_TEST_DIALOG, &m_host));
        m_dialog.ShowWindow(SW_SHOW);
        dialogtest::PumpThroughFramework();
        ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(m_dialog.m_hWnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&m_pAcc)));
        ASSERT_NE(nullptr, m_pAcc);
    }
    void TearDown() override
    {
        // The pointer is null if SetUp stopped early. The reference is given back before
        // CoUninitialize, after which no interface may be used.
        if (m_pAcc != nullptr)
            m_pAcc->Release();
        dialogtest::HideAndDestroy(m_dialog);
        ::CoUninitialize();
    }

    // The host is declared before the dialog and so outlives it when the fixture is destroyed in
    // reverse order.
    dialogtest::HostWindow m_host;
    AccessibleDialog m_dialog;
    IAccessible* m_pAcc = nullptr;
};

TEST_F(AccessibilityTest, TheChildrenAreTheControlsInZOrder)
{
    const std::vector<HWND> controls = ChildWindows(m_dialog.m_hWnd);
    ASSERT_EQ(9u, controls.size());
    long nCount = 0;
    ASSERT_EQ(S_OK, m_pAcc->get_accChildCount(&nCount));
    EXPECT_EQ(9, nCount);

    // There is room for more than the nine expected children, so a surplus would show in
    // nObtained.
    VARIANT children[12];
    long nObtained = 0;
    ASSERT_TRUE(SUCCEEDED(::AccessibleChildren(m_pAcc, 0, 12, children, &nObtained)));
    ASSERT_EQ(9, nObtained);
    for (long i = 0; i < nObtained; ++i)
    {
        EXPECT_EQ(VT_I4, children[i].vt) << i;
        // Index 0 holds id 1, as 0 is taken by the dialog itself.
        EXPECT_EQ(i + 1, children[i].lVal) << i;
        ::VariantClear(&children[i]);
    }

    // Names are the controls' texts as read aloud, without the mnemonic marks.
    const wchar_t* expectedNames[] = {L"Label text",  L"",     L"One", L"Two",   L"Three",
                                      L"Other group", L"Four", L"OK",  L"Cancel"};
    for (long id = 1; id <= 9; ++id)
        EXPECT_EQ(expectedNames[id - 1], NameOf(m_pAcc, id)) << id;
    EXPECT_EQ(L"Test dialog", NameOf(m_pAcc, CHILDID_SELF));

    BSTR name = nullptr;
    // Id 10 is one past the last control and is rejected as an invalid argument, not answered with
    // an empty name.
    EXPECT_EQ(E_INVALIDARG, m_pAcc->get_accName(ChildId(10), &name));
    // The pointer starts with a value that is not null, to show that the call itself clears it. A
    // caller may test it for null after S_FALSE.
    IDispatch* pChild = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, m_pAcc->get_accChild(ChildId(1), &pChild)) << "a control is a simple element";
    EXPECT_EQ(nullptr, pChild);
}

TEST_F(AccessibilityTest, RolesAndStatesComeFromTheControls)
{
    const struct
    {
        long id;
        long role;
    } cases[] = {{1, ROLE_SYSTEM_STATICTEXT},  {2, ROLE_SYSTEM_TEXT},       {3, ROLE_SYSTEM_RADIOBUTTON},
                 {7, ROLE_SYSTEM_RADIOBUTTON}, {8, ROLE_SYSTEM_PUSHBUTTON}, {9, ROLE_SYSTEM_PUSHBUTTON}};
    for (const auto& c : cases)
        EXPECT_EQ(c.role, LongOf(&IAccessible::get_accRole, m_pAcc, c.id)) << c.id;

    ::SendMessageW(::GetDlgItem(m_dialog.m_hWnd, IDC_RADIO_TWO), BM_CLICK, 0, 0);
    // Id 4 is "Two", the button just clicked, and id 3 is "One" of the same group, which must not
    // be checked alongside it.
    EXPECT_NE(0, LongOf(&IAccessible::get_accState, m_pAcc, 4) & STATE_SYSTEM_CHECKED);
    EXPECT_EQ(0, LongOf(&IAccessible::get_accState, m_pAcc, 3) & STATE_SYSTEM_CHECKED);
    ::EnableWindow(::GetDlgItem(m_dialog.m_hWnd, IDCANCEL), FALSE);
    // Id 9 is Cancel, just disabled, and id 8 is OK, which shows that the state is read for each
    // control and not for the dialog as a whole.
    EXPECT_NE(0, LongOf(&IAccessible::get_accState, m_pAcc, 9) & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(0, LongOf(&IAccessible::get_accState, m_pAcc, 8) & STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(AccessibilityTest, PlacesAndHitTestsUseScreenCoordinates)
{
    const std::vector<HWND> controls = ChildWindows(m_dialog.m_hWnd);
    for (long id = 1; id <= long(controls.size()); ++id)
    {
        CRect rc;
        ::GetWindowRect(controls[size_t(id - 1)], &rc);
        long x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_EQ(S_OK, m_pAcc->accLocation(&x, &y, &cx, &cy, ChildId(id))) << id;
        // accLocation returns a corner and a size, while GetWindowRect returns two corners, so the
        // right and bottom edges are computed as x + cx and y + cy.
        EXPECT_EQ(CRect(x, y, x + cx, y + cy), rc) << id;

        VARIANT hit;
        ::VariantInit(&hit);
        // The centre of a control must lead back to its own id, so location and hit test are
        // checked against each other.
        ASSERT_EQ(S_OK, m_pAcc->accHitTest(rc.CenterPoint().x, rc.CenterPoint().y, &hit)) << id;
        EXPECT_EQ(VT_I4, hit.vt);
        EXPECT_EQ(id, hit.lVal);
    }

    // On the dialog but on no control: the dialog itself; off the dialog: nothing.
    CRect rcDialog;
    m_dialog.GetWindowRect(&rcDialog);
    VARIANT hit;
    ::VariantInit(&hit);
    // Three pixels in from the lower right corner is still inside the window but clear of the
    // controls.
    EXPECT_EQ(S_OK, m_pAcc->accHitTest(rcDialog.right - 3, rcDialog.bottom - 3, &hit));
    EXPECT_EQ(CHILDID_SELF, hit.lVal);
    EXPECT_EQ(S_FALSE, m_pAcc->accHitTest(rcDialog.right + 50, rcDialog.bottom + 50, &hit));
    // The variable held VT_I4 from the call before, so VT_EMPTY shows that a miss resets it.
    EXPECT_EQ(VT_EMPTY, hit.vt);
}

TEST_F(AccessibilityTest, AnObjectHeldPastTheWindowAnswersWithAnErrorOnly)
{
    // The test still owns a reference, so the interface may be called although its window is gone.
    // TearDown releases it afterwards.
    dialogtest::HideAndDestroy(m_dialog);
    long nCount = 0;
    EXPECT_TRUE(FAILED(m_pAcc->get_accChildCount(&nCount)));
    // The output pointer is null on purpose: the call has to fail before it would write a name.
    EXPECT_TRUE(FAILED(m_pAcc->get_accName(ChildId(CHILDID_SELF), nullptr)));
}

TEST(AccessibilityDefaults, OtherObjectsAndPlainWindowsGetTheSystemsAnswers)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    {
        // The inner block destroys the label and the host window before CoUninitialize runs.
        dialogtest::HostWindow plain;
        CStatic label;
        ASSERT_TRUE(label.Create(L"Alone", WS_VISIBLE, CRect(5, 5, 100, 25), &plain));

        // Only the client object is the framework's; the others are left
        // to the default processing.
        EXPECT_EQ(0, plain.SendMessage(WM_GETOBJECT, 0, LPARAM(OBJID_WINDOW)));
        // A result of 0 for WM_GETOBJECT means that the window supplies no object, and the system
        // then uses its own.
        EXPECT_EQ(0, plain.SendMessage(WM_GETOBJECT, 0, LPARAM(OBJID_VSCROLL)));

        // A window whose class answers nothing itself: the standard proxy's
        // client object, with the framework's roles for the child controls.
        IAccessible* pClient = nullptr;
        ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(plain.m_hWnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&pClient)));
        EXPECT_EQ(ROLE_SYSTEM_CLIENT, LongOf(&IAccessible::get_accRole, pClient, CHILDID_SELF));
        // The label is the only child of the window, so it has id 1.
        EXPECT_EQ(ROLE_SYSTEM_STATICTEXT, LongOf(&IAccessible::get_accRole, pClient, 1));
        HWND hWndFromObject = nullptr;
        // The way back from the object to its window must work too, as assistive programs use it
        // to find the window behind an element.
        EXPECT_EQ(S_OK, ::WindowFromAccessibleObject(pClient, &hWndFromObject));
        EXPECT_EQ(plain.m_hWnd, hWndFromObject);
        pClient->Release();
    }
    ::CoUninitialize();
}
} // namespace
