// One button of the program list: an icon button that stands for one plug-in.
#pragma once

#include "contracts/IconButton.h"
#include "framework/Framework.h"

class CPluginButton : public CIconButton
{
    DECLARE_DYNAMIC(CPluginButton)

public:
    explicit CPluginButton(const CString& strPluginID);
    virtual ~CPluginButton();

    CString GetPluginID() const;

    // Gives the button its font (14 pixels high, 7 wide, normal weight), then
    // creates the window.
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

protected:
    CString m_strPluginID;

    DECLARE_MESSAGE_MAP()
};
