// Check Disk: runs a read-only chkdsk on a volume the user picks and shows
// its output as it comes.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/common/ConsoleOutputText.h"
#include "plugins/common/ConsoleProcess.h"
#include "plugins/common/PluginWindow.h"

namespace tessmoor
{
class CheckDiskWindow : public PluginWindow
{
public:
    explicit CheckDiskWindow(const TessmoorHost* host);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDestroy() override;

    void FillVolumes();
    // True when chkdsk.exe is there; otherwise says so in the window.
    bool ChkdskExists();
    void StartCheck();
    void ShowOutput();
    void Finish();
    void SetRunningState(bool running);
    void SetStatus(const std::wstring& text);

    std::vector<std::wstring> m_volumes; // "C:", in the combo's order
    std::wstring m_checkedVolume;
    ConsoleProcess m_process;
    std::mutex m_outputLock;
    ConsoleOutputText m_output; // guarded by m_outputLock
    std::atomic<DWORD> m_exitCode{0};
    std::atomic<bool> m_outputPosted{false};
};
} // namespace tessmoor
