// Network: every adapter with its addresses, Refresh, in Windows PE a button
// that starts networking (wpeutil InitializeNetwork), and network shares
// connected to drive letters with a typed user name and password, and
// disconnected again.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/common/ConsoleOutputText.h"
#include "plugins/common/ConsoleProcess.h"
#include "plugins/common/PluginWindow.h"
#include "plugins/network/AdapterList.h"
#include "plugins/network/ShareConnector.h"

namespace tessmoor
{
struct NetworkPlace
{
    std::wstring systemFolder; // where wpeutil.exe is looked for
    bool windowsPE = false;
};

class NetworkWindow : public PluginWindow
{
public:
    using AdapterReader = std::function<DWORD(std::vector<AdapterFacts>&)>;

    NetworkWindow(const TessmoorHost* host, NetworkPlace place, AdapterReader readAdapters,
                  std::unique_ptr<ShareConnector> connector);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDestroy() override;

    void Refresh();
    void FillDrives();
    void StartNetworking();
    void ShowOutput();
    void FinishNetworking();
    void ConnectShare();
    void DisconnectDrive();
    void SetBusy(bool busy);
    void SetStatus(const std::wstring& text);

    NetworkPlace m_place;
    AdapterReader m_readAdapters;
    std::unique_ptr<ShareConnector> m_connector;
    std::vector<DriveConnection> m_drives; // in the list's order
    ConsoleProcess m_process;
    std::mutex m_outputLock;
    ConsoleOutputText m_output; // guarded by m_outputLock
    std::atomic<DWORD> m_exitCode{0};
    std::atomic<bool> m_outputPosted{false};
};
} // namespace tessmoor
