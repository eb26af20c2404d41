// The runner's main window: hosts one plug-in in the host view, as Tessmoor's
// main window does, and logs in a strip below it every host call, caption
// refresh, forwarded message and request of the plug-in. Nothing is carried
// out: a restart or shutdown request is only written down. When the plug-in's
// window ends, "Load again" reads the folder afresh and hosts it once more.
// A smoke run (--smoke) also writes the log to standard output and, once the
// plug-in's window is up, closes itself with the verdict.
#pragma once

#include <memory>
#include <string>

#include "framework/Framework.h"

class CRunnerHostView;
class PluginManager;

class CRunnerWindow : public CWnd
{
public:
    CRunnerWindow(const std::wstring& pluginFolder, bool smoke);
    ~CRunnerWindow() override;

    // Creates the window (800 x 600 at 96 dpi, scaled), then hosts the plug-in.
    BOOL CreateAndLoad();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnLoadAgain();
    afx_msg LRESULT OnCaptionRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPluginEnded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReboot(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShutdown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDisableClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSmokeCheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static void CALLBACK OnHostCall(void* context, const wchar_t* call);

    void Load();
    void Log(const std::wstring& line);
    void SetStatus(const std::wstring& text);
    int Scaled(int pixels) const;

    std::wstring m_pluginFolder;
    std::unique_ptr<PluginManager> m_pManager; // the manager of the current load
    CString m_pluginId;
    CRunnerHostView* m_pHostView = nullptr; // deletes itself with its window
    HWND m_hStatus = nullptr;
    HWND m_hLoadAgain = nullptr;
    HWND m_hLog = nullptr;
    HFONT m_hFont = nullptr;
    int m_dpi = 96;
    DWORD m_startTick = 0;
    bool m_closeRefused = false;
    const bool m_smoke;
    bool m_hosted = false;     // the plug-in of the last load is hosted
    bool m_windowMade = false; // CreateEx made the window
};
