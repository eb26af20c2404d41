/*
 * TessmoorBenchBare.exe <children>: the floor that the start-up and memory
 * figures compare Tessmoor with. It creates an 800 x 600 window with the
 * given number of child windows (push buttons in a column, as many as the
 * chooser has windows), paints it and waits for input. WM_CLOSE ends it.
 *
 * Built with BENCH_SAME_WORK as TessmoorBenchSameWork.exe <children> <plugins
 * folder>: the same window, and before it the work that Tessmoor does at
 * start-up besides its windows: it links the system DLLs that Tessmoor's
 * modules link, reads every plug-in folder's plugin.json and loads the icon
 * that the manifest names.
 */
#include <windows.h>

#ifdef BENCH_SAME_WORK
#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlwapi.h>
#endif

#include <stdlib.h>
#include <wchar.h>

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

#ifdef BENCH_SAME_WORK
/* The icon file named by the manifest's "icon" field, copied into name (a
   plain search: the generated and bundled manifests are simple). */
static BOOL IconNameOf(const char* manifest, wchar_t* name, int size)
{
    const char* field = strstr(manifest, "\"icon\"");
    const char* start;
    const char* end;
    if (!field)
        return FALSE;
    start = strchr(field + 6, '"');
    end = start ? strchr(start + 1, '"') : NULL;
    if (!end)
        return FALSE;
    return MultiByteToWideChar(CP_UTF8, 0, start + 1, (int)(end - start - 1), name, size - 1) > 0;
}

static HICON g_icons[2048];
static int g_iconCount;

static void ReadPluginFolder(const wchar_t* plugins, const wchar_t* id)
{
    wchar_t path[MAX_PATH * 2];
    wchar_t icon[MAX_PATH];
    char manifest[16384];
    DWORD read = 0;
    HANDLE file;
    wsprintfW(path, L"%s\\%s\\plugin.json", plugins, id);
    file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    ReadFile(file, manifest, sizeof(manifest) - 1, &read, NULL);
    CloseHandle(file);
    manifest[read] = 0;
    ZeroMemory(icon, sizeof(icon));
    if (!IconNameOf(manifest, icon, MAX_PATH) || g_iconCount >= 2048)
        return;
    wsprintfW(path, L"%s\\%s\\%s", plugins, id, icon);
    g_icons[g_iconCount] = (HICON)LoadImageW(NULL, path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    if (g_icons[g_iconCount])
        ++g_iconCount;
}

static void ReadPlugins(const wchar_t* plugins)
{
    wchar_t pattern[MAX_PATH * 2];
    WIN32_FIND_DATAW found;
    HANDLE search;
    wsprintfW(pattern, L"%s\\*", plugins);
    search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(found.cFileName, L".") != 0 &&
            wcscmp(found.cFileName, L"..") != 0)
            ReadPluginFolder(plugins, found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

/* One call into each system DLL that Tessmoor's modules import, so that the
   linker keeps every import. */
static void UseSystemDlls(void)
{
    HKEY key = NULL;
    int arguments = 0;
    LPWSTR* argv = CommandLineToArgvW(L"x", &arguments);
    InitCommonControls();
    CommDlgExtendedError();
    LocalFree(argv);
    PathFileExistsW(L"C:\\");
    CoInitialize(NULL);
    CoUninitialize();
    SysFreeString(NULL);
    GetRoleTextW(ROLE_SYSTEM_CLIENT, NULL, 0);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
}
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    WNDCLASSEXW windowClass;
    HWND window;
    MSG msg;
    wchar_t* rest = NULL;
    int children = (int)wcstol(commandLine, &rest, 10);
    int i;
    (void)previous;

#ifdef BENCH_SAME_WORK
    UseSystemDlls();
    while (rest && *rest == L' ')
        ++rest;
    if (rest && *rest)
        ReadPlugins(rest);
#else
    (void)rest;
#endif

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
