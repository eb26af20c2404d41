// One button of the program list: an icon button that stands for one plug-in.
#pragma once

#include "chooser/ScaledIconCache.h"
#include "contracts/IconButton.h"
#include "contracts/PluginMetadata.h"
#include "framework/Framework.h"

class CPluginButton : public CIconButton
{
    DECLARE_DYNAMIC(CPluginButton)

public:
    explicit CPluginButton(const CString& strPluginID);
    virtual ~CPluginButton();

    CString GetPluginID() const;

    // Gives the button its font (14 pixels high, 7 wide at 96 dpi, normal
    // weight) at the DPI of pParentWnd, unless SetDpi gave it that one
    // already, then creates the window.
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    // The font and the plug-in's 16-pixel icon at nDpi: the icon is taken at
    // the scaled size from pIcons (which reads it from the plug-in's icon
    // file the first time) when the button is first drawn, so that buttons
    // scrolled out of view read none. Without metadata the button shows no
    // icon. Called before Create, it spares the new window a repaint and its
    // font a rebuild.
    void SetDpi(UINT nDpi, const PluginMetadata* pMetadata, CScaledIconCache* pIcons);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The plug-in whose icon the next draw takes from the cache; null once
    // drawn, or without metadata or cache.
    const PluginMetadata* IconToDraw() const { return m_pIconMetadata; }

protected:
    CString m_strPluginID;

    DECLARE_MESSAGE_MAP()

private:
    void SetFontForDpi(UINT nDpi);

    UINT m_nFontDpi = 0;                             // the DPI the font was made for; 0 before the first
    const PluginMetadata* m_pIconMetadata = nullptr; // library-owned; its icon is taken at the next draw
    CScaledIconCache* m_pIcons = nullptr;            // the document's; holds the icon drawn
};
