#include "plugins/common/SaveFileDialog.h"

#include "plugins/common/FileDialog.h"

namespace tessmoor
{
bool ChooseSaveFile(HWND owner, const SaveFileTexts& texts, std::wstring& path)
{
    return RunFileDialog(owner,
                         {true, texts.title, texts.textFilesName, L"*.txt", texts.allFilesName, texts.suggestedName,
                          L"txt", OFN_OVERWRITEPROMPT},
                         path);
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
