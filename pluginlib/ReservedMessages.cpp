#include "pluginlib/ReservedMessages.h"

#include "contracts/MessageLibrary.h"

namespace pluginlib
{
const std::vector<pluginmanifest::ReservedMessage>& ShellReservedMessages()
{
    static const std::vector<pluginmanifest::ReservedMessage> messages = [] {
        std::vector<pluginmanifest::ReservedMessage> all = pluginmanifest::FixedReservedMessages();
        all.push_back({MessageLibrary::UWM_PLGWNDTOAPP_UPDCAPTION_MSG, "TESSMOOR_MSG_UPDATE_CAPTION"});
        all.push_back({MessageLibrary::UWM_PLGWNDTOAPP_ENABLECLOSE_MSG, "TESSMOOR_MSG_ENABLE_CLOSE"});
        all.push_back({MessageLibrary::UWM_PLGWNDTOAPP_DISABLECLOSE_MSG, "TESSMOOR_MSG_DISABLE_CLOSE"});
        all.push_back({MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG, "TESSMOOR_MSG_REBOOT"});
        all.push_back({MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG, "TESSMOOR_MSG_SHUTDOWN"});
        all.push_back({MessageLibrary::UWM_MGRTOAPPWIN_PLUGINENDED_MSG, "Tessmoor.ManagerToApp.PluginEnded"});
        return all;
    }();
    return messages;
}
} // namespace pluginlib
