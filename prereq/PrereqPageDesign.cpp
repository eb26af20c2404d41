#include "prereq/PrereqPageDesign.h"

#include "app/ViewSwitch.h"
#include "contracts/PluginManager.h"
#include "document/ShellDoc.h"
#include "prereq/PrereqView.h"
#include "res/resource.h"

namespace
{
constexpr int LABEL_FONT_SIZE = 10;

// A description's first line; a description without a line feed, or whose
// first character is one, is kept whole.
CString FirstLine(const CString& description)
{
    const int lineFeed = description.Find(L'\n');
    // A line written with "\r\n" ends before its carriage return.
    const int end = (lineFeed > 0 && description[lineFeed - 1] == L'\r') ? lineFeed - 1 : lineFeed;
    return end > 0 ? description.Left(end) : description;
}

CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}
} // namespace

CPrereqPageDesign::CPrereqPageDesign(CPropertyPage& page, UINT nHeaderStringId, ItemListSource itemListSource)
    : m_page(page), m_nHeaderStringId(nHeaderStringId), m_itemListSource(itemListSource), m_nSelectedRow(0)
{
}

void CPrereqPageDesign::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_REQ_HEADER, m_headerLabel);
    for (int row = 0; row < ITEM_ROWS; ++row)
    {
        DDX_Control(pDX, IDC_REQ_NAME_0 + row, m_rowLabels[row].name);
        DDX_Control(pDX, IDC_REQ_DESC_0 + row, m_rowLabels[row].description);
    }
    DDX_Control(pDX, IDC_REQ_SKIP_LABEL, m_skipLabel);
    DDX_Radio(pDX, IDC_REQ_RADIO_0, m_nSelectedRow);
}

void CPrereqPageDesign::SetUp()
{
    // The sheet is not the frame's active view's yet while the first page is
    // set up, so the document is reached through the page's parents.
    CShellDoc* pDoc = DocumentOfView();

    CZarnLabel* labels[] = {
        &m_headerLabel,
        &m_rowLabels[0].name,
        &m_rowLabels[0].description,
        &m_rowLabels[1].name,
        &m_rowLabels[1].description,
        &m_rowLabels[2].name,
        &m_rowLabels[2].description,
        &m_rowLabels[3].name,
        &m_rowLabels[3].description,
        &m_skipLabel,
    };
    for (CZarnLabel* pLabel : labels)
    {
        pLabel->SetFontSize(LABEL_FONT_SIZE);
        pLabel->SetText(CString());
    }

    m_page.SetDlgItemText(IDC_REQ_HEADER, LoadText(m_nHeaderStringId));
    ShowControl(IDC_REQ_HEADER);
    m_page.SetDlgItemText(IDC_REQ_SKIP_LABEL, LoadText(IDS_SKIP));
    ShowControl(IDC_REQ_SKIP_LABEL);
    ShowControl(IDC_REQ_RADIO_SKIP);
    for (int radio = 0; radio <= SKIP_ROW; ++radio)
    {
        if (m_rowRadios[radio].GetSafeHwnd() == nullptr)
            m_rowRadios[radio].SubclassDlgItem(IDC_REQ_RADIO_0 + radio, &m_page);
    }
    m_rowRadios[SKIP_ROW].SetAccessibleName(LoadText(IDS_SKIP));

    PluginManager* pManager = pDoc != nullptr ? pDoc->m_pPluginManager : nullptr;
    const CString selectedId = pDoc != nullptr ? pDoc->m_strPluginID : CString();

    m_itemList.clear();
    const PluginMetadata* pSelected = pManager != nullptr ? pManager->GetPluginMetadata(selectedId) : nullptr;
    if (pSelected != nullptr)
        m_itemList = (pSelected->*m_itemListSource)();
    m_choices[0] = selectedId;

    // The last id of the list comes first; ids the manager does not know
    // give up their row to the next one.
    int row = 0;
    for (auto it = m_itemList.rbegin(); it != m_itemList.rend() && row < ITEM_ROWS; ++it)
    {
        const PluginMetadata* pItem = pManager->GetPluginMetadata(*it);
        if (pItem == nullptr)
            continue;
        m_page.SetDlgItemText(IDC_REQ_NAME_0 + row, pItem->GetName());
        ShowControl(IDC_REQ_NAME_0 + row);
        const CString firstLine = FirstLine(pItem->GetDescription());
        m_page.SetDlgItemText(IDC_REQ_DESC_0 + row, firstLine);
        ShowControl(IDC_REQ_DESC_0 + row);
        ShowControl(IDC_REQ_RADIO_0 + row);
        m_rowRadios[row].SetAccessibleName(firstLine.IsEmpty() ? pItem->GetName()
                                                               : pItem->GetName() + L": " + firstLine);
        m_choices[IDC_REQ_RADIO_0 + row] = *it;
        ++row;
    }

    // With no row to offer, row 0 would stand for an empty plug-in id: start
    // on Skip, which stands for the started plug-in.
    if (row == 0)
        SelectRow(SKIP_ROW);
}

