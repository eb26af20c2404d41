// The share connections of the system's network providers (WNet functions).
#pragma once

#include "plugins/network/ShareConnector.h"

namespace tessmoor
{
class WindowsShareConnector : public ShareConnector
{
public:
    // A temporary connection: Windows neither remembers it for the next
    // logon nor saves the credentials.
    DWORD Connect(const std::wstring& remote, const std::wstring& local, const std::wstring& user,
                  const wchar_t* password) override;
    // Refuses while files are open on the drive, so that nothing is lost.
    DWORD Disconnect(const std::wstring& local) override;
    std::wstring ProviderErrorText() override;
    std::vector<DriveConnection> Connections() override;
    DWORD UsedDriveLetters() override;

private:
    DWORD Remember(DWORD result);

    std::wstring m_providerError;
};
} // namespace tessmoor
