// CWnd's Active Accessibility. WM_GETOBJECT for the client area is answered
// with an IAccessible of the framework that asks the window object's
// virtuals; the rest of IAccessible is the system's standard proxy. The
// answering functions report the window's child windows as its accessible
// children 1..n, in Z-order.
#include "framework/Framework.h"

#include <vector>

namespace
{
// The system's standard client object of the window, or null.
IAccessible* CreateStandardProxy(HWND hWnd)
{
    // Stays null unless creation succeeds. A non-null result carries one reference that the caller
    // must release or hand on: CWndAccessible keeps it until its destructor, WithStandardProxy
    // drops it after a single call.
    IAccessible* pStandard = nullptr;
    if (hWnd == nullptr || FAILED(AfxCreateStdAccessibleObject(hWnd, LONG(OBJID_CLIENT), __uuidof(IAccessible),
                                                               reinterpret_cast<void**>(&pStandard))))
        return nullptr;
    return pStandard;
}

// Hidden and disabled children are listed too, so a child id counts every direct child. The list
// is taken afresh on each call: a child created, destroyed or moved in Z-order between two calls
// changes which window an id names.
std::vector<HWND> ChildWindows(HWND hWnd)
{
    std::vector<HWND> children;
    // GW_CHILD gives the child at the top of the Z-order and GW_HWNDNEXT the one below it, so the
    // vector runs from top to bottom. Grandchildren are not visited.
    for (HWND hWndChild = ::GetWindow(hWnd, GW_CHILD); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
        children.push_back(hWndChild);
    return children;
}

// The child window that a child id names, or null (also for CHILDID_SELF).
HWND ChildWindowOf(HWND hWnd, const VARIANT& varChild)
{
    // Ids start at 1, so 0 and negative values are turned away here. This also keeps the cast to
    // size_t below from making a huge index out of a negative id.
    if (varChild.vt != VT_I4 || varChild.lVal <= CHILDID_SELF)
        return nullptr;
    std::vector<HWND> children = ChildWindows(hWnd);
    if (size_t(varChild.lVal) > children.size())
        return nullptr;
    // Id n is at index n - 1: with three children, id 1 gives children[0], id 3 gives children[2],
    // and id 4 was refused by the size check.
    return children[size_t(varChild.lVal) - 1];
}

// A variant of another type, VT_EMPTY included, is not taken as the window itself. ChildWindowOf
// refuses it as well, so the answering functions that take a child id return E_INVALIDARG for it.
bool IsSelf(const VARIANT& varChild)
{
    return varChild.vt == VT_I4 && varChild.lVal == CHILDID_SELF;
}

// The text as read aloud: "&Next" is "Next", "&&" is "&".
CString WithoutMnemonics(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        // Skipping the ampersand and then appending whatever follows serves both cases. In "A&&B"
        // the first ampersand is skipped and the second is appended as text, giving "A&B"; the
        // loop then moves past it, so it is not read as a new mnemonic mark. A lone ampersand at
        // the very end has nothing to mark and is dropped.
        if (text[i] == L'&' && i + 1 < text.GetLength())
            ++i;
        else if (text[i] == L'&')
            break;
        result += text[i];
    }
    return result;
}

CString WindowTextOf(HWND hWnd)
{
    // The reported length may be larger than the text really is, so it only sizes the buffer; the
    // extra character is for the terminating null.
    int nLength = ::GetWindowTextLengthW(hWnd);
    CString text;
    int nCopied = ::GetWindowTextW(hWnd, text.GetBuffer(nLength + 1), nLength + 1);
    // The string is cut to the count really copied, not to the length asked for. With no text or a
    // failed call the count is 0 and the result is empty.
    text.ReleaseBuffer(nCopied);
    return text;
}

// The role of a control, from its window class and style.
long RoleOfControl(HWND hWnd)
{
    // Class names are compared without regard to case, as window classes are registered that way.
    // If the name can't be read, the array stays empty, nothing matches and the role ends as
    // ROLE_SYSTEM_CLIENT.
    wchar_t className[64] = {};
    ::GetClassNameW(hWnd, className, 64);
    const DWORD dwStyle = DWORD(::GetWindowLongPtrW(hWnd, GWL_STYLE));
    if (lstrcmpiW(className, L"Button") == 0)
    {
        // The button kinds are values of a masked field, not separate bits, so they must be
        // compared after masking. Testing them with a bitwise AND would confuse kinds:
        // BS_AUTOCHECKBOX is 3, which shares bits with BS_CHECKBOX, 2.
        switch (dwStyle & BS_TYPEMASK)
        {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return ROLE_SYSTEM_CHECKBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return ROLE_SYSTEM_RADIOBUTTON;
        case BS_GROUPBOX: return ROLE_SYSTEM_GROUPING;
        // Plain, default and owner-drawn buttons all end here.
        default: return ROLE_SYSTEM_PUSHBUTTON;
        }
    }
    if (lstrcmpiW(className, L"Static") == 0)
    {
        // The static kinds are also values of a masked field; styles outside the mask, such as
        // SS_NOTIFY, don't disturb the choice.
        switch (dwStyle & SS_TYPEMASK)
        {
        case SS_ICON:
        case SS_BITMAP:
        case SS_ENHMETAFILE: return ROLE_SYSTEM_GRAPHIC;
        default: return ROLE_SYSTEM_STATICTEXT;
        }
    }
    struct ClassRole
    {
        const wchar_t* className;
        long role;
    };
    // Whole class names only. An entry added here changes more than the role of children:
    // get_accRole also uses it for a window of that class asking about itself, in place of the
    // standard proxy's answer.
    static const ClassRole roles[] = {
        {L"Edit", ROLE_SYSTEM_TEXT},
        {L"ComboBox", ROLE_SYSTEM_COMBOBOX},
        {L"ListBox", ROLE_SYSTEM_LIST},
        {L"ScrollBar", ROLE_SYSTEM_SCROLLBAR},
        {L"SysListView32", ROLE_SYSTEM_LIST},
        {L"SysTreeView32", ROLE_SYSTEM_OUTLINE},
        {L"SysTabControl32", ROLE_SYSTEM_PAGETABLIST},
        {L"msctls_progress32", ROLE_SYSTEM_PROGRESSBAR},
        {L"SysLink", ROLE_SYSTEM_LINK},
    };
    for (const ClassRole& entry : roles)
    {
        if (lstrcmpiW(className, entry.className) == 0)
            return entry.role;
    }
    // get_accRole reads this value as "no known control class" and then lets the standard proxy
    // answer for the window itself.
    return ROLE_SYSTEM_CLIENT; // a window of the program's own
}

// Builds the state bits for a child window from its live state. Bits add up: a hidden, disabled
// check box that is checked gives INVISIBLE, UNAVAILABLE and CHECKED together.
long StateOfControl(HWND hWnd)
{
    long state = 0;
    const DWORD dwStyle = DWORD(::GetWindowLongPtrW(hWnd, GWL_STYLE));
    // IsWindowVisible also looks at the parents, so a child with WS_VISIBLE counts as invisible
    // while its parent is hidden.
    if (!::IsWindowVisible(hWnd))
        state |= STATE_SYSTEM_INVISIBLE;
    // A disabled window can't take the focus by keyboard, so it is not reported as focusable even
    // when it has WS_TABSTOP.
    if (!::IsWindowEnabled(hWnd))
        state |= STATE_SYSTEM_UNAVAILABLE;
    else if (dwStyle & WS_TABSTOP)
        state |= STATE_SYSTEM_FOCUSABLE;
    // GetFocus knows only the focus of the calling thread's message queue; a window focused in
    // another thread is not recognised here.
    if (::GetFocus() == hWnd)
        state |= STATE_SYSTEM_FOCUSED;
    // Room for 15 characters is enough: a longer class name is cut, and the cut name still can't
    // equal "Button".
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    if (lstrcmpiW(className, L"Button") == 0)
    {
        // Asked of every button kind; push buttons and group boxes answer BST_UNCHECKED, which
        // adds no bit.
        LRESULT check = ::SendMessageW(hWnd, BM_GETCHECK, 0, 0);
        if (check == BST_CHECKED)
            state |= STATE_SYSTEM_CHECKED;
        else if (check == BST_INDETERMINATE)
            state |= STATE_SYSTEM_MIXED;
    }
    return state;
}

// The IAccessible handed out for a framework window. It keeps the window's
// handle, not its object, since a client may hold it after the window is gone.
class CWndAccessible : public IAccessible, public IOleWindow
{
public:
    // The count starts at 1 for the creator, who must release it. pStandard is taken over without
    // an AddRef, so the creator must not release that one as well.
    CWndAccessible(HWND hWnd, IAccessible* pStandard) : m_nRefs(1), m_hWnd(hWnd), m_pStandard(pStandard) {}
    virtual ~CWndAccessible()
    {
        if (m_pStandard != nullptr)
            m_pStandard->Release();
    }
    CWndAccessible(const CWndAccessible&) = delete;
    CWndAccessible& operator=(const CWndAccessible&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        // IUnknown and IDispatch are answered through the IAccessible base. Both bases derive from
        // IUnknown, so a fixed choice is needed: COM identity demands the same IUnknown pointer on
        // every query.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible))
            *ppv = static_cast<IAccessible*>(this);
        else if (riid == __uuidof(IOleWindow))
            *ppv = static_cast<IOleWindow*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_nRefs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because m_nRefs is gone once the object has deleted
        // itself.
        LONG nRefs = InterlockedDecrement(&m_nRefs);
        if (nRefs == 0)
            delete this;
        return ULONG(nRefs);
    }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        if (phwnd == nullptr)
            return E_POINTER;
        *phwnd = m_hWnd;
        // Answers from the stored handle without checking it, so a client still gets the handle
        // after the window is destroyed.
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: the standard proxy's.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
    {
        // Unlike the IAccessible methods below, the four IDispatch methods don't ask whether the
        // window still exists; they need only the proxy.
        return m_pStandard != nullptr ? m_pStandard->GetTypeInfoCount(pctinfo) : E_NOTIMPL;
    }
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override
    {
        return m_pStandard != nullptr ? m_pStandard->GetTypeInfo(iTInfo, lcid, ppTInfo) : E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override
    {
        return m_pStandard != nullptr ? m_pStandard->GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId) : E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        return m_pStandard != nullptr ? m_pStandard->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult,
                                                            pExcepInfo, puArgErr)
                                      : E_NOTIMPL;
    }

