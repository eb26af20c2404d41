#include "prereq/ReqPropPage.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(CReqPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CReqPropPage, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_REQ_NAME_0, IDC_REQ_SKIP_LABEL, &CReqPropPage::OnRowLabelClicked)
END_MESSAGE_MAP()

CReqPropPage::CReqPropPage()
    : CPropertyPage(IDD_PREREQ_PAGE), m_design(*this, IDS_REQUIRED_HEADER, &PluginMetadata::GetRequiredPlugins)
{
}

CReqPropPage::~CReqPropPage()
{
}

void CReqPropPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    m_design.DoDataExchange(pDX);
}

BOOL CReqPropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_design.SetUp();
    return TRUE;
}

void CReqPropPage::OnCancel()
{
    m_design.Cancel();
}

BOOL CReqPropPage::OnSetActive()
{
    // Back only when the recommendations page stands before this one; never
    // Finish: the load starts from Next.
    m_design.FitToSheet();
    m_design.PostWizardButtons(m_design.SheetPageCount() > 1 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CReqPropPage::OnWizardNext()
{
    UpdateData(TRUE);
    ApplyChoice(m_design.SelectedRow());
    m_design.ShowPluginView();
    return 0;
}

void CReqPropPage::ApplyChoice(UINT row)
{
    m_design.ApplyChoice(row);
}

void CReqPropPage::OnRowLabelClicked(UINT nId)
{
    m_design.OnRowLabelClicked(nId);
}
