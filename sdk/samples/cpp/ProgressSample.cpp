// ProgressSample.dll: a Tessmoor plug-in in C++.
//
// It shows what a tool that works for a while does with the host services:
//  - "Start" runs a pretend job on a timer. While it runs, the plug-in tells
//    Tessmoor that it is running (SetRunning), so Tessmoor refuses to close,
//    fills a progress bar and refreshes its caption with the share done
//    (SetCaptionText, then the UpdateCaption message to its parent).
//  - WM_DEVICECHANGE reaches the plug-in because plugin.json lists it under
//    "messages"; WM_POWERBROADCAST because the plug-in adds it at run time
//    (SetForwardedMessages). Both are answered with a line of text.
//  - "Restart the computer" asks Tessmoor to restart (RequestReboot).
//  - "Done" destroys the window, which ends the hosting.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "TessmoorPlugin.h"

namespace
{
const wchar_t kWindowClass[] = L"TessmoorProgressSampleWindow";
constexpr int kStatusId = 100;
constexpr int kProgressId = 101;
constexpr int kStartId = 102;
constexpr int kRebootId = 103;
constexpr int kDoneId = 104;
constexpr UINT_PTR kWorkTimer = 1;
constexpr int kStepPercent = 10;
constexpr UINT kStepMilliseconds = 100;

HINSTANCE g_instance;

// One plug-in window and its pretend job; lives as long as the window.
class ProgressWindow
{
public:
    explicit ProgressWindow(const TessmoorHost& host) : m_host(host) {}

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
        {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            auto* self = new ProgressWindow(*static_cast<const TessmoorHost*>(create->lpCreateParams));
            self->m_window = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        const LRESULT result = self->Handle(message, wParam, lParam);
        if (message == WM_NCDESTROY)
        {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete self;
        }
        return result;
    }

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_CREATE: OnCreate(); return 0;
        case WM_SIZE: Layout(LOWORD(lParam)); return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED)
                OnButton(LOWORD(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kWorkTimer)
                Step();
            return 0;
        case WM_DEVICECHANGE: SetStatus(L"A device was added or removed."); return TRUE;
        case WM_POWERBROADCAST: SetStatus(L"The power state changed."); return TRUE;
        case WM_DESTROY:
            // The job ends with the window: Tessmoor may destroy it at any time.
            KillTimer(m_window, kWorkTimer);
            if (m_working)
                m_host.SetRunning(m_host.context, FALSE);
            return 0;
        default: return DefWindowProcW(m_window, message, wParam, lParam);
        }
    }

    void OnCreate()
    {
        AddControl(L"STATIC", L"Ready.", 0, kStatusId);
        AddControl(PROGRESS_CLASSW, L"", 0, kProgressId);
        AddControl(L"BUTTON", L"Start", WS_TABSTOP | BS_DEFPUSHBUTTON, kStartId);
        AddControl(L"BUTTON", L"Restart the computer", WS_TABSTOP | BS_PUSHBUTTON, kRebootId);
        AddControl(L"BUTTON", L"Done", WS_TABSTOP | BS_PUSHBUTTON, kDoneId);
        SendDlgItemMessageW(m_window, kProgressId, PBM_SETRANGE32, 0, 100);

        // Messages beyond those of plugin.json: the whole set is replaced.
        const UINT messages[] = {WM_DEVICECHANGE, WM_POWERBROADCAST};
        m_host.SetForwardedMessages(m_host.context, messages, UINT(sizeof(messages) / sizeof(messages[0])));
        // Members added after the first release are there when cbSize covers them.
        if (TESSMOOR_HOST_HAS(&m_host, language) && m_host.language)
            SetStatus(std::wstring(L"Ready. Tessmoor shows its texts in \"") + m_host.language + L"\".");
        ShowCaption(L"Progress Sample: ready");
    }

    void Layout(int width)
    {
        MoveWindow(GetDlgItem(m_window, kStatusId), 20, 20, width - 40, 20, TRUE);
        MoveWindow(GetDlgItem(m_window, kProgressId), 20, 50, width - 40, 20, TRUE);
        MoveWindow(GetDlgItem(m_window, kStartId), 20, 84, 90, 26, TRUE);
        MoveWindow(GetDlgItem(m_window, kRebootId), 120, 84, 160, 26, TRUE);
        MoveWindow(GetDlgItem(m_window, kDoneId), 290, 84, 90, 26, TRUE);
    }

    void OnButton(int id)
    {
        if (id == kStartId && !m_working)
        {
            m_working = true;
            m_percent = 0;
            m_host.SetRunning(m_host.context, TRUE);
            EnableWindow(GetDlgItem(m_window, kDoneId), FALSE);
            SetStatus(L"Working...");
            SetTimer(m_window, kWorkTimer, kStepMilliseconds, nullptr);
            Step();
        }
        else if (id == kRebootId)
        {
            m_host.RequestReboot(m_host.context);
        }
        else if (id == kDoneId)
        {
            DestroyWindow(m_window);
        }
    }

    void Step()
    {
        m_percent += kStepPercent;
        SendDlgItemMessageW(m_window, kProgressId, PBM_SETPOS, WPARAM(m_percent), 0);
        if (m_percent < 100)
        {
            ShowCaption(L"Progress Sample: working, " + std::to_wstring(m_percent) + L"% done");
            return;
        }
        KillTimer(m_window, kWorkTimer);
        m_working = false;
        m_host.SetRunning(m_host.context, FALSE);
        EnableWindow(GetDlgItem(m_window, kDoneId), TRUE);
        SetStatus(L"Finished.");
        ShowCaption(L"Progress Sample: finished");
    }

    void ShowCaption(const std::wstring& text)
    {
        m_host.SetCaptionText(m_host.context, text.c_str());
        // The host view (the parent) shows the new caption when told to.
        SendMessageW(GetParent(m_window), RegisterWindowMessageW(TESSMOOR_MSG_UPDATE_CAPTION), 0, 0);
    }

    void SetStatus(const std::wstring& text) { SetDlgItemTextW(m_window, kStatusId, text.c_str()); }

    void AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id)
    {
        HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                                       reinterpret_cast<HMENU>(INT_PTR(id)), g_instance, nullptr);
        SendMessageW(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }

    const TessmoorHost& m_host;
    HWND m_window = nullptr;
    bool m_working = false;
    int m_percent = 0;
};
} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    else if (reason == DLL_PROCESS_DETACH)
    {
        // Windows keeps a DLL's window classes after the DLL is gone.
        UnregisterClassW(kWindowClass, instance);
    }
    return TRUE;
}

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    // A later Tessmoor passes a higher apiVersion and a larger structure.
    if (!host || host->apiVersion < TESSMOOR_API_VERSION || !TESSMOOR_HOST_HAS(host, RequestShutdown))
        return nullptr;
    const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ProgressWindow::Procedure;
    windowClass.hInstance = g_instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    // A child of the host with control id 0, as large as the host.
    RECT area;
    GetClientRect(hwndHost, &area);
    return CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Progress Sample",
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, area.right, area.bottom, hwndHost, nullptr,
                           g_instance, const_cast<TessmoorHost*>(host));
}
