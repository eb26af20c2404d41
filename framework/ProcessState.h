// The framework's per-process state, inside the DLL so that every module of
// the process sees the same handle maps, application object and hooks. The
// framework runs on one UI thread, so nothing here is locked.
#pragma once

#include <windows.h>

#include <map>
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

    // Window creation: the object that the window being made on this thread
    // is bound to at its first message (AfxWndProc) or, for classes that are
    // not the framework's, by the creation hook, which is there until it has
    // bound one window.
    CWnd* pWndInit = nullptr;
    HHOOK hCbtHook = nullptr;

    // The message being dispatched (saved and restored around nested ones).
    MSG lastSentMsg = {};

    // GDI handles obtained by the wrappers and not yet given back.
    std::unordered_set<HANDLE> gdiHandles;
    long gdiCreated = 0;
    long gdiDeleted = 0;

    // Window classes named by AfxRegisterWndClass (names stay valid), each
    // with whether AfxWndProc is its procedure (false only for a class that
    // someone else had registered under the name).
    std::map<std::wstring, bool> registeredClasses;

    // Registered run-time classes.
    CRuntimeClass* pFirstClass = nullptr;
};

AFX_PROCESS_STATE& AfxGetProcessState();

// True for the name of a class that AfxRegisterWndClass registered (false
// for an atom and for any other class).
bool AfxIsFrameworkWndClass(LPCWSTR lpszClassName);

// Counting of GDI handles obtained and given back by the wrappers.
void AfxCountGdiCreated(HANDLE h);
void AfxCountGdiDeleted(HANDLE h);
// Deletes every temporary window, GDI, DC and menu object.
void AfxDeleteTempObjects();
