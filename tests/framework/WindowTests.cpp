// CWnd and its message maps: lookup from the most derived class to its
// bases, registered message ids read at dispatch time, the creation hook,
// permanent and temporary objects, subclassing, self-deleting objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "tests/support/TestSupport.h"

namespace
{
const UINT WM_TEST_BASE_ONLY = WM_APP + 1;
const UINT WM_TEST_OVERRIDDEN = WM_APP + 2;
const UINT WM_TEST_DERIVED_ONLY = WM_APP + 3;
const UINT WM_TEST_UNMAPPED = WM_APP + 4;

class CBaseTestWnd : public CWnd
{
public:
    std::vector<std::wstring> calls;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        calls.push_back(L"base OnSize " + std::to_wstring(cx) + L"x" + std::to_wstring(cy));
        CWnd::OnSize(nType, cx, cy);
    }
    afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM)
    {
        calls.push_back(L"base only");
        return LRESULT(wParam + 100);
    }
    afx_msg LRESULT OnOverriddenInBase(WPARAM, LPARAM)
    {
        calls.push_back(L"base overridden");
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_TEST_BASE_ONLY, &CBaseTestWnd::OnBaseOnly)
    ON_MESSAGE(WM_TEST_OVERRIDDEN, &CBaseTestWnd::OnOverriddenInBase)
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd
{
protected:
    afx_msg LRESULT OnOverriddenInDerived(WPARAM, LPARAM)
    {
        calls.push_back(L"derived overridden");
        return 2;
    }
    afx_msg LRESULT OnDerivedOnly(WPARAM, LPARAM lParam)
    {
        calls.push_back(L"derived only");
        return lParam * 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
    ON_MESSAGE(WM_TEST_OVERRIDDEN, &CDerivedTestWnd::OnOverriddenInDerived)
    ON_MESSAGE(WM_TEST_DERIVED_ONLY, &CDerivedTestWnd::OnDerivedOnly)
END_MESSAGE_MAP()

CRect TestRect()
{
    return CRect(10, 10, 310, 210);
}

// A hidden top-level window of the framework's default class.
template <typename T> void CreateTopLevel(T& wnd, LPCTSTR text = L"test window")
{
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, text, WS_OVERLAPPEDWINDOW, TestRect(), nullptr, 0));
}

TEST(MessageMap, EntriesAreFoundFromTheMostDerivedClassToItsBases)
{
    CDerivedTestWnd wnd;
    CreateTopLevel(wnd);

    EXPECT_EQ(wnd.SendMessage(WM_TEST_OVERRIDDEN), 2) << "the derived entry hides the base's";
    EXPECT_EQ(wnd.SendMessage(WM_TEST_BASE_ONLY, 5), 105) << "an entry only in the base is reached";
    EXPECT_EQ(wnd.SendMessage(WM_TEST_DERIVED_ONLY, 0, 21), 42);
    wnd.calls.clear();
    wnd.MoveWindow(0, 0, 200, 100);
    CRect client;
    wnd.GetClientRect(&client);
    ASSERT_FALSE(wnd.calls.empty()) << "ON_WM_SIZE of the base class runs for the derived object";
    EXPECT_EQ(wnd.calls.back(),
              L"base OnSize " + std::to_wstring(client.Width()) + L"x" + std::to_wstring(client.Height()));
    wnd.calls.clear();
    EXPECT_EQ(wnd.SendMessage(WM_TEST_UNMAPPED, 1, 2), 0) << "no entry: the default window procedure";
    EXPECT_TRUE(wnd.calls.empty());

    // Messages without entries still get their default processing.
    wnd.SetWindowText(L"set through the default procedure");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"set through the default procedure");
    wnd.DestroyWindow();
}

UINT g_uLateRegisteredMessage = 0; // 0 at static initialisation; set by the test

class CRegisteredTestWnd : public CWnd
{
public:
    int received = 0;

protected:
    afx_msg LRESULT OnLateMessage(WPARAM wParam, LPARAM)
    {
        ++received;
        return LRESULT(wParam) + 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRegisteredTestWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_uLateRegisteredMessage, &CRegisteredTestWnd::OnLateMessage)
END_MESSAGE_MAP()

TEST(MessageMap, RegisteredMessageIdIsReadWhenTheMessageArrives)
{
    CRegisteredTestWnd wnd;
    CreateTopLevel(wnd);
    const UINT first = RegisterWindowMessageW(L"Tessmoor.CoreTest.First");
    const UINT second = RegisterWindowMessageW(L"Tessmoor.CoreTest.Second");
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);

