// Disks: every physical disk and every partition and volume on it, read
// without changing anything, with Refresh, Copy (to the clipboard) and Save
// (to a text file).
#pragma once

#include <memory>

#include "plugins/common/PluginWindow.h"
#include "plugins/disks/StorageFacts.h"

namespace tessmoor
{
class DisksWindow : public PluginWindow
{
public:
    // The facts are read through source, which the window keeps.
    DisksWindow(const TessmoorHost* host, std::unique_ptr<StorageSource> source);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;

    void Refresh();

    std::unique_ptr<StorageSource> m_source;
    StorageFacts m_facts;
};
} // namespace tessmoor
