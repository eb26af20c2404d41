#include "plugins/common/OpenFileDialog.h"

#include "plugins/common/FileDialog.h"

namespace tessmoor
{
bool ChooseOpenFile(HWND owner, const OpenFileTexts& texts, std::wstring& path)
{
    return RunFileDialog(owner,
                         {false, texts.title, texts.kindName, texts.pattern.c_str(), texts.allFilesName, std::wstring(),
                          nullptr, OFN_FILEMUSTEXIST},
                         path);
}
} // namespace tessmoor
