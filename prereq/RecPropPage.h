// The recommendations page: "Try the following first:", the plug-ins that the
// started plug-in recommends, and Skip. The first page of the wizard; with a
// requirements page behind it, Skip leads there instead of loading.
#pragma once

#include "framework/Framework.h"
#include "prereq/PrereqPageDesign.h"

class CRecPropPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CRecPropPage)

public:
    CRecPropPage();
    virtual ~CRecPropPage();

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
    // Set when Skip was applied while a requirements page follows: Next then
    // moves on to that page instead of loading.
    bool m_bAdvance;
};