    // IAccessible: the window object's virtuals.
    STDMETHODIMP get_accChildCount(long* pcountChildren) override
    {
        // The window object is looked up anew on each call instead of being stored. When the
        // window is destroyed or has no object attached any more, the client gets
        // RPC_E_DISCONNECTED rather than a call through a dangling pointer. The next six methods
        // work the same way.
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->get_accChildCount(pcountChildren) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accChild(VARIANT varChild, IDispatch** ppdispChild) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->get_accChild(varChild, ppdispChild) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->get_accName(varChild, pszName) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->get_accRole(varChild, pvarRole) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->get_accState(varChild, pvarState) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override
    {
        CWnd* pWnd = Window();
        return pWnd != nullptr ? pWnd->accHitTest(xLeft, yTop, pvarChild) : RPC_E_DISCONNECTED;
    }

    // IAccessible: the standard proxy's.
    STDMETHODIMP get_accParent(IDispatch** ppdispParent) override
    {
        // Standard() gives null for a destroyed window even though the proxy is still held, so the
        // proxy is not asked about a window that is gone.
        return Standard() != nullptr ? m_pStandard->get_accParent(ppdispParent) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override
    {
        return Standard() != nullptr ? m_pStandard->get_accValue(varChild, pszValue) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override
    {
        return Standard() != nullptr ? m_pStandard->get_accDescription(varChild, pszDescription) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override
    {
        return Standard() != nullptr ? m_pStandard->get_accHelp(varChild, pszHelp) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override
    {
        return Standard() != nullptr ? m_pStandard->get_accHelpTopic(pszHelpFile, varChild, pidTopic)
                                     : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override
    {
        return Standard() != nullptr ? m_pStandard->get_accKeyboardShortcut(varChild, pszKeyboardShortcut)
                                     : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accFocus(VARIANT* pvarChild) override
    {
        return Standard() != nullptr ? m_pStandard->get_accFocus(pvarChild) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override
    {
        return Standard() != nullptr ? m_pStandard->get_accSelection(pvarChildren) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override
    {
        return Standard() != nullptr ? m_pStandard->get_accDefaultAction(varChild, pszDefaultAction)
                                     : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP accSelect(long flagsSelect, VARIANT varChild) override
    {
        return Standard() != nullptr ? m_pStandard->accSelect(flagsSelect, varChild) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override
    {
        return Standard() != nullptr ? m_pStandard->accNavigate(navDir, varStart, pvarEndUpAt) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP accDoDefaultAction(VARIANT varChild) override
    {
        return Standard() != nullptr ? m_pStandard->accDoDefaultAction(varChild) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP put_accName(VARIANT varChild, BSTR szName) override
    {
        return Standard() != nullptr ? m_pStandard->put_accName(varChild, szName) : RPC_E_DISCONNECTED;
    }
    STDMETHODIMP put_accValue(VARIANT varChild, BSTR szValue) override
    {
        return Standard() != nullptr ? m_pStandard->put_accValue(varChild, szValue) : RPC_E_DISCONNECTED;
    }

private:
    // FromHandlePermanent finds only an object already attached to the handle; it makes no
    // temporary one, which would lack the derived class's overrides.
    CWnd* Window() const { return ::IsWindow(m_hWnd) ? CWnd::FromHandlePermanent(m_hWnd) : nullptr; }
    IAccessible* Standard() const { return ::IsWindow(m_hWnd) ? m_pStandard : nullptr; }

    LONG m_nRefs;
    HWND m_hWnd;
    IAccessible* m_pStandard;
};

// Calls fn on a fresh standard proxy of the window.
template <typename Fn> HRESULT WithStandardProxy(HWND hWnd, Fn fn)
{
    // The proxy is made straight from the system, not through CWndAccessible: that object calls
    // the window's virtuals, and the default virtuals call this function, so going through it
    // would recurse without end.
    IAccessible* pStandard = CreateStandardProxy(hWnd);
    if (pStandard == nullptr)
        return E_FAIL;
    // The proxy lives only for this call. fn must not store the pointer, and its HRESULT is passed
    // on unchanged, success codes such as S_FALSE included.
    HRESULT hr = fn(pStandard);
    pStandard->Release();
    return hr;
}
} // namespace

LRESULT CWnd::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    // Object ids are 32-bit and OBJID_CLIENT is negative. Cutting lParam to LONG makes the
    // comparison hold in a 64-bit process whether or not the sender extended the sign. Other ids,
    // such as the title bar's or the caret's, get the default handling.
    if (LONG(lParam) != LONG(OBJID_CLIENT))
        return Default();
    IAccessible* pStandard = CreateStandardProxy(m_hWnd);
    if (pStandard == nullptr)
        return Default();
    CWndAccessible* pAccessible = new CWndAccessible(m_hWnd, pStandard);
    // The cast picks one of the two IUnknown bases. On success the result is an encoded reference
    // that must be returned from the message as it stands; on failure it is an error code, and the
    // Release below then destroys the object together with its proxy.
    LRESULT lResult = AfxLresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(pAccessible));
    pAccessible->Release(); // the marshalled reference keeps it alive
    return lResult;
}

// ---- Default virtuals: the standard proxy, with the children named by the
// answering functions where the proxy knows nothing of them. ----

HRESULT CWnd::get_accChildCount(long* pcountChildren)
{
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->get_accChildCount(pcountChildren); });
}

HRESULT CWnd::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->get_accChild(varChild, ppdispChild); });
}

HRESULT CWnd::get_accName(VARIANT varChild, BSTR* pszName)
{
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->get_accName(varChild, pszName); });
}

HRESULT CWnd::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (pvarRole == nullptr)
        return E_POINTER;
    // Child ids are settled first, from the window list. CHILDID_SELF and ids out of range give
    // null here and go on to the checks below.
    if (HWND hWndChild = ChildWindowOf(m_hWnd, varChild))
    {
        // Initialises without freeing: the variant is purely an output, and whatever it held
        // before is overwritten.
        AfxVariantInit(pvarRole);
        pvarRole->vt = VT_I4;
        pvarRole->lVal = RoleOfControl(hWndChild);
        return S_OK;
    }
    // A control of the system's classes (a button, a static...) is that
    // control for itself too, whatever the standard proxy of the platform knows.
    const long nOwnRole = RoleOfControl(m_hWnd);
    // For example, a check box asked about itself answers ROLE_SYSTEM_CHECKBUTTON here, while a
    // window of the program's own class falls through to the proxy.
    if (IsSelf(varChild) && nOwnRole != ROLE_SYSTEM_CLIENT)
    {
        AfxVariantInit(pvarRole);
        pvarRole->vt = VT_I4;
        pvarRole->lVal = nOwnRole;
        return S_OK;
    }
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->get_accRole(varChild, pvarRole); });
}

