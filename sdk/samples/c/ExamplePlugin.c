/*
 * ExamplePlugin.dll: a complete, minimal Tessmoor plug-in in plain C.
 *
 * Its window fills the shell's plug-in area and holds a line of text, a check
 * box and a button:
 *  - while "Busy" is ticked the plug-in tells the shell that it is running
 *    (SetRunning), so the shell refuses to close, and changes its caption;
 *  - "Done" destroys the window, which ends the hosting: the shell shows its
 *    list of tools again;
 *  - WM_DEVICECHANGE, which the shell forwards because plugin.json asks for
 *    it under "messages", is answered by a new line of text.
 */
#include <windows.h>

#include "TessmoorPlugin.h"

#define ID_TEXT 100
#define ID_BUSY 101
#define ID_DONE 102

static const wchar_t kWindowClass[] = L"TessmoorExamplePluginWindow";
static HINSTANCE g_instance;

/* The host structure is valid for as long as the window exists. */
static const TessmoorHost* HostOf(HWND window)
{
    return (const TessmoorHost*)GetWindowLongPtrW(window, GWLP_USERDATA);
}

static void ShowCaption(HWND window, LPCWSTR text)
{
    const TessmoorHost* host = HostOf(window);
    host->SetCaptionText(host->context, text);
    /* The host view (our parent) shows the new caption when told to. */
    SendMessageW(GetParent(window), RegisterWindowMessageW(TESSMOOR_MSG_UPDATE_CAPTION), 0, 0);
}

static HWND AddControl(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id)
{
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                   (HMENU)(INT_PTR)id, g_instance, NULL);
    SendMessageW(control, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    return control;
}

static LRESULT CALLBACK ExampleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        const CREATESTRUCTW* create = (const CREATESTRUCTW*)lParam;
        SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)create->lpCreateParams);
        AddControl(window, L"STATIC", L"Hello from the example plug-in.", 0, ID_TEXT);
        AddControl(window, L"BUTTON", L"Busy: keep Tessmoor from closing", WS_TABSTOP | BS_AUTOCHECKBOX, ID_BUSY);
        AddControl(window, L"BUTTON", L"Done", WS_TABSTOP | BS_PUSHBUTTON, ID_DONE);
        ShowCaption(window, L"Example Tool: ready");
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(window, ID_TEXT), 20, 20, LOWORD(lParam) - 40, 20, TRUE);
        MoveWindow(GetDlgItem(window, ID_BUSY), 20, 50, 260, 20, TRUE);
        MoveWindow(GetDlgItem(window, ID_DONE), 20, 80, 90, 26, TRUE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_BUSY && HIWORD(wParam) == BN_CLICKED)
        {
            const TessmoorHost* host = HostOf(window);
            const BOOL busy = IsDlgButtonChecked(window, ID_BUSY) == BST_CHECKED;
            host->SetRunning(host->context, busy);
            ShowCaption(window, busy ? L"Example Tool: busy" : L"Example Tool: ready");
        }
        else if (LOWORD(wParam) == ID_DONE && HIWORD(wParam) == BN_CLICKED)
        {
            DestroyWindow(window);
        }
        return 0;
    case WM_DEVICECHANGE: SetDlgItemTextW(window, ID_TEXT, L"A device was added or removed."); return TRUE;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
    {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    else if (reason == DLL_PROCESS_DETACH)
    {
        /* Windows keeps a DLL's window classes after the DLL is gone. */
        UnregisterClassW(kWindowClass, instance);
    }
    return TRUE;
}

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    WNDCLASSEXW windowClass;
    RECT area;

    /* Any later version will do; the services used here are all there when
       the structure reaches RequestShutdown. */
    if (!host || host->apiVersion < TESSMOOR_API_VERSION || !TESSMOOR_HOST_HAS(host, RequestShutdown))
        return NULL;

    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ExampleWindowProc;
    windowClass.hInstance = g_instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return NULL;

    /* A child of the host with control id 0, as large as the host. */
    GetClientRect(hwndHost, &area);
    return CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Example Tool", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                           0, 0, area.right, area.bottom, hwndHost, NULL, g_instance, (LPVOID)host);
}
