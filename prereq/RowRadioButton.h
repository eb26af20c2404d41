// A radio button of a wizard row that a screen reader reads by the row it
// picks ("name: first description line"): the radios of the rows have no text
// of their own, the row's labels beside them carry it.
#pragma once

#include "framework/Framework.h"

class CRowRadioButton : public CButton
{
public:
    CRowRadioButton() = default;

    void SetAccessibleName(const CString& strName) { m_strAccessibleName = strName; }

    // The button itself answers with its row's name; children are the base's.
    HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;

protected:
    // A button draws its focus rectangle around its text, and these have
    // none: with the focus, and focus cues shown, the button draws one round
    // itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool ShowsFocusMark() const;

    CString m_strAccessibleName;
};
