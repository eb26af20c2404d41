// Restart or Shut Down: two buttons, each asking before the shell is asked to
// restart or to power off the machine.
#pragma once

#include "plugins/common/PluginWindow.h"

namespace tessmoor
{
class RestartShutdownWindow : public PluginWindow
{
public:
    explicit RestartShutdownWindow(const TessmoorHost* host);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;
};
} // namespace tessmoor
