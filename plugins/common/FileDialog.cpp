#include "plugins/common/FileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace tessmoor
{
bool RunFileDialog(HWND owner, const FileDialogRequest& request, std::wstring& path)
{
    std::vector<wchar_t> file(32768, L'\0');
    request.suggestedName.copy(file.data(), std::min<size_t>(request.suggestedName.size(), file.size() - 1));
    // The filter is pairs of a name and a pattern, each ending in NUL, and a final NUL.
    const std::wstring filter =
        request.kindName + L'\0' + request.pattern + L'\0' + request.allFilesName + L'\0' + L"*.*" + L'\0' + L'\0';
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = request.title.c_str();
    dialog.lpstrDefExt = request.defaultExtension;
    dialog.Flags = request.flags | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!(request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return false;
    path = file.data();
    return true;
}
} // namespace tessmoor
