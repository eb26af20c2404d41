#include "pluginlib/HostedPlugin.h"

#include <commctrl.h>

#include <utility>

#include "contracts/MessageLibrary.h"
#include "pluginlib/DiagnosticsLog.h"
#include "pluginlib/WindowsText.h"

#include "pluginlib/ModuleRelease.h"

namespace pluginlib
{
namespace
{
constexpr UINT_PTR kWatchId = 0x54534D52; // "TSMR": this library's subclass of a plug-in window
} // namespace

HostedPlugin::HostedPlugin(PluginRecord& record, HWND mainWindow)
    : m_messages(record.Definition().messages.begin(), record.Definition().messages.end()),
      m_record(record),
      m_mainWindow(mainWindow)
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

bool HostedPlugin::TakeRebootRequest()
{
    const bool requested = std::exchange(m_rebootRequested, false);
    m_powerRequestTaken = m_powerRequestTaken || requested;
    return requested;
}

bool HostedPlugin::TakeShutdownRequest()
{
    const bool requested = std::exchange(m_shutdownRequested, false);
    m_powerRequestTaken = m_powerRequestTaken || requested;
    return requested;
}

void HostedPlugin::NoteRebootRequest()
{
    NotePowerRequest(m_rebootRequested, MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG, L"restart");
}

void HostedPlugin::NoteShutdownRequest()
{
    NotePowerRequest(m_shutdownRequested, MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG, L"power-off");
}

void HostedPlugin::NotePowerRequest(bool& requested, UINT message, const wchar_t* what)
{
    if (m_powerRequestTaken)
    {
        LogDiagnostic(L"The plug-in " + Quoted(std::wstring(m_record.Id())) + L" asked for a " + what +
                      L" after the shell had carried out its earlier request; it is ignored.");
        return;
    }
    requested = true;
    if (IsWindow(m_mainWindow))
        PostMessageW(m_mainWindow, message, 0, 0);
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
    // The host view hears of a child's end only while the window is its
    // child with id 0 and without WS_EX_NOPARENTNOTIFY; this notice comes
    // whatever the plug-in did to its window.
    if (IsWindow(m_mainWindow))
        PostMessageW(m_mainWindow, MessageLibrary::UWM_MGRTOAPPWIN_PLUGINENDED_MSG, 0, 0);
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
