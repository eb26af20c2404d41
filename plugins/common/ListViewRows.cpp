#include "plugins/common/ListViewRows.h"

#include <commctrl.h>

#include "plugins/common/ToolText.h"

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
    // A cell of Latin letters, digits and signs (a drive letter, an address, a
    // size) keeps its order in a right-to-left list: "C:" does not turn into ":C".
    std::wstring first = LeftToRightValue(cells[0]);
    item.pszText = const_cast<wchar_t*>(first.c_str());
    int row = ListView_InsertItem(list, &item);
    for (size_t column = 1; column < cells.size(); ++column)
    {
        std::wstring text = LeftToRightValue(cells[column]);
        ListView_SetItemText(list, row, static_cast<int>(column), const_cast<wchar_t*>(text.c_str()));
    }
}

void FitColumns(HWND list)
{
    // Room either side of a text, as the header and the cells leave it; in
    // the list's font, so it grows with the DPI.
    const int padding = 2 * ListView_GetStringWidth(list, L"00");
    const int columns = Header_GetItemCount(ListView_GetHeader(list));
    const int rows = ListView_GetItemCount(list);
    wchar_t text[512];
    for (int column = 0; column < columns; ++column)
    {
        LVCOLUMNW header = {};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = int(sizeof(text) / sizeof(text[0]));
        text[0] = L'\0';
        ListView_GetColumn(list, column, &header);
        int width = std::max(ListView_GetColumnWidth(list, column), ListView_GetStringWidth(list, text) + padding);
        for (int row = 0; row < rows; ++row)
        {
            text[0] = L'\0';
            ListView_GetItemText(list, row, column, text, int(sizeof(text) / sizeof(text[0])));
            width = std::max(width, ListView_GetStringWidth(list, text) + padding);
        }
        ListView_SetColumnWidth(list, column, width);
    }
}
} // namespace tessmoor
