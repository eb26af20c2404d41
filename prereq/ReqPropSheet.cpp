#include "prereq/ReqPropSheet.h"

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

void CReqPropSheet::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // Straight to the window procedure of the sheet: no layout of our own or
    // of the base class runs on a resize.
    Default();
}
