// System Information: the facts of SystemFacts in two lists, with Refresh,
// Copy (to the clipboard) and Save (to a text file).
#pragma once

#include "plugins/common/PluginWindow.h"
#include "plugins/system-info/SystemFacts.h"

namespace tessmoor
{
class SystemInfoWindow : public PluginWindow
{
public:
    explicit SystemInfoWindow(const TessmoorHost* host);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;

    void Refresh();

    SystemFacts m_facts;
};
} // namespace tessmoor
