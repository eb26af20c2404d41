/*
 * Answers accessibility queries about the form's controls by forwarding them to CWnd's helper
 * functions, and gives controls a system background brush. The accessibility overrides keep no
 * state of their own and return the helper's result code, so a failure reaches the caller
 * unchanged.
 */
#include "chooser/ZarnFormView.h"

#include "res/resource.h"

IMPLEMENT_DYNCREATE(ZarnFormView, CFormView)

BEGIN_MESSAGE_MAP(ZarnFormView, CFormView)
    ON_WM_CTLCOLOR()
    ON_WM_CREATE()
END_MESSAGE_MAP()

ZarnFormView::ZarnFormView() : CFormView(IDD_ZARNFORMVIEW)
{
}

ZarnFormView::ZarnFormView(UINT nIDTemplate) : CFormView(nIDTemplate)
{
}

ZarnFormView::~ZarnFormView() = default;

HRESULT ZarnFormView::get_accChildCount(long* pcountChildren)
{
    if (pcountChildren == nullptr)
        return E_POINTER;
    // Counting into a local leaves the caller's value untouched when the helper fails.
    long nCount = 0;
    const HRESULT hr = GetAccessibleChildCount(&nCount);
    if (FAILED(hr))
        return hr;
    *pcountChildren = nCount;
    return S_OK;
}

HRESULT ZarnFormView::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return GetAccessibleChild(varChild, ppdispChild);
}

HRESULT ZarnFormView::get_accName(VARIANT varChild, BSTR* pszName)
{
    return GetAccessibleName(varChild, pszName);
}

HRESULT ZarnFormView::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild)
{
    // The helper takes the child first, while accLocation receives it last.
    return GetAccessibilityLocation(varChild, pxLeft, pyTop, pcxWidth, pcyHeight);
}

HRESULT ZarnFormView::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return GetAccessibilityHitTest(xLeft, yTop, pvarChild);
}

HBRUSH ZarnFormView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The default handling lets a control that answers its own colour message
    // prepare the DC; its brush is not used.
    CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    // The system owns this brush, so it is neither stored nor deleted here.
    return ::GetSysColorBrush(COLOR_WINDOW);
}

int ZarnFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from WM_CREATE makes the window's creation fail.
    if (CFormView::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}
