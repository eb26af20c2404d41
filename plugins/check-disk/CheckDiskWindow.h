// Check Disk: runs a read-only chkdsk on a volume the user picks and shows
// its output as it comes.
#pragma once

#include <string>
#include <vector>

#include "plugins/common/ConsoleRunWindow.h"

namespace tessmoor
{
class CheckDiskWindow : public ConsoleRunWindow
{
public:
    explicit CheckDiskWindow(const TessmoorHost* host);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;
    void OnProgramEnded(const std::wstring& output, DWORD exitCode) override;

    void FillVolumes();
    // True when chkdsk.exe is there; otherwise says so in the window.
    bool ChkdskExists();
    void StartCheck();
    void SetRunningState(bool running);

    std::vector<std::wstring> m_volumes; // "C:", in the combo's order
    std::wstring m_checkedVolume;
};
} // namespace tessmoor