    // The map was built (the window exists and has had messages) while the
    // variable was still 0: a 0 id matches nothing, not even WM_NULL.
    wnd.SendMessage(WM_NULL);
    EXPECT_EQ(wnd.SendMessage(first, 1), 0);
    EXPECT_EQ(wnd.received, 0);

    g_uLateRegisteredMessage = first;
    EXPECT_EQ(wnd.SendMessage(first, 1), 2);
    EXPECT_EQ(wnd.received, 1);

    g_uLateRegisteredMessage = second;
    EXPECT_EQ(wnd.SendMessage(first, 1), 0) << "the old id no longer reaches the handler";
    EXPECT_EQ(wnd.SendMessage(second, 4), 5);
    EXPECT_EQ(wnd.received, 2);
    g_uLateRegisteredMessage = 0;
    wnd.DestroyWindow();
}

// Records the messages of its own life, from the first one on.
class CLifeTestWnd : public CWnd
{
public:
    std::vector<UINT> messages;
    bool refuseNcCreate = false;
    bool refuseCreate = false;
    // Called from OnCreate, after the base class's.
    std::function<void(CLifeTestWnd&)> onCreate;
    bool* pDeleted = nullptr;
    bool deleteInPostNcDestroy = false;
    int postNcDestroyCalls = 0;

    ~CLifeTestWnd() override
    {
        if (pDeleted != nullptr)
            *pDeleted = true;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        if (message == WM_NCCREATE && refuseNcCreate)
            return FALSE;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        ++postNcDestroyCalls;
        if (deleteInPostNcDestroy)
            delete this;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (refuseCreate)
            return -1;
        const int nResult = CWnd::OnCreate(lpCreateStruct);
        if (onCreate)
            onCreate(*this);
        return nResult;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLifeTestWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

size_t IndexOf(const std::vector<UINT>& messages, UINT message)
{
    return size_t(std::find(messages.begin(), messages.end(), message) - messages.begin());
}

TEST(WindowCreation, TheObjectSeesNcCreateAndCreateAndIsPermanent)
{
    CLifeTestWnd wnd;
    CreateTopLevel(wnd, L"created by the framework");
    ASSERT_NE(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.GetSafeHwnd(), wnd.m_hWnd);
    EXPECT_EQ(static_cast<HWND>(wnd), wnd.m_hWnd);

    size_t ncCreate = IndexOf(wnd.messages, WM_NCCREATE);
    size_t create = IndexOf(wnd.messages, WM_CREATE);
    ASSERT_LT(ncCreate, wnd.messages.size()) << "WM_NCCREATE reached the object";
    ASSERT_LT(create, wnd.messages.size()) << "WM_CREATE reached the object";
    EXPECT_LT(ncCreate, create);
    EXPECT_EQ(testsupport::WindowText(wnd.m_hWnd), L"created by the framework");
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 300);
    EXPECT_EQ(rect.Height(), 200);

    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr) << "detached at WM_NCDESTROY";
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(wnd.postNcDestroyCalls, 1);
    EXPECT_EQ(wnd.messages.back(), UINT(WM_NCDESTROY));
}

// The classes a framework object may be created with: the framework's own
// (whose procedure is AfxWndProc from the start, so no creation hook is
// needed) and the system's (subclassed by the hook before their first
// message).
struct CreationCase
{
    const char* name;
    LPCTSTR className; // null: the framework's default class
    DWORD style;
    bool child;
    UINT firstMessage;
};

