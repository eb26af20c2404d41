// What the tools' Open and Save As dialogs share: the system's dialog with a
// list of two file types, one kind of file and all files.
#pragma once

#include <windows.h>

#include <string>

namespace tessmoor
{
struct FileDialogRequest
{
    bool save;                         // Save As, else Open
    const std::wstring& title;         // the dialog's caption
    const std::wstring& kindName;      // "Text files (*.txt)"
    const wchar_t* pattern;            // "*.txt"
    const std::wstring& allFilesName;  // "All files (*.*)"
    const std::wstring& suggestedName; // the file name filled in, or empty
    const wchar_t* defaultExtension;   // added to a name typed without one, or nullptr
    DWORD flags;                       // OFN_* beyond the ones every dialog has
};

// True with the chosen path, false when the user cancels.
bool RunFileDialog(HWND owner, const FileDialogRequest& request, std::wstring& path);
} // namespace tessmoor
