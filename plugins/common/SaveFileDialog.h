// The system's Save As dialog for a tool's text report.
#pragma once

#include <windows.h>

#include <string>

namespace tessmoor
{
struct SaveFileTexts
{
    std::wstring title;         // "Save the disk report"
    std::wstring textFilesName; // "Text files (*.txt)"
    std::wstring allFilesName;  // "All files (*.*)"
    std::wstring suggestedName; // "Disks PC-042.txt"
};

// Asks where to save a .txt report; true with the chosen path, false when the
// user cancels.
bool ChooseSaveFile(HWND owner, const SaveFileTexts& texts, std::wstring& path);

// "<base> <computer name>.txt", or "<base>.txt" when the name is not known.
std::wstring ReportFileName(const std::wstring& base);
} // namespace tessmoor
