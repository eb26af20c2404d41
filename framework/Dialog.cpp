/*
 * Creates dialogs from templates, modeless through Create or modal through DoModal, and moves data
 * between their controls and variables. Both routes meet in CreateDlgIndirect, which hooks window
 * creation so that the window is bound to its object; the WM_INITDIALOG that follows reaches
 * OnInitDialog, which fills the controls. OnOK reads them back before it ends the dialog.
 * EndDialog leaves the result and an end request in members, which DoModal looks at after creation
 * and returns from at the end.
 */
#include "framework/Framework.h"

// ---- Dialog templates -----------------------------------------------------------

namespace
{
// The extended template begins with its version 1 and the signature 0xFFFF.
struct DialogTemplateExHead
{
    WORD dlgVer;
    WORD signature;
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
};

bool IsExtendedTemplate(const DLGTEMPLATE* pTemplate)
{
    // A plain template starts with its 32-bit style, whose high word lies where the signature
    // would be. A style of 0x80C80000 puts 0x80C8 there, so the template is taken as plain.
    return reinterpret_cast<const DialogTemplateExHead*>(pTemplate)->signature == 0xFFFF;
}
} // namespace

std::vector<BYTE> AfxLoadDialogTemplate(HINSTANCE hInst, LPCTSTR lpszTemplateName)
{
    std::vector<BYTE> copy;
    HRSRC hResource = AfxFindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
        return copy;
    HGLOBAL hGlobal = ::LoadResource(hInst, hResource);
    const BYTE* pData = hGlobal != nullptr ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    DWORD cbSize = ::SizeofResource(hInst, hResource);
    // Data too short for a header gives the same empty vector as a missing resource, so callers
    // test only empty(). The 18 bytes of DLGTEMPLATE also cover the 16 of DialogTemplateExHead.
    if (pData != nullptr && cbSize >= sizeof(DLGTEMPLATE))
        copy.assign(pData, pData + cbSize);
    return copy;
}

DWORD AfxGetDialogTemplateStyle(const DLGTEMPLATE* pTemplate, DWORD* pdwExStyle)
{
    if (IsExtendedTemplate(pTemplate))
    {
        // The extended header stores exStyle before style, the reverse of DLGTEMPLATE, so the
        // fields cannot be read through the plain structure.
        const auto* pHead = reinterpret_cast<const DialogTemplateExHead*>(pTemplate);
        if (pdwExStyle != nullptr)
            *pdwExStyle = pHead->exStyle;
        return pHead->style;
    }
    if (pdwExStyle != nullptr)
        *pdwExStyle = pTemplate->dwExtendedStyle;
    return pTemplate->style;
}

void AfxSetDialogTemplateStyle(DLGTEMPLATE* pTemplate, DWORD dwStyle, DWORD dwExStyle)
{
    if (IsExtendedTemplate(pTemplate))
    {
        auto* pHead = reinterpret_cast<DialogTemplateExHead*>(pTemplate);
        pHead->style = dwStyle;
        pHead->exStyle = dwExStyle;
        return;
    }
    pTemplate->style = dwStyle;
    pTemplate->dwExtendedStyle = dwExStyle;
}

bool AfxIsInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// ---- The dialog procedure -------------------------------------------------------

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // FALSE leaves the message to the dialog manager's default handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr && lParam != 0)
    {
        // The creation hook did not see the window: bind it now.
        pWnd = reinterpret_cast<CWnd*>(lParam);
        if (!pWnd->SubclassWindow(hWnd))
            return TRUE;
    }
    // The result of OnInitDialog goes back to the system: TRUE lets it set the initial focus,
    // FALSE keeps the focus an override has set itself.
    if (CDialog* pDialog = DynamicDowncast<CDialog>(pWnd))
        return pDialog->OnInitDialog();
    return TRUE;
}

// ---- Data exchange --------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    if (m_pDlgWnd == nullptr || m_pDlgWnd->m_hWnd == nullptr)
        return nullptr;
    return ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (m_hWnd == nullptr)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

// The direction of the exchange plays no part: the first one that finds the control binds it, and
// later ones leave it alone.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != nullptr)
        return; // bound by an earlier exchange
    HWND hWndControl = pDX->PrepareCtrl(nIDC);
    if (hWndControl != nullptr)
        rControl.SubclassWindow(hWndControl);
}

