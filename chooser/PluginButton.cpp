#include "chooser/PluginButton.h"

IMPLEMENT_DYNAMIC(CPluginButton, CIconButton)

BEGIN_MESSAGE_MAP(CPluginButton, CIconButton)
END_MESSAGE_MAP()

CPluginButton::CPluginButton(const CString& strPluginID) : m_strPluginID(strPluginID)
{
}

CPluginButton::~CPluginButton() = default;

CString CPluginButton::GetPluginID() const
{
    return m_strPluginID;
}

BOOL CPluginButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    SetFontSizeAndRebuild(14);
    SetFontWidthAndRebuild(7);
    SetFontWeightAndRebuild(FW_NORMAL);
    return CIconButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}
