// The Load Driver tool's entry point: the system's own driver programs and
// the machine's own disks.
#include "plugins/common/SystemPlace.h"
#include "plugins/common/ToolText.h"
#include "plugins/disks/SystemStorageSource.h"
#include "plugins/load-driver/LoadDriverWindow.h"

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    if (!tessmoor::PluginHost::IsUsable(host))
        return nullptr;
    tessmoor::SetToolLanguage(host);
    tessmoor::DriverPlace place{tessmoor::SystemFolder(), tessmoor::WindowsFolder(), tessmoor::IsWindowsPE()};
    return tessmoor::PluginWindow::Create(
        std::make_unique<tessmoor::LoadDriverWindow>(host, place, std::make_unique<tessmoor::SystemStorageSource>()),
        hwndHost);
}
