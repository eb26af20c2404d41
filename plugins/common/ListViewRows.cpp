/*
 * Adds text columns and rows to a list view, without keeping any state between calls.
 */
#include "plugins/common/ListViewRows.h"

#include <commctrl.h>

namespace tessmoor
{
void AddColumn(HWND list, int index, const std::wstring& title, int width)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = width;
    ListView_InsertColumn(list, index, &column);
}

void AddRow(HWND list, const std::vector<std::wstring>& cells)
{
    if (cells.empty())
        return;
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    // The first cell creates the row and the others are set on it. The returned index is used
    // because a sorting list may place the row elsewhere than at the end.
    int row = ListView_InsertItem(list, &item);
    for (size_t column = 1; column < cells.size(); ++column)
        ListView_SetItemText(list, row, static_cast<int>(column), const_cast<wchar_t*>(cells[column].c_str()));
}
} // namespace tessmoor