HRESULT CWnd::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    if (pvarState == nullptr)
        return E_POINTER;
    if (HWND hWndChild = ChildWindowOf(m_hWnd, varChild))
    {
        AfxVariantInit(pvarState);
        pvarState->vt = VT_I4;
        pvarState->lVal = StateOfControl(hWndChild);
        return S_OK;
    }
    // Reached for the window itself and for ids that name no child. Unlike the role, the window's
    // own state comes from the proxy for control classes too.
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->get_accState(varChild, pvarState); });
}

HRESULT CWnd::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    return WithStandardProxy(
        m_hWnd, [&](IAccessible* p) { return p->accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild); });
}

HRESULT CWnd::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return WithStandardProxy(m_hWnd, [&](IAccessible* p) { return p->accHitTest(xLeft, yTop, pvarChild); });
}

// ---- Answering functions: the child windows as children 1..n ----

HRESULT CWnd::GetAccessibleChildCount(long* pcountChildren)
{
    // Counts the same list that ids are resolved against, so every id from 1 to this count names a
    // child as long as the children don't change. No children gives 0 and S_OK.
    if (pcountChildren == nullptr)
        return E_POINTER;
    *pcountChildren = long(ChildWindows(m_hWnd).size());
    return S_OK;
}

HRESULT CWnd::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (ppdispChild == nullptr)
        return E_POINTER;
    *ppdispChild = nullptr;
    // CHILDID_SELF is refused too, since ChildWindowOf gives null for it.
    if (ChildWindowOf(m_hWnd, varChild) == nullptr)
        return E_INVALIDARG;
    // A child is a simple element of this object: its name, role, state and
    // place are asked of this object with its child id.
    return S_FALSE;
}

