#include "prereq/ReqPropSheet.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(CReqPropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CReqPropSheet, CPropertySheet)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CReqPropSheet::CReqPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

CReqPropSheet::~CReqPropSheet()
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* pPage = GetPage(i);
        if (pPage != nullptr)
            delete pPage;
    }
}

void CReqPropSheet::LabelWizardButtons()
{
    // The control ids the common controls give a wizard's buttons.
    static const struct
    {
        int controlId;
        UINT textId;
    } kButtons[] = {{0x3023, IDS_WIZARD_BACK}, {0x3024, IDS_WIZARD_NEXT}, {IDCANCEL, IDS_WIZARD_CANCEL}};
    for (const auto& button : kButtons)
    {
        if (CWnd* pButton = GetDlgItem(button.controlId))
            pButton->SetWindowText(LoadResourceString(button.textId));
    }
}

void CReqPropSheet::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // Straight to the window procedure of the sheet: no layout of our own or
    // of the base class runs on a resize.
    Default();
}
