#include "prereq/ReqPropSheet.h"

#include <algorithm>

#include "res/resource.h"

namespace
{
// The etched line the common controls draw above a wizard's buttons.
constexpr int kWizardLine = 0x3026;
} // namespace

IMPLEMENT_DYNAMIC(CReqPropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CReqPropSheet, CPropertySheet)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CReqPropSheet::CReqPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

CReqPropSheet::~CReqPropSheet()
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* pPage = GetPage(i);
        if (pPage != nullptr)
            delete pPage;
    }
}

void CReqPropSheet::LabelWizardButtons()
{
    static const struct
    {
        int controlId;
        UINT textId;
    } kButtons[] = {{ID_WIZBACK, IDS_WIZARD_BACK}, {ID_WIZNEXT, IDS_WIZARD_NEXT}, {IDCANCEL, IDS_WIZARD_CANCEL}};
    for (const auto& button : kButtons)
    {
        if (CWnd* pButton = GetDlgItem(button.controlId))
            pButton->SetWindowText(LoadResourceString(button.textId));
    }
}

void CReqPropSheet::FitLayoutInto(CSize size)
{
    CRect client;
    GetClientRect(&client);
    const int dx = std::max(0, client.Width() - int(size.cx));
    const int dy = std::max(0, client.Height() - int(size.cy));
    if (dx == 0 && dy == 0)
        return;
    // Places relative to the sheet's client area, left to right as it is
    // laid out also when it is mirrored.
    auto place = [this](HWND hChild) {
        CRect rect;
        ::GetWindowRect(hChild, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        rect.NormalizeRect();
        return rect;
    };
    auto move = [](HWND hChild, const CRect& rect) {
        ::SetWindowPos(hChild, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* pPage = GetPage(i);
        if (pPage == nullptr || pPage->GetSafeHwnd() == nullptr)
            continue;
        CRect rect = place(pPage->GetSafeHwnd());
        rect.DeflateRect(0, 0, dx, dy);
        move(pPage->GetSafeHwnd(), rect);
    }
    // The buttons keep their size and their distance from the corner; the
    // line between the pages and the buttons keeps its start.
    for (int controlId : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL, IDHELP})
    {
        if (HWND hButton = ::GetDlgItem(m_hWnd, controlId))
        {
            CRect rect = place(hButton);
            rect.OffsetRect(-dx, -dy);
            move(hButton, rect);
        }
    }
    if (HWND hLine = ::GetDlgItem(m_hWnd, kWizardLine))
    {
        CRect rect = place(hLine);
        rect.OffsetRect(0, -dy);
        rect.right -= dx;
        move(hLine, rect);
    }
}

void CReqPropSheet::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // Straight to the window procedure of the sheet: no layout of our own or
    // of the base class runs on a resize.
    Default();
}
