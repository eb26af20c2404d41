/*
 * BenchPlugin.dll: the plug-in that the benchmarks load. Its window fills the
 * host with a line of text and a button, as a small tool does, and answers
 * each forwarded message with the count of forwarded messages received, so
 * that a benchmark can check that its messages arrived.
 */
#include <windows.h>

#include "TessmoorPlugin.h"
#include "BenchPluginMessages.h"

#define ID_TEXT 100
#define ID_DONE 101

static const wchar_t kWindowClass[] = L"TessmoorBenchPluginWindow";
static HINSTANCE g_instance;
static LRESULT g_forwardedCount;

static void AddControl(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int y, int width)
{
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 20, y, width, 24, parent,
                                   (HMENU)(INT_PTR)id, g_instance, NULL);
    SendMessageW(control, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
}

static LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= BENCH_FIRST_FORWARDED_MESSAGE &&
        message < BENCH_FIRST_FORWARDED_MESSAGE + BENCH_FORWARDED_MESSAGE_COUNT)
        return ++g_forwardedCount;
    switch (message)
    {
    case WM_CREATE:
        AddControl(window, L"STATIC", L"The benchmark plug-in is hosted.", 0, ID_TEXT, 20, 400);
        AddControl(window, L"BUTTON", L"Done", WS_TABSTOP | BS_PUSHBUTTON, ID_DONE, 60, 90);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_DONE && HIWORD(wParam) == BN_CLICKED)
            DestroyWindow(window);
        return 0;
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
    return TRUE;
}

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    WNDCLASSEXW windowClass;
    RECT area;

    if (!host || host->cbSize < sizeof(TessmoorHost) || host->apiVersion < TESSMOOR_API_VERSION)
        return NULL;

    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = g_instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return NULL;

    GetClientRect(hwndHost, &area);
    return CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Benchmark Tool",
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, area.right, area.bottom, hwndHost, NULL,
                           g_instance, NULL);
}
