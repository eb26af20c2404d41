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

    // Where the layout that the common controls gave the sheet at creation
    // is larger than a client area of this size, moves the wizard's buttons
    // and the line above them in and makes the pages smaller by the
    // difference, so that all of it lies inside; a layout that fits is left
    // as it is. The common controls size the wizard by a template of their
    // own in the language of Windows, whose font can be larger than the one
    // of the pages (9 points under Japanese): the pages then come out larger
    // than the controls on them need.
    void FitLayoutInto(CSize size);

protected:
    // Resizing moves nothing inside: the pages and the wizard buttons keep
    // the places the sheet gave them when it was created.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
