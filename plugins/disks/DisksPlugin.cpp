// The Disks tool's entry point: its window on the machine's own devices.
#include "plugins/common/ToolText.h"
#include "plugins/disks/DisksWindow.h"
#include "plugins/disks/SystemStorageSource.h"

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    if (!tessmoor::PluginHost::IsUsable(host))
        return nullptr;
    tessmoor::SetToolLanguage(host);
    return tessmoor::PluginWindow::Create(
        std::make_unique<tessmoor::DisksWindow>(host, std::make_unique<tessmoor::SystemStorageSource>()), hwndHost);
}
