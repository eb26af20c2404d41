// Functions of system DLLs that start-up does not need (accessibility, the
// shell), reached the first time one is called: the DLL is then loaded by its
// full path in the system directory and stays loaded. So a start without a
// screen reader and without arguments loads none of these DLLs.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include "framework/Export.h"

// Each gives what the system function gives; when its DLL or the function
// cannot be had, the failure that function reports (E_FAIL, 0 or null).
FRAMEWORK_API HRESULT AfxCreateStdAccessibleObject(HWND hWnd, LONG idObject, REFIID riid, void** ppvObject);
FRAMEWORK_API LRESULT AfxLresultFromObject(REFIID riid, WPARAM wParam, LPUNKNOWN pUnknown);
FRAMEWORK_API BSTR AfxSysAllocStringLen(const OLECHAR* pszText, UINT nLength);
FRAMEWORK_API LPWSTR* AfxCommandLineToArgv(LPCWSTR pszCommandLine, int* pnArgs);
FRAMEWORK_API HINSTANCE AfxShellExecute(HWND hWnd, LPCWSTR pszOperation, LPCWSTR pszFile, LPCWSTR pszParameters,
                                        LPCWSTR pszDirectory, INT nShowCmd);

// What VariantInit does, without oleaut32.dll: the variant becomes VT_EMPTY.
inline void AfxVariantInit(VARIANT* pVariant)
{
    pVariant->vt = VT_EMPTY;
}
