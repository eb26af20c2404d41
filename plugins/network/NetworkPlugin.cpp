// The Network tool's entry point: the system's adapters, network providers
// and wpeutil.
#include "plugins/common/SystemPlace.h"
#include "plugins/common/ToolText.h"
#include "plugins/network/NetworkWindow.h"
#include "plugins/network/WindowsShareConnector.h"

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    if (!tessmoor::PluginHost::IsUsable(host))
        return nullptr;
    tessmoor::SetToolLanguage(host);
    tessmoor::NetworkPlace place{tessmoor::SystemFolder(), tessmoor::IsWindowsPE()};
    return tessmoor::PluginWindow::Create(
        std::make_unique<tessmoor::NetworkWindow>(host, place, tessmoor::ReadAdapters,
                                                  std::make_unique<tessmoor::WindowsShareConnector>()),
        hwndHost);
}
