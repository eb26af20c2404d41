#include "plugins/common/SaveFileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace tessmoor
{
bool ChooseSaveFile(HWND owner, const SaveFileTexts& texts, std::wstring& path)
{
    std::vector<wchar_t> file(32768, L'\0');
    texts.suggestedName.copy(file.data(), std::min<size_t>(texts.suggestedName.size(), file.size() - 1));
    // The filter is pairs of a name and a pattern, each ending in NUL, and a final NUL.
    std::wstring filter =
        texts.textFilesName + L'\0' + L"*.txt" + L'\0' + texts.allFilesName + L'\0' + L"*.*" + L'\0' + L'\0';
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = texts.title.c_str();
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog))
        return false;
    path = file.data();
    return true;
}

std::wstring ReportFileName(const std::wstring& base)
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(name, &size) && size > 0)
        return base + L" " + name + L".txt";
    return base + L".txt";
}
} // namespace tessmoor