HRESULT CWnd::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (pszName == nullptr)
        return E_POINTER;
    *pszName = nullptr;
    HWND hWndNamed = IsSelf(varChild) ? m_hWnd : ChildWindowOf(m_hWnd, varChild);
    if (hWndNamed == nullptr)
        return E_INVALIDARG;
    CString name = WithoutMnemonics(WindowTextOf(hWndNamed));
    // Tested after the ampersands are removed, so a text of just "&" also counts as no name. The
    // caller then gets S_FALSE with a null string.
    if (name.IsEmpty())
        return S_FALSE;
    *pszName = name.AllocSysString();
    // The caller owns the string and frees it with SysFreeString.
    return *pszName != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The child id comes first here but last in accLocation, so an override that forwards to this
// function must reorder its arguments.
HRESULT CWnd::GetAccessibilityLocation(VARIANT varChild, long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight)
{
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr)
        return E_POINTER;
    HWND hWndPlaced = IsSelf(varChild) ? m_hWnd : ChildWindowOf(m_hWnd, varChild);
    if (hWndPlaced == nullptr)
        return E_INVALIDARG;
    // Window rectangles are in screen coordinates, as IAccessible wants them, but hold right and
    // bottom edges where it wants sizes: left 100 and right 300 give a width of 200.
    RECT rc = {};
    ::GetWindowRect(hWndPlaced, &rc);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.right - rc.left;
    *pcyHeight = rc.bottom - rc.top;
    return S_OK;
}

