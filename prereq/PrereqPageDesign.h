// What the requirements page and the recommendations page share: the rows of
// dialog 205 (a header, up to four offered plug-ins by name and first
// description line, and a last "Skip" row), their set-up from the selected
// plug-in's metadata, and turning the picked row into the document's selected
// plug-in id. Each page holds one of these and forwards to it.
#pragma once

#include <list>
#include <map>

#include "contracts/PluginMetadata.h"
#include "contracts/ZarnLabel.h"
#include "prereq/RowRadioButton.h"
#include "framework/Framework.h"

class CShellDoc;

class CPrereqPageDesign
{
public:
    static constexpr int ITEM_ROWS = 4;
    static constexpr int SKIP_ROW = 4;

    // The list of the started plug-in's metadata that fills the rows.
    using ItemListSource = std::list<CString> (PluginMetadata::*)() const;

    // page is the property page that holds this object; its window is the
    // dialog whose controls the rows are.
    CPrereqPageDesign(CPropertyPage& page, UINT nHeaderStringId, ItemListSource itemListSource);

    CPrereqPageDesign(const CPrereqPageDesign&) = delete;
    CPrereqPageDesign& operator=(const CPrereqPageDesign&) = delete;

    // Binds the ten labels and exchanges the selected row with the radio group.
    void DoDataExchange(CDataExchange* pDX);
    // Fills the header, the rows and the skip row; runs after the dialog's
    // own initialisation has bound the labels.
    void SetUp();
    // Writes the plug-in id behind the row (0 to 3 an item row, 4 the skip
    // row) into the document's selected plug-in id.
    void ApplyChoice(UINT row);
    // A click on a row's name label or on the skip label selects that row's
    // radio; the choice still waits for Next.
    void OnRowLabelClicked(UINT nLabelId);
    // Leaves the wizard for the chooser; the selected plug-in id stays.
    void Cancel();

    int SelectedRow() const { return m_nSelectedRow; }
    // Number of pages in the sheet that holds the page.
    int SheetPageCount() const;
    // As the page becomes the current one: a page made after a DPI change
    // takes the sheet's layout (CPrereqView::FitPage).
    void FitToSheet();
    // Sets the sheet's wizard buttons (PSWIZB_ flags).
    void PostWizardButtons(DWORD dwFlags);
    // Has the document load its selected plug-in once this message is handled.
    void ShowPluginView();

private:
    struct ItemRowLabels
    {
        CZarnLabel name;
        CZarnLabel description;
    };

    CShellDoc* DocumentOfView() const;
    CShellDoc* ActiveDocument() const;
    void ShowControl(int nId);
    bool IsControlShown(int nId) const;
    void SelectRow(int row);

    CPropertyPage& m_page;
    const UINT m_nHeaderStringId;
    const ItemListSource m_itemListSource;

    CZarnLabel m_headerLabel;
    ItemRowLabels m_rowLabels[ITEM_ROWS];
    CZarnLabel m_skipLabel;
    // The radios of the item rows and of the skip row, named for screen readers.
    CRowRadioButton m_rowRadios[SKIP_ROW + 1];
    std::list<CString> m_itemList;
    // Radio id 1500 + row of each filled item row, and 0 for the skip row,
    // to the plug-in id that the row stands for.
    std::map<UINT, CString> m_choices;
    int m_nSelectedRow;
};
