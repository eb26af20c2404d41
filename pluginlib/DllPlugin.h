// A plug-in that is a DLL in its own folder: loaded without searching the
// current directory or PATH, asked for its window through
// TessmoorCreatePluginWindow, offered the host services of TessmoorHost, and
// freed when the hosting object goes.
#pragma once

#include <set>

#include "pluginlib/HostedPlugin.h"
#include "sdk/TessmoorPlugin.h"

namespace pluginlib
{
class DllPlugin : public HostedPlugin
{
public:
    // language: the tag the plug-in is told, alive as long as this object.
    DllPlugin(PluginRecord& record, HWND mainWindow, const std::wstring& language);
    ~DllPlugin() override;

    bool Start(HWND host, TextPair& reason) override;

private:
    bool IsWorking() const override { return m_running; }
    void OnWindowGone() override { m_running = false; }

    bool LoadModule(TextPair& reason);
    bool CreateWindowFromModule(HWND host, TextPair& reason);

    // The host services; context is the DllPlugin. Null for a context that is
    // not a live plug-in's, and for a call from another thread (told in the log).
    static DllPlugin* FromContext(void* context, const wchar_t* service);
    static void WINAPI SetRunning(void* context, BOOL running);
    static void WINAPI SetCaptionText(void* context, LPCWSTR text);
    static void WINAPI SetForwardedMessages(void* context, const UINT* messages, UINT count);
    static void WINAPI RequestReboot(void* context);
    static void WINAPI RequestShutdown(void* context);

    TessmoorHost m_host;
    HMODULE m_module = nullptr;
    std::set<ATOM> m_windowClasses; // the DLL's classes of the windows it made during its creation call
    bool m_running = false;
};
} // namespace pluginlib