const CreationCase kCreationCases[] = {
    {"framework class, top level", nullptr, WS_OVERLAPPEDWINDOW, false, WM_GETMINMAXINFO},
    {"framework class, child", nullptr, WS_CHILD | WS_VISIBLE, true, WM_NCCREATE},
    {"system class, top level", L"STATIC", WS_OVERLAPPEDWINDOW, false, WM_GETMINMAXINFO},
    {"system class, child", L"BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, true, WM_NCCREATE},
};

TEST(WindowCreation, EveryClassReachesTheObjectFromItsFirstMessage)
{
    CWnd parent;
    CreateTopLevel(parent);
    for (const CreationCase& c : kCreationCases)
    {
        SCOPED_TRACE(c.name);
        CLifeTestWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, c.className, L"made", c.style, CRect(5, 6, 105, 56), c.child ? &parent : nullptr,
                                 c.child ? 77 : 0));
        ASSERT_FALSE(wnd.messages.empty());
        EXPECT_EQ(wnd.messages.front(), c.firstMessage);
        EXPECT_LT(IndexOf(wnd.messages, WM_NCCREATE), IndexOf(wnd.messages, WM_CREATE));
        EXPECT_LT(IndexOf(wnd.messages, WM_CREATE), wnd.messages.size());
        wnd.MoveWindow(0, 0, 120, 70);
        EXPECT_LT(IndexOf(wnd.messages, WM_CREATE), IndexOf(wnd.messages, WM_SIZE));
        EXPECT_LT(IndexOf(wnd.messages, WM_SIZE), wnd.messages.size());
        EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd.m_hWnd, GWLP_WNDPROC)), &AfxWndProc);
        // The class's own procedure still does its work.
        EXPECT_EQ(testsupport::WindowText(wnd.m_hWnd), L"made");
        wnd.DestroyWindow();
        EXPECT_EQ(wnd.postNcDestroyCalls, 1);
    }
    parent.DestroyWindow();
}

TEST(WindowCreation, WindowsMadeWhileAnotherIsCreatedGetTheirOwnObjects)
{
    CLifeTestWnd outer;
    CLifeTestWnd frameworkChild;
    CLifeTestWnd systemChild;
    HWND plain = nullptr;
    outer.onCreate = [&](CLifeTestWnd& self) {
        // Of the framework's class without an object: nothing is waiting for it.
        plain = CreateWindowExW(0, AfxRegisterWndClass(0), L"plain", WS_CHILD, 0, 0, 10, 10, self.m_hWnd, nullptr,
                                AfxGetInstanceHandle(), nullptr);
        frameworkChild.CreateEx(0, nullptr, L"inner", WS_CHILD, CRect(0, 0, 20, 20), &self, 1);
        systemChild.CreateEx(0, L"BUTTON", L"button", WS_CHILD, CRect(0, 0, 20, 20), &self, 2);
    };
    CreateTopLevel(outer);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    SetWindowTextW(plain, L"renamed");
    EXPECT_EQ(testsupport::WindowText(plain), L"renamed") << "DefWindowProc answers for it";
    for (CLifeTestWnd* pWnd : {&outer, &frameworkChild, &systemChild})
    {
        ASSERT_NE(pWnd->m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(pWnd->m_hWnd), pWnd);
        EXPECT_LT(IndexOf(pWnd->messages, WM_NCCREATE), IndexOf(pWnd->messages, WM_CREATE));
        EXPECT_LT(IndexOf(pWnd->messages, WM_CREATE), pWnd->messages.size());
    }
    EXPECT_EQ(frameworkChild.GetParent(), &outer);
    EXPECT_EQ(systemChild.GetParent(), &outer);
    // The outer window's creation messages came before its children's.
    EXPECT_LT(IndexOf(outer.messages, WM_NCCREATE), IndexOf(outer.messages, WM_PARENTNOTIFY));
    outer.DestroyWindow();
    EXPECT_FALSE(IsWindow(plain));
    EXPECT_EQ(frameworkChild.postNcDestroyCalls, 1);
    EXPECT_EQ(systemChild.postNcDestroyCalls, 1);
}

