#include "chooser/PluginButton.h"

IMPLEMENT_DYNAMIC(CPluginButton, CIconButton)

BEGIN_MESSAGE_MAP(CPluginButton, CIconButton)
END_MESSAGE_MAP()

namespace
{
// At 96 dpi.
constexpr int kFontHeight = 14;
constexpr int kFontWidth = 7;
constexpr int kIconSize = 16;
} // namespace

CPluginButton::CPluginButton(const CString& strPluginID) : m_strPluginID(strPluginID)
{
}

// m_icon destroys the icon after the window, which only borrows it, is gone.
CPluginButton::~CPluginButton() = default;

CString CPluginButton::GetPluginID() const
{
    return m_strPluginID;
}

BOOL CPluginButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    HWND hParent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    SetFontForDpi(AfxGetWindowDpi(hParent));
    if (GetSafeHwnd() != nullptr || hParent == nullptr)
        return FALSE;
    // The button handles none of the messages of its own creation, so the
    // window is made by the system call and bound to this object after it:
    // without the framework's creation hook, which costs each of the list's
    // many buttons a round trip to the window server.
    HWND hWnd = ::CreateWindowExW(0, L"BUTTON", lpszCaption, dwStyle | WS_CHILD, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, hParent,
                                  reinterpret_cast<HMENU>(UINT_PTR(nID)), AfxGetInstanceHandle(), nullptr);
    if (hWnd == nullptr)
        return FALSE;
    if (SubclassWindow(hWnd))
        return TRUE;
    ::DestroyWindow(hWnd);
    return FALSE;
}

void CPluginButton::SetFontForDpi(UINT nDpi)
{
    if (nDpi == m_nFontDpi)
        return;
    m_nFontDpi = nDpi;
    // Size and width first without a rebuild: the font is made once.
    m_nFontSize = AfxScaleByDpi(kFontHeight, nDpi);
    m_nFontWidth = AfxScaleByDpi(kFontWidth, nDpi);
    SetFontWeightAndRebuild(FW_NORMAL);
}

void CPluginButton::SetDpi(UINT nDpi, const PluginMetadata* pMetadata)
{
    SetFontForDpi(nDpi);
    const int nIconSize = AfxScaleByDpi(kIconSize, nDpi);
    m_pIconMetadata = pMetadata;
    m_nIconWidth = nIconSize;
    m_nIconHeight = nIconSize;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CPluginButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_pIconMetadata != nullptr)
    {
        // The library's own icon (and, for a file it cannot read, its
        // diagnostics line) is asked for only when the file gives no image of
        // the button's size.
        const PluginMetadata* pMetadata = m_pIconMetadata;
        m_icon.LoadFromFile(
            pMetadata->GetIconFile(), [pMetadata] { return pMetadata->GetIcon(); }, m_nIconWidth);
        m_hIcon = m_icon.Handle();
        m_pIconMetadata = nullptr;
    }
    CIconButton::DrawItem(lpDrawItemStruct);
}
