// The program's form view base: every control of the form gets the system
// window colour as its background, and screen readers are told about the
// form's controls through the window's accessibility functions.
#pragma once

#include "framework/Framework.h"

class ZarnFormView : public CFormView
{
    DECLARE_DYNCREATE(ZarnFormView)

public:
    // On the empty default form, dialog template IDD_ZARNFORMVIEW.
    ZarnFormView();
    explicit ZarnFormView(UINT nIDTemplate);
    virtual ~ZarnFormView();

    // Active Accessibility: the form's child controls, windowless ones
    // included, are its accessible children.
    HRESULT get_accChildCount(long* pcountChildren) override;
    HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
    HRESULT accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
