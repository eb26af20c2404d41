#include "prereq/RecPropPage.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(CRecPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CRecPropPage, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_REQ_NAME_0, IDC_REQ_SKIP_LABEL, &CRecPropPage::OnRowLabelClicked)
END_MESSAGE_MAP()

CRecPropPage::CRecPropPage()
    : CPropertyPage(IDD_PREREQ_PAGE),
      m_design(*this, IDS_RECOMMENDED_HEADER, &PluginMetadata::GetRecommendedPlugins),
      m_bAdvance(false)
{
}

CRecPropPage::~CRecPropPage()
{
}

void CRecPropPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    m_design.DoDataExchange(pDX);
}

BOOL CRecPropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_design.SetUp();
    return TRUE;
}

void CRecPropPage::OnCancel()
{
    m_design.Cancel();
}

BOOL CRecPropPage::OnSetActive()
{
    // The first page: nothing to go back to.
    m_design.FitToSheet();
    m_design.PostWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CRecPropPage::OnWizardNext()
{
    UpdateData(TRUE);
    ApplyChoice(m_design.SelectedRow());
    if (m_bAdvance)
    {
        m_bAdvance = false;
        return CPropertyPage::OnWizardNext();
    }
    m_design.ShowPluginView();
    return 0;
}

void CRecPropPage::ApplyChoice(UINT row)
{
    if (row == static_cast<UINT>(CPrereqPageDesign::SKIP_ROW) && m_design.SheetPageCount() > 1)
        m_bAdvance = true;
    m_design.ApplyChoice(row);
}

void CRecPropPage::OnRowLabelClicked(UINT nId)
{
    m_design.OnRowLabelClicked(nId);
}