TEST(WindowCreation, RefusedCreationOfEveryClassEndsTheObjectOnce)
{
    const int before = testsupport::CountProcessWindows();
    for (const CreationCase& c : kCreationCases)
    {
        for (bool atNcCreate : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (atNcCreate ? ", refused at WM_NCCREATE" : ", refused at WM_CREATE"));
            CLifeTestWnd refused;
            refused.refuseNcCreate = atNcCreate;
            refused.refuseCreate = !atNcCreate;
            EXPECT_FALSE(refused.CreateEx(0, c.className, L"refused", c.style & ~WS_CHILD, TestRect(), nullptr, 0));
            EXPECT_EQ(refused.m_hWnd, nullptr);
            EXPECT_EQ(refused.postNcDestroyCalls, 1);
            EXPECT_EQ(testsupport::CountProcessWindows(), before);

            // Nothing of the failed creation is left waiting for the next window.
            CLifeTestWnd next;
            CreateTopLevel(next);
            EXPECT_EQ(CWnd::FromHandlePermanent(next.m_hWnd), &next);
            EXPECT_LT(IndexOf(next.messages, WM_NCCREATE), next.messages.size());
            next.DestroyWindow();
        }
    }
}

TEST(WindowCreation, RefusedCreationFailsAndLeavesNoWindow)
{
    int before = testsupport::CountProcessWindows();
    CLifeTestWnd wnd;
    wnd.refuseCreate = true;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, L"refused", WS_OVERLAPPEDWINDOW, TestRect(), nullptr, 0));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.postNcDestroyCalls, 1);
    EXPECT_EQ(testsupport::CountProcessWindows(), before);

    CLifeTestWnd unknownClass;
    EXPECT_FALSE(unknownClass.CreateEx(0, L"No.Such.Window.Class", L"x", WS_OVERLAPPEDWINDOW, TestRect(), nullptr, 0));
    EXPECT_EQ(unknownClass.m_hWnd, nullptr);
    EXPECT_EQ(unknownClass.postNcDestroyCalls, 1);
    // No object is left waiting: a window of the framework's class made
    // without one stays without one.
    HWND plain = CreateWindowExW(0, AfxRegisterWndClass(0), L"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    ::DestroyWindow(plain);
}

TEST(WindowCreation, ObjectThatDeletesItselfInPostNcDestroyIsGone)
{
    bool deleted = false;
    CLifeTestWnd* pWnd = new CLifeTestWnd;
    pWnd->pDeleted = &deleted;
    pWnd->deleteInPostNcDestroy = true;
    CreateTopLevel(*pWnd);
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST(WindowCreation, ChildrenGetTheirIdAndParent)
{
    CWnd parent;
    CreateTopLevel(parent);
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"child", WS_CHILD | WS_VISIBLE, CRect(5, 6, 55, 46), &parent, 1234));
    EXPECT_EQ(child.GetDlgCtrlID(), 1234);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetDlgItem(1234), &child);
    EXPECT_EQ(parent.GetDescendantWindow(1234), &child);
    EXPECT_EQ(child.GetTopLevelParent(), &parent);
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(5, 6, 55, 46));
    parent.SetDlgItemText(1234, L"renamed");
    CString text;
    parent.GetDlgItemText(1234, text);
    EXPECT_EQ(std::wstring(text), L"renamed");
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr) << "a child's object lets go when its parent destroys it";
}

