#include "prereq/RowRadioButton.h"

HRESULT CRowRadioButton::get_accName(VARIANT varChild, BSTR* pszName)
{
    if (pszName == nullptr)
        return E_POINTER;
    if (varChild.vt != VT_I4 || varChild.lVal != CHILDID_SELF || m_strAccessibleName.IsEmpty())
        return CButton::get_accName(varChild, pszName);
    *pszName = m_strAccessibleName.AllocSysString();
    return *pszName != nullptr ? S_OK : E_OUTOFMEMORY;
}
