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

LRESULT CRowRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The focus rectangle is drawn by XOR, so it goes on a button painted
    // whole: each paint covers the whole button.
    if (message == WM_PAINT)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    switch (message)
    {
    case WM_PAINT:
        if (ShowsFocusMark())
        {
            CClientDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.DrawFocusRect(&client);
        }
        break;
    // The button draws these changes itself, without the mark: it is
    // painted again.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case BM_SETCHECK:
    case BM_SETSTATE: Invalidate(FALSE); break;
    }
    return result;
}

bool CRowRadioButton::ShowsFocusMark() const
{
    // Windows hides focus cues until the keyboard is used (UISF_HIDEFOCUS).
    return ::GetFocus() == m_hWnd && (::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}
