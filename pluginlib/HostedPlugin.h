// One hosting of a plug-in: from the start of its window in a host view until
// that window is destroyed. The hosting ends with the window, whoever destroys
// it; the object stays until the manager frees it (after the window is gone,
// so that a DLL is never freed while its code is still on the stack).
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "pluginlib/PluginRecord.h"

namespace pluginlib
{
class HostedPlugin
{
public:
    explicit HostedPlugin(PluginRecord& record);
    virtual ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // Starts the plug-in in host (a window of this thread). On failure
    // nothing of the plug-in is left on screen and reason says why.
    virtual bool Start(HWND host, std::wstring& reason) = 0;

    PluginRecord& Record() const { return m_record; }
    HWND Window() const;    // null before the start and once the window is gone
    bool IsRunning() const; // hosted and doing work that must not be interrupted
    std::set<UINT> Messages() const;
    // The window while it is hosted and message is in the set, else null.
    HWND ForwardTarget(UINT message) const;

protected:
    enum class State { Created, Starting, Hosting, Ended };

    State CurrentState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    // From now on the hosting lasts as long as window.
    void BeginHosting(HWND window);
    // Destroys the window if it is still there. Derived destructors call it
    // first, while their part of the object still exists.
    void EndHosting();
    virtual bool IsWorking() const = 0;
    virtual void OnWindowGone() {}

    std::set<UINT> m_messages;

private:
    // Watches the hosted window in place of its own window procedure, which
    // it calls for every message: no per-message look-up.
    static LRESULT CALLBACK WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void StopWatching();
    void WindowGone();

    PluginRecord& m_record;
    State m_state = State::Created;
    HWND m_window = nullptr;
};
} // namespace pluginlib