namespace
{
bool IsRadioButton(HWND hWnd)
{
    return (::SendMessageW(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}
} // namespace

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndFirst = pDX->PrepareCtrl(nIDC);
    if (hWndFirst == nullptr)
        return;
    // -1 means that no button is checked. It also serves below as the mark that none has been
    // found yet, so the first checked button wins.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button up to the next control that
    // starts a group of its own; only radio buttons are counted.
    int index = 0;
    // With three buttons of which the second is checked, saving gives 1. Loading 2 checks the
    // third and clears the others, and loading -1 clears them all.
    for (HWND hWnd = hWndFirst; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
    {
        if (hWnd != hWndFirst && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_GROUP) != 0)
            break;
        // Skipped controls take no index: a radio button, a label and another radio button count
        // as 0 and 1.
        if (!IsRadioButton(hWnd))
            continue;
        if (pDX->m_bSaveAndValidate)
        {
            if (value == -1 && ::SendMessageW(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        }
        else
        {
            ::SendMessageW(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndControl = pDX->PrepareCtrl(nIDC);
    if (hWndControl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        // The reported length leaves out the terminator, hence the extra character: "abc" needs a
        // buffer of 4. The length may also exceed the real text, so the string is cut to the count
        // actually copied.
        int nLength = ::GetWindowTextLengthW(hWndControl);
        int nCopied = ::GetWindowTextW(hWndControl, value.GetBuffer(nLength + 1), nLength + 1);
        value.ReleaseBuffer(nCopied);
    }
    else
    {
        ::SetWindowTextW(hWndControl, value);
    }
}

// ---- CDialog --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr),
      m_nIDHelp(0),
      m_pParentWnd(nullptr),
      m_lpDialogTemplate(nullptr),
      m_bModal(FALSE),
      m_bEndRequested(FALSE),
      m_nDialogResult(-1)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = lpszTemplateName;
    // Only a numeric identifier can serve as help ID; a template given by name leaves it 0.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = UINT(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A help ID that is already set is kept; only 0 is replaced.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = UINT(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    HINSTANCE hInst = AfxGetResourceHandle();
    // The copy has to last only until CreateDlgIndirect returns, because the system reads the
    // template during creation.
    std::vector<BYTE> dialogTemplate = AfxLoadDialogTemplate(hInst, lpszTemplateName);
    if (dialogTemplate.empty())
        return FALSE;
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    return CreateDlgIndirect(reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate.data()), pParentWnd, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (hDialogTemplate == nullptr)
        return FALSE;
    // The block stays locked until creation is over, since the template is read through this
    // pointer. A failed lock gives null, which CreateIndirect turns into FALSE.
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate));
    BOOL bCreated = CreateIndirect(lpTemplate, pParentWnd);
    ::GlobalUnlock(hDialogTemplate);
    return bCreated;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // One object holds one window at a time, so a second creation is refused while the first
    // window exists.
    if (m_hWnd != nullptr || lpDialogTemplate == nullptr)
        return FALSE;
    // Both members are reset before the window is made, because OnInitDialog runs inside the
    // creation call and may already end the dialog. Resetting them later would lose that result.
    m_bEndRequested = FALSE;
    m_nDialogResult = -1;
    HWND hWndParent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    AfxHookWindowCreate(this);
    // The object travels as a CWnd pointer because AfxDlgProc casts lParam back to exactly that
    // type.
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, hWndParent, &AfxDlgProc,
                                             reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
    AfxUnhookWindowCreate();
    // A dialog that refused its creation is gone, and the object let go of it.
    return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must stay valid until DoModal has created the
    // window.
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // Declared outside the block below because lpTemplate may point into it until the dialog is
    // created.
    std::vector<BYTE> resourceTemplate;
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    if (lpTemplate == nullptr)
    {
        resourceTemplate = AfxLoadDialogTemplate(hInst, m_lpszTemplateName);
        if (resourceTemplate.empty())
            return -1;
        lpTemplate = reinterpret_cast<LPCDLGTEMPLATE>(resourceTemplate.data());
    }

    // The owner is disabled while the dialog runs, as the dialog manager's
    // own modal loop does.
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd);
    HWND hWndOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    BOOL bEnableOwner = FALSE;
    // An owner that was already disabled is left alone and is not enabled afterwards, so an outer
    // modal state survives this dialog.
    if (hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner))
    {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }

    // Set before creation because EndDialog, if called from OnInitDialog, uses it to choose how to
    // end the dialog.
    m_bModal = TRUE;
    if (CreateDlgIndirect(lpTemplate, pOwner, hInst))
    {
        // OnInitDialog may already have ended the dialog.
        if (!m_bEndRequested)
        {
            ShowWindow(SW_SHOWNORMAL);
            RunModalLoop();
        }
    }
    m_bModal = FALSE;

    // Give the activation back to the owner before the dialog goes, so the
    // system does not activate some other window meanwhile.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (m_hWnd != nullptr)
    {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        // The activation moves only if the dialog still holds it, so another window that has
        // become active meanwhile keeps it.
        if (hWndOwner != nullptr && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndOwner);
        DestroyWindow();
    }
    // This is the value given to EndDialog, or still -1 if the window could not be created and
    // nothing ended the dialog.
    return m_nDialogResult;
}

BOOL CDialog::OnInitDialog()
{
    // DDX_Control bindings are made during this exchange, so an override can use its bound control
    // members only after calling this version.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    // The result and the request are stored before the window test, so DoModal finds them even
    // when the dialog ends before its loop has started.
    m_nDialogResult = nResult;
    m_bEndRequested = TRUE;
    if (m_hWnd == nullptr)
        return;
    // Ending the modal loop leaves the window in place; DoModal hides and destroys it after
    // enabling the owner again.
    if (m_bModal)
        EndModalLoop(nResult);
    else
        ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, FALSE);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // With TRUE as lParam, WM_NEXTDLGCTL takes wParam as the window to focus. With FALSE, as in
    // NextDlgCtrl and PrevDlgCtrl, it is a direction: 0 for next, nonzero for previous.
    if (pWndCtrl != nullptr && pWndCtrl->m_hWnd != nullptr)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    // The answer is more than the ID: the low word holds the ID and the high word DC_HASDEFID
    // (0x534B) when there is a default button. IDOK thus comes back as 0x534B0001, and no default
    // as 0.
    return DWORD(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_hWnd == nullptr || !AfxIsInputMessage(pMsg->message))
        return FALSE;
    // Input for windows outside this dialog is left to the caller, so the dialog does not take
    // their keys.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // A nonzero result means that the message has already been processed and must not be
    // translated or dispatched again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}
