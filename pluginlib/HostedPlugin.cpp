#include "pluginlib/HostedPlugin.h"

#include <commctrl.h>

#include "pluginlib/ModuleRelease.h"

namespace pluginlib
{
namespace
{
constexpr UINT_PTR kWatchId = 0x54534D52; // "TSMR": this library's subclass of a plug-in window
} // namespace

HostedPlugin::HostedPlugin(PluginRecord& record)
    : m_messages(record.Definition().messages.begin(), record.Definition().messages.end()), m_record(record)
{
}

HostedPlugin::~HostedPlugin() = default;

HWND HostedPlugin::Window() const
{
    // IsWindow also covers a plug-in that replaced its window procedure
    // without passing WM_NCDESTROY on.
    return (m_state == State::Hosting && IsWindow(m_window)) ? m_window : nullptr;
}

bool HostedPlugin::IsRunning() const
{
    return Window() != nullptr && IsWorking();
}

std::set<UINT> HostedPlugin::Messages() const
{
    return Window() ? m_messages : std::set<UINT>();
}

void HostedPlugin::BeginHosting(HWND window)
{
    m_window = window;
    m_state = State::Hosting;
    SetWindowSubclass(window, WatchProc, kWatchId, reinterpret_cast<DWORD_PTR>(this));
}

void HostedPlugin::EndHosting()
{
    if (m_state == State::Hosting && IsWindow(m_window))
        DestroyWindow(m_window);
    if (m_state == State::Hosting)
        WindowGone();
    m_state = State::Ended;
}

void HostedPlugin::WindowGone()
{
    if (m_state != State::Hosting)
        return;
    RemoveWindowSubclass(m_window, WatchProc, kWatchId);
    m_window = nullptr;
    m_state = State::Ended;
    m_record.RestoreCaptionText();
    OnWindowGone();
}

LRESULT CALLBACK HostedPlugin::WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR refData)
{
    // The subclass is removed before the window's own WM_NCDESTROY handling.
    if (message == WM_NCDESTROY)
        reinterpret_cast<HostedPlugin*>(refData)->WindowGone();
    // The hosting object may be gone when the plug-in's procedure returns:
    // nothing of it is used afterwards.
    EnterPluginCall();
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    LeavePluginCall();
    return result;
}
} // namespace pluginlib
