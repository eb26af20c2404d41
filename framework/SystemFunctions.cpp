/*
 * Forwards calls to system DLL functions that are looked up at run time, so this code needs no
 * import entries for them. Each wrapper keeps its function pointer in a static local, filled
 * through one shared lookup on the first call. A failed lookup is kept as well: later calls return
 * the failure value without trying again.
 */
#include "framework/Framework.h"

namespace
{
// The function of the system DLL, loading the DLL from the system directory
// on the first call; null when either cannot be had.
template <typename Function> Function SystemFunction(const wchar_t* pszDll, const char* pszName)
{
    wchar_t szPath[MAX_PATH] = {};
    const UINT nLength = ::GetSystemDirectoryW(szPath, MAX_PATH);
    // Leaves room for the backslash, the name and the terminator: a directory of 19 characters
    // with "oleacc.dll" needs 19 + 1 + 10 = 30, below MAX_PATH. If the buffer was too small,
    // nLength is the required size and fails this test too.
    if (nLength == 0 || nLength + 1 + lstrlenW(pszDll) >= MAX_PATH)
        return nullptr;
    lstrcatW(szPath, L"\\");
    lstrcatW(szPath, pszDll);
    // The module handle is not released, because the returned pointer is valid only while the DLL
    // stays loaded.
    HMODULE hModule = ::LoadLibraryW(szPath);
    FARPROC pProc = hModule != nullptr ? ::GetProcAddress(hModule, pszName) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(pProc));
}
} // namespace

HRESULT AfxCreateStdAccessibleObject(HWND hWnd, LONG idObject, REFIID riid, void** ppvObject)
{
    using Function = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    static const Function pFunction = SystemFunction<Function>(L"oleacc.dll", "CreateStdAccessibleObject");
    return pFunction != nullptr ? pFunction(hWnd, idObject, riid, ppvObject) : E_FAIL;
}

LRESULT AfxLresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN pUnknown)
{
    using Function = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    static const Function pFunction = SystemFunction<Function>(L"oleacc.dll", "LresultFromObject");
    // The failure code travels in the LRESULT, so callers must test for a negative value.
    return pFunction != nullptr ? pFunction(riid, wParam, pUnknown) : LRESULT(E_FAIL);
}

BSTR AfxSysAllocStringLen(const OLECHAR* pszText, UINT nLength)
{
    using Function = BSTR(WINAPI*)(const OLECHAR*, UINT);
    static const Function pFunction = SystemFunction<Function>(L"oleaut32.dll", "SysAllocStringLen");
    return pFunction != nullptr ? pFunction(pszText, nLength) : nullptr;
}

LPWSTR* AfxCommandLineToArgv(LPCWSTR pszCommandLine, int* pnArgs)
{
    using Function = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    static const Function pFunction = SystemFunction<Function>(L"shell32.dll", "CommandLineToArgvW");
    return pFunction != nullptr ? pFunction(pszCommandLine, pnArgs) : nullptr;
}

HINSTANCE AfxShellExecute(HWND hWnd, LPCWSTR pszOperation, LPCWSTR pszFile, LPCWSTR pszParameters, LPCWSTR pszDirectory,
                          INT nShowCmd)
{
    using Function = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const Function pFunction = SystemFunction<Function>(L"shell32.dll", "ShellExecuteW");
    // ShellExecute reports a failure as a value of 32 or less.
    return pFunction != nullptr ? pFunction(hWnd, pszOperation, pszFile, pszParameters, pszDirectory, nShowCmd)
                                : reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
}
