// The system's folder picker.
#pragma once

#include <windows.h>

#include <string>

namespace tessmoor
{
// Shows the folder picker; true with the chosen folder, false when the user cancels.
bool PickFolder(HWND owner, const wchar_t* title, std::wstring& folder);
} // namespace tessmoor
