// The shell's services as a plug-in sees them: a checked wrapper around the
// TessmoorHost structure that also keeps the main window's Close command in
// step with the running state.
#pragma once

#include <string>

#include "sdk/TessmoorPlugin.h"

namespace tessmoor
{
class PluginHost
{
public:
    explicit PluginHost(const TessmoorHost* host);

    // True when the structure is one this plug-in understands.
    static bool IsUsable(const TessmoorHost* host);

    // Marks the plug-in as running (or not) with the shell, and switches the
    // main window's Close command off (or back on). Repeated calls with the
    // same state do nothing.
    void SetRunning(HWND pluginWindow, bool running);
    bool IsRunning() const { return m_running; }

    void RequestReboot() const;
    void RequestShutdown() const;

private:
    const TessmoorHost* m_host;
    bool m_running = false;
};
} // namespace tessmoor
