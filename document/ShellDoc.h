// The one document of the shell: owns the plug-in manager and the selected
// plug-in id, and carries out each step of the way through the screens.
#pragma once

#include <list>

#include "chooser/ScaledIconCache.h"
#include "framework/Framework.h"

class PluginManager;
class CReqPropSheet;
class CReqPropPage;
class CRecPropPage;
class RightView;

class CShellDoc : public CDocument
{
    DECLARE_DYNCREATE(CShellDoc)

public:
    CShellDoc();
    virtual ~CShellDoc();

    BOOL OnNewDocument() override;

    std::list<CString> GetPluginOrder();
    void ShowPluginDescription(const CString& name, const CString& description, const HICON& icon);
    void BuildPrereqSheet(const std::list<CString>& recommended, const std::list<CString>& required);
    void ShowPluginView(bool bAlreadyLoaded);
    void LoadPluginIntoView(CView* pHostView);
    void UpdateCaption(bool bDefault);
    CString GetPluginCaptionText();
    RightView* FindRightView();

    PluginManager* m_pPluginManager;
    CString m_strPluginID;
    bool m_bAlreadyLoaded;
    CReqPropSheet* m_pReqPropSheet;
    CReqPropPage* m_pReqPropPage;
    CRecPropPage* m_pRecPropPage;
    // The program list's icons, kept from one chooser to the next.
    CScaledIconCache m_pluginIcons;

protected:
    // Deletes the prerequisites sheet, if there is one, with its pages.
    void DeletePrereqSheet();
    // The document's first view of this class, or null.
    CView* FindViewOf(CRuntimeClass* pViewClass);

    DECLARE_MESSAGE_MAP()
};