TEST(HandleMap, ForeignWindowsGetTemporaryObjectsOnly)
{
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"not ours", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    CWnd* pTemporary = CWnd::FromHandle(hWnd);
    ASSERT_NE(pTemporary, nullptr);
    EXPECT_EQ(pTemporary->m_hWnd, hWnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), pTemporary) << "one temporary object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr) << "a temporary object is never permanent";
    CString text;
    pTemporary->GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"not ours");
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // A window that gets a permanent object is answered with it from then on.
    CWnd permanent;
    ASSERT_TRUE(permanent.SubclassWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandle(hWnd), &permanent);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &permanent);
    EXPECT_EQ(permanent.UnsubclassWindow(), hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    CWnd::DeleteTempMap();
    CWnd* pAfterIdle = CWnd::FromHandle(hWnd);
    ASSERT_NE(pAfterIdle, nullptr);
    EXPECT_EQ(pAfterIdle->m_hWnd, hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    ::DestroyWindow(hWnd);
    CWnd::DeleteTempMap();
}

class CTextWatcher : public CWnd
{
public:
    std::vector<std::wstring> textsSeen;

protected:
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam)
    {
        textsSeen.push_back(reinterpret_cast<LPCWSTR>(lParam));
        return Default(); // the control's own procedure stores the text
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTextWatcher, CWnd)
    ON_MESSAGE(WM_SETTEXT, &CTextWatcher::OnSetText)
END_MESSAGE_MAP()

TEST(Subclassing, MessagesPassThroughTheObjectAndThenTheControlsOwnProcedure)
{
    CWnd parent;
    CreateTopLevel(parent);
    HWND hEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(UINT_PTR(77)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hEdit, nullptr);
    const LONG_PTR originalProc = GetWindowLongPtrW(hEdit, GWLP_WNDPROC);

    CTextWatcher watcher;
    ASSERT_TRUE(watcher.SubclassDlgItem(77, &parent));
    EXPECT_EQ(watcher.m_hWnd, hEdit);
    EXPECT_FALSE(CTextWatcher().SubclassWindow(hEdit)) << "a window has one permanent object";
    SetWindowTextW(hEdit, L"typed");
    ASSERT_EQ(watcher.textsSeen.size(), 1u);
    EXPECT_EQ(watcher.textsSeen[0], L"typed");
    EXPECT_EQ(testsupport::WindowText(hEdit), L"typed") << "the edit control's procedure still ran";
    // DefWindowProc of the object is the control's procedure, not the system default.
    EXPECT_EQ(watcher.DefWindowProc(EM_GETLIMITTEXT, 0, 0), SendMessageW(hEdit, EM_GETLIMITTEXT, 0, 0));

    EXPECT_EQ(watcher.UnsubclassWindow(), hEdit);
    EXPECT_EQ(GetWindowLongPtrW(hEdit, GWLP_WNDPROC), originalProc);
    SetWindowTextW(hEdit, L"after");
    EXPECT_EQ(watcher.textsSeen.size(), 1u) << "no longer routed through the object";
    parent.DestroyWindow();
}

TEST(Subclassing, AttachAndDetachBindWithoutRouting)
{
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"attached", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hWnd, nullptr);
    const LONG_PTR originalProc = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), originalProc);
    EXPECT_EQ(wnd.Detach(), hWnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_TRUE(IsWindow(hWnd)) << "Detach leaves the window alone";

    // An object destroyed while still attached takes its window with it and
    // leaves nothing behind in the handle map.
    {
        CWnd attached;
        ASSERT_TRUE(attached.Attach(hWnd));
    }
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

const UINT WM_TEST_BROADCAST = WM_APP + 20;
std::vector<std::wstring> g_broadcastOrder;

class CBroadcastWnd : public CWnd
{
public:
    // A window this one destroys when the broadcast reaches it.
    CWnd* m_pDestroyOnBroadcast = nullptr;

protected:
    afx_msg LRESULT OnBroadcast(WPARAM, LPARAM)
    {
        CString text;
        GetWindowText(text);
        g_broadcastOrder.push_back(std::wstring(text));
        if (m_pDestroyOnBroadcast != nullptr)
            m_pDestroyOnBroadcast->DestroyWindow();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBroadcastWnd, CWnd)
    ON_MESSAGE(WM_TEST_BROADCAST, &CBroadcastWnd::OnBroadcast)
END_MESSAGE_MAP()

TEST(Descendants, SendMessageToDescendantsReachesEachOneParentFirst)
{
    CWnd root;
    CreateTopLevel(root);
    CBroadcastWnd a, a1, a2, b;
    ASSERT_TRUE(a.Create(nullptr, L"A", WS_CHILD, CRect(0, 0, 50, 50), &root, 1));
    ASSERT_TRUE(a1.Create(nullptr, L"A1", WS_CHILD, CRect(0, 0, 10, 10), &a, 2));
    ASSERT_TRUE(a2.Create(nullptr, L"A2", WS_CHILD, CRect(0, 0, 10, 10), &a1, 3));
    ASSERT_TRUE(b.Create(nullptr, L"B", WS_CHILD, CRect(0, 0, 50, 50), &root, 4));

    g_broadcastOrder.clear();
    root.SendMessageToDescendants(WM_TEST_BROADCAST);
    ASSERT_EQ(g_broadcastOrder.size(), 4u);
    auto position = [](const wchar_t* name) {
        return std::find(g_broadcastOrder.begin(), g_broadcastOrder.end(), name) - g_broadcastOrder.begin();
    };
    EXPECT_EQ(position(L"A1"), position(L"A") + 1) << "depth first: a child's own children follow it";
    EXPECT_EQ(position(L"A2"), position(L"A1") + 1);

    g_broadcastOrder.clear();
    root.SendMessageToDescendants(WM_TEST_BROADCAST, 0, 0, FALSE);
    std::vector<std::wstring> shallow = g_broadcastOrder;
    std::sort(shallow.begin(), shallow.end());
    EXPECT_EQ(shallow, (std::vector<std::wstring>{L"A", L"B"})) << "not deep: direct children only";
    root.DestroyWindow();
}

TEST(Descendants, AWindowDestroyedByAnEarlierHandlerIsSkipped)
{
    CWnd root;
    CreateTopLevel(root);
    CBroadcastWnd a, b, b1;
    ASSERT_TRUE(a.Create(nullptr, L"A", WS_CHILD, CRect(0, 0, 50, 50), &root, 1));
    ASSERT_TRUE(b.Create(nullptr, L"B", WS_CHILD, CRect(0, 0, 50, 50), &root, 2));
    // A goes first in Z order, and its handler destroys B with B's child.
    ASSERT_TRUE(a.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    ASSERT_EQ(GetTopWindow(root.m_hWnd), a.m_hWnd);
    ASSERT_TRUE(b1.Create(nullptr, L"B1", WS_CHILD, CRect(0, 0, 10, 10), &b, 3));
    a.m_pDestroyOnBroadcast = &b;

    g_broadcastOrder.clear();
    root.SendMessageToDescendants(WM_TEST_BROADCAST);
    EXPECT_EQ(g_broadcastOrder, (std::vector<std::wstring>{L"A"})) << "B and its child were destroyed by A's handler";
    EXPECT_EQ(b.m_hWnd, nullptr);
    EXPECT_EQ(b1.m_hWnd, nullptr);
    root.DestroyWindow();
}

TEST(WindowGeometry, CenterWindowCentresATopLevelWindowOnTheWorkArea)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"centred", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    wnd.CenterWindow();
    CRect work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 400);
    EXPECT_LE(std::abs(rect.CenterPoint().x - work.CenterPoint().x), 1);
    EXPECT_LE(std::abs(rect.CenterPoint().y - work.CenterPoint().y), 1);

    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 100, 50), &wnd, 1));
    child.CenterWindow();
    CRect client, childRect;
    wnd.GetClientRect(&client);
    child.GetWindowRect(&childRect);
    wnd.ScreenToClient(&childRect);
    EXPECT_LE(std::abs(childRect.CenterPoint().x - client.CenterPoint().x), 1);
    EXPECT_LE(std::abs(childRect.CenterPoint().y - client.CenterPoint().y), 1);
    wnd.DestroyWindow();
}