HRESULT CWnd::GetAccessibilityHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    if (pvarChild == nullptr)
        return E_POINTER;
    // Set up before the first return below, so a point outside the window leaves a valid empty
    // variant.
    AfxVariantInit(pvarChild);
    RECT rcWindow = {};
    ::GetWindowRect(m_hWnd, &rcWindow);
    POINT pt = {xLeft, yTop};
    // The point is in screen coordinates, like the rectangle. PtInRect leaves out the right and
    // bottom edges: with left 0 and right 100, x = 99 is inside and x = 100 is not.
    if (!::PtInRect(&rcWindow, pt))
        return S_FALSE; // VT_EMPTY: not on this window
    // The first visible child in Z-order under the point, else the window.
    std::vector<HWND> children = ChildWindows(m_hWnd);
    pvarChild->vt = VT_I4;
    // Stands as the answer unless the loop finds a child, so a point on a bare part of the window
    // names the window itself.
    pvarChild->lVal = CHILDID_SELF;
    for (size_t i = 0; i < children.size(); ++i)
    {
        RECT rc = {};
        ::GetWindowRect(children[i], &rc);
        if (::IsWindowVisible(children[i]) && ::PtInRect(&rc, pt))
        {
            // Skipped hidden children still use up their id. If children[0] is hidden and
            // children[1] lies under the point, the answer is 2, the id that ChildWindowOf turns
            // back into the same window.
            pvarChild->lVal = long(i + 1);
            break;
        }
    }
    return S_OK;
}
