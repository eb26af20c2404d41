/*
 * TessmoorBenchBare.exe <children>: the bare Windows API program that the
 * start-up and memory figures compare Tessmoor with. It creates an 800 x 600
 * window with the given number of child windows (push buttons in a column,
 * as many as the chooser has windows), paints it and waits for input. WM_CLOSE
 * ends it.
 */
#include <windows.h>

#include <stdlib.h>

#define ROW_HEIGHT 28

static LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    WNDCLASSEXW windowClass;
    HWND window;
    MSG msg;
    int children = _wtoi(commandLine);
    int i;
    (void)previous;

    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"TessmoorBenchBareWindow";
    if (!RegisterClassExW(&windowClass))
        return 1;

    window = CreateWindowExW(0, windowClass.lpszClassName, L"Bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                             CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    for (i = 0; i < children; ++i)
    {
        wchar_t text[32];
        wsprintfW(text, L"Program %d", i + 1);
        CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, i * ROW_HEIGHT, 200,
                        ROW_HEIGHT, window, (HMENU)(INT_PTR)(1000 + i), instance, NULL);
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    while (GetMessageW(&msg, NULL, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
