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

// The icon drawn belongs to the document's cache.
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

void CPluginButton::SetDpi(UINT nDpi, const PluginMetadata* pMetadata, CScaledIconCache* pIcons)
{
    SetFontForDpi(nDpi);
    const int nIconSize = AfxScaleByDpi(kIconSize, nDpi);
    m_pIconMetadata = pIcons != nullptr ? pMetadata : nullptr;
    m_pIcons = pIcons;
    m_nIconWidth = nIconSize;
    m_nIconHeight = nIconSize;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CPluginButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_pIconMetadata != nullptr)
    {
        m_hIcon = m_pIcons->Get(*m_pIconMetadata, m_nIconWidth);
        m_pIconMetadata = nullptr;
    }
    CIconButton::DrawItem(lpDrawItemStruct);
}
