// The requirements page: "You must do the following:", the plug-ins that the
// started plug-in requires, and Skip. The last page of the wizard.
#pragma once

#include "framework/Framework.h"
#include "prereq/PrereqPageDesign.h"

class CReqPropPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CReqPropPage)

public:
    CReqPropPage();
    virtual ~CReqPropPage();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    void ApplyChoice(UINT row);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnRowLabelClicked(UINT nId);
    DECLARE_MESSAGE_MAP()

private:
    CPrereqPageDesign m_design;
};
