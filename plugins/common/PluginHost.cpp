#include "plugins/common/PluginHost.h"

#include <cstddef>

namespace tessmoor
{
PluginHost::PluginHost(const TessmoorHost* host) : m_host(host)
{
}

bool PluginHost::IsUsable(const TessmoorHost* host)
{
    // The first release's structure ends with RequestShutdown; later members
    // are read only where cbSize covers them.
    return host && host->cbSize >= offsetof(TessmoorHost, language) && host->apiVersion >= TESSMOOR_API_VERSION;
}

void PluginHost::SetRunning(HWND pluginWindow, bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (m_host->SetRunning)
        m_host->SetRunning(m_host->context, running ? TRUE : FALSE);
    // The plug-in window may have been moved to another host view since it was
    // created, so the main window is looked up now.
    static const UINT disableClose = RegisterWindowMessageW(TESSMOOR_MSG_DISABLE_CLOSE);
    static const UINT enableClose = RegisterWindowMessageW(TESSMOOR_MSG_ENABLE_CLOSE);
    HWND mainWindow = GetAncestor(pluginWindow, GA_ROOT);
    if (mainWindow && mainWindow != pluginWindow)
        SendMessageW(mainWindow, running ? disableClose : enableClose, 0, 0);
}

void PluginHost::RequestReboot() const
{
    if (m_host->RequestReboot)
        m_host->RequestReboot(m_host->context);
}

void PluginHost::RequestShutdown() const
{
    if (m_host->RequestShutdown)
        m_host->RequestShutdown(m_host->context);
}
} // namespace tessmoor
