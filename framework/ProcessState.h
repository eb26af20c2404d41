// The framework's per-process state, inside the DLL so that every module of
// the process sees the same handle maps, application object and hooks. The
// framework runs on one UI thread, so nothing here is locked.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CWinApp;
class CWnd;
class CGdiObject;
class CDC;
class CMenu;
struct CRuntimeClass;

struct AFX_PROCESS_STATE
{
    CWinApp* pApp = nullptr;
    HINSTANCE hInstance = nullptr;         // set by AfxWinInit
    HINSTANCE hInstanceResource = nullptr; // null: the executable

    // Handle maps: permanent objects live as long as their window is bound;
    // temporary ones until the next idle time.
    std::unordered_map<HWND, CWnd*> permanentWindows;
    std::unordered_map<HWND, CWnd*> temporaryWindows;
    std::unordered_map<HGDIOBJ, CGdiObject*> temporaryGdiObjects;
    std::unordered_map<HDC, CDC*> temporaryDCs;
    std::unordered_map<HMENU, CMenu*> temporaryMenus;
    // Previous procedures of subclassed windows, for messages that arrive
    // after the object let go of its window.
    std::unordered_map<HWND, WNDPROC> superProcedures;

    // Creation hook.
    CWnd* pWndInit = nullptr;
    HHOOK hCbtHook = nullptr;
    int nHookDepth = 0;

    // The message being dispatched (saved and restored around nested ones).
    MSG lastSentMsg = {};

    // GDI handles obtained by the wrappers and not yet given back.
    std::unordered_set<HANDLE> gdiHandles;
    long gdiCreated = 0;
    long gdiDeleted = 0;

    // Window classes registered by AfxRegisterWndClass (names stay valid).
    std::set<std::wstring> registeredClasses;

    // Registered run-time classes.
    CRuntimeClass* pFirstClass = nullptr;
};

AFX_PROCESS_STATE& AfxGetProcessState();

// Counting of GDI handles obtained and given back by the wrappers.
void AfxCountGdiCreated(HANDLE h);
void AfxCountGdiDeleted(HANDLE h);
// Deletes every temporary window, GDI, DC and menu object.
void AfxDeleteTempObjects();
