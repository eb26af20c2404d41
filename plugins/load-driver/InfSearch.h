// The driver .inf files of a folder and its subfolders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessmoor
{
// Every "*.inf" file below folder, by full path, sorted without regard to
// case. Linked folders (junctions, symbolic links) are not followed, so a
// loop cannot keep the search going. Returns ERROR_SUCCESS, or the error
// that kept the folder itself from being read.
DWORD FindInfFiles(const std::wstring& folder, std::vector<std::wstring>& found);
} // namespace tessmoor
