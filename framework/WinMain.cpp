// Entry point of a framework executable: everything else is AfxWinMain's.
#include "framework/Framework.h"

namespace
{
// DLLs that the program, Windows' own libraries or a plug-in load by name
// from now on come from the system directory and the program's own folder
// only: never from the current directory or PATH, where anyone may have put
// a DLL of that name.
void RestrictDllSearch()
{
    // Windows 7 has it only with KB2533623: looked up, not imported.
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    // Takes the current directory out of the search also where that is missing.
    ::SetDllDirectoryW(L"");
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    RestrictDllSearch();
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