TEST(WindowStyle, ModifyStyleReportsAChange)
{
    CWnd wnd;
    CreateTopLevel(wnd);
    EXPECT_TRUE((wnd.GetStyle() & WS_THICKFRAME) != 0);
    EXPECT_TRUE(wnd.ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED));
    EXPECT_EQ(wnd.GetStyle() & WS_THICKFRAME, 0u);
    EXPECT_FALSE(wnd.ModifyStyle(WS_THICKFRAME, 0)) << "nothing left to change";
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_NE(wnd.GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    wnd.DestroyWindow();
}

const UINT WM_TEST_END_MODAL = WM_APP + 30;

class CModalTestWnd : public CWnd
{
protected:
    afx_msg LRESULT OnEndModal(WPARAM wParam, LPARAM)
    {
        EndModalLoop(int(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalTestWnd, CWnd)
    ON_MESSAGE(WM_TEST_END_MODAL, &CModalTestWnd::OnEndModal)
END_MESSAGE_MAP()

TEST(ModalLoop, RunsUntilEndModalLoopAndReturnsItsResult)
{
    CModalTestWnd wnd;
    CreateTopLevel(wnd);
    wnd.PostMessage(WM_TEST_END_MODAL, 7);
    EXPECT_EQ(wnd.RunModalLoop(), 7);
    wnd.DestroyWindow();
}
} // namespace