void CPrereqPageDesign::ApplyChoice(UINT row)
{
    CShellDoc* pDoc = ActiveDocument();
    if (pDoc == nullptr)
        return;

    UINT key = 0;
    if (row < static_cast<UINT>(ITEM_ROWS))
        key = IDC_REQ_RADIO_0 + row;
    else if (row != static_cast<UINT>(SKIP_ROW))
    {
        pDoc->m_strPluginID.Empty();
        return;
    }
    pDoc->m_strPluginID = m_choices[key];
}

void CPrereqPageDesign::OnRowLabelClicked(UINT nLabelId)
{
    const int row = static_cast<int>(nLabelId) - IDC_REQ_NAME_0;
    if (row < 0 || row > SKIP_ROW)
        return;
    // An unfilled row's name label stays on the page with no text; its
    // radio is hidden and it offers nothing.
    if (!IsControlShown(IDC_REQ_RADIO_0 + row))
        return;
    SelectRow(row);
}

void CPrereqPageDesign::Cancel()
{
    RequestViewSwitch(VIEW_CHOOSER, SwitchDelivery::Posted);
}

int CPrereqPageDesign::SheetPageCount() const
{
    CPropertySheet* pSheet = DynamicDowncast<CPropertySheet>(m_page.GetParent());
    return pSheet != nullptr ? pSheet->GetPageCount() : 1;
}

void CPrereqPageDesign::FitToSheet()
{
    CWnd* pSheet = m_page.GetParent();
    if (CPrereqView* pView = DynamicDowncast<CPrereqView>(pSheet != nullptr ? pSheet->GetParent() : nullptr))
        pView->FitPage(m_page.GetSafeHwnd());
}

void CPrereqPageDesign::PostWizardButtons(DWORD dwFlags)
{
    CWnd* pSheet = m_page.GetParent();
    if (pSheet != nullptr)
        ::PostMessage(pSheet->GetSafeHwnd(), PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPrereqPageDesign::ShowPluginView()
{
    CShellDoc* pDoc = ActiveDocument();
    if (pDoc != nullptr)
        pDoc->ShowPluginView(false);
}

CShellDoc* CPrereqPageDesign::DocumentOfView() const
{
    CWnd* pSheet = m_page.GetParent();
    CView* pView = DynamicDowncast<CView>(pSheet != nullptr ? pSheet->GetParent() : nullptr);
    return DynamicDowncast<CShellDoc>(pView != nullptr ? pView->GetDocument() : nullptr);
}

CShellDoc* CPrereqPageDesign::ActiveDocument() const
{
    CFrameWnd* pFrame = m_page.GetParentFrame();
    return DynamicDowncast<CShellDoc>(pFrame != nullptr ? pFrame->GetActiveDocument() : nullptr);
}

void CPrereqPageDesign::ShowControl(int nId)
{
    if (CWnd* pControl = m_page.GetDlgItem(nId))
        pControl->ShowWindow(SW_SHOW);
}

bool CPrereqPageDesign::IsControlShown(int nId) const
{
    CWnd* pControl = m_page.GetDlgItem(nId);
    return pControl != nullptr && (pControl->GetStyle() & WS_VISIBLE) != 0;
}

void CPrereqPageDesign::SelectRow(int row)
{
    m_nSelectedRow = row;
    m_page.CheckRadioButton(IDC_REQ_RADIO_0, IDC_REQ_RADIO_SKIP, IDC_REQ_RADIO_0 + row);
}
