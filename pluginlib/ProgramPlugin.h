// A plug-in that is an external program: the library starts it and hosts a
// window of its own that says so. The hosting counts as running while the
// program's process lives, and the window closes itself when the process ends.
#pragma once

#include "pluginlib/HostedPlugin.h"

namespace pluginlib
{
class ProgramPlugin : public HostedPlugin
{
public:
    ProgramPlugin(PluginRecord& record, HWND mainWindow);
    ~ProgramPlugin() override;

    bool Start(HWND host, TextPair& reason) override;

    // The full path of the program named in a manifest: environment
    // variables expanded; a relative name is looked up in the plug-in folder
    // and then in the system folder, nowhere else. False, with the reason
    // (which names the plug-in id), when there is no such file.
    static bool ResolveProgramPath(const std::wstring& id, const std::wstring& program,
                                   const std::wstring& pluginFolder, std::wstring& path, TextPair& reason);

private:
    bool IsWorking() const override;
    void OnWindowGone() override;

    HANDLE m_process = nullptr;
    HANDLE m_wait = nullptr; // thread-pool wait that tells the window the process ended
};
} // namespace pluginlib
