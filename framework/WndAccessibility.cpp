// CWnd's Active Accessibility functions. First version: nothing is answered
// by the framework yet; WM_GETOBJECT gets the default processing.
#include "framework/Framework.h"

HRESULT CWnd::get_accChildCount(long*) { return E_NOTIMPL; }
HRESULT CWnd::get_accChild(VARIANT, IDispatch**) { return E_NOTIMPL; }
HRESULT CWnd::get_accName(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CWnd::get_accRole(VARIANT, VARIANT*) { return E_NOTIMPL; }
HRESULT CWnd::get_accState(VARIANT, VARIANT*) { return E_NOTIMPL; }
HRESULT CWnd::accLocation(long*, long*, long*, long*, VARIANT) { return E_NOTIMPL; }
HRESULT CWnd::accHitTest(long, long, VARIANT*) { return E_NOTIMPL; }
HRESULT CWnd::GetAccessibleChildCount(long*) { return E_NOTIMPL; }
HRESULT CWnd::GetAccessibleChild(VARIANT, IDispatch**) { return E_NOTIMPL; }
HRESULT CWnd::GetAccessibleName(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CWnd::GetAccessibilityLocation(VARIANT, long*, long*, long*, long*) { return E_NOTIMPL; }
HRESULT CWnd::GetAccessibilityHitTest(long, long, VARIANT*) { return E_NOTIMPL; }

LRESULT CWnd::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(WM_GETOBJECT, wParam, lParam);
}

// Data exchange lives with the dialog classes; until then there is none.
BOOL CWnd::UpdateData(BOOL)
{
    return TRUE;
}
