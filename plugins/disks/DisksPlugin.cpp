// The Disks tool's entry point: its window on the machine's own devices.
#include "plugins/disks/DisksWindow.h"
#include "plugins/disks/SystemStorageSource.h"

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    return tessmoor::PluginWindow::CreateForHost(
        hwndHost, host, [](const TessmoorHost* usable) -> std::unique_ptr<tessmoor::PluginWindow> {
            return std::make_unique<tessmoor::DisksWindow>(usable, std::make_unique<tessmoor::SystemStorageSource>());
        });
}
