// The prerequisites wizard sheet: a property sheet that owns its pages and
// takes whatever size its view gives it.
#pragma once

#include "framework/Framework.h"

class CReqPropSheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CReqPropSheet)

public:
    CReqPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage);
    // Deletes every page added to the sheet.
    virtual ~CReqPropSheet();

    // Gives the wizard's Back, Next and Cancel buttons the shell's texts. The
    // common controls label them in the language of Windows, which need not
    // be the one the shell shows.
    void LabelWizardButtons();

protected:
    // Resizing moves nothing inside: the pages and the wizard buttons keep
    // the places the sheet gave them when it was created.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
