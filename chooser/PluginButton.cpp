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
    SetFontForDpi(AfxGetWindowDpi(pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr));
    SetFontWeightAndRebuild(FW_NORMAL);
    return CIconButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CPluginButton::SetFontForDpi(UINT nDpi)
{
    SetFontSizeAndRebuild(AfxScaleByDpi(kFontHeight, nDpi));
    SetFontWidthAndRebuild(AfxScaleByDpi(kFontWidth, nDpi));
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
        m_hIcon = m_pIcons->Get(m_pIconMetadata->GetIconFile(), m_pIconMetadata->GetIcon(), m_nIconWidth);
        m_pIconMetadata = nullptr;
    }
    CIconButton::DrawItem(lpDrawItemStruct);
}
