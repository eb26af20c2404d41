#include "plugins/network/WindowsShareConnector.h"

#include <winnetwk.h>

namespace tessmoor
{
DWORD WindowsShareConnector::Remember(DWORD result)
{
    m_providerError.clear();
    if (result == ERROR_EXTENDED_ERROR)
    {
        DWORD providerCode = 0;
        wchar_t text[512] = {};
        wchar_t provider[128] = {};
        if (WNetGetLastErrorW(&providerCode, text, 512, provider, 128) == NO_ERROR)
            m_providerError = std::wstring(provider) + L": " + text + L" (" + std::to_wstring(providerCode) + L")";
    }
    return result;
}

DWORD WindowsShareConnector::Connect(const std::wstring& remote, const std::wstring& local, const std::wstring& user,
                                     const wchar_t* password)
{
    std::wstring remoteName = remote;
    std::wstring localName = local;
    NETRESOURCEW resource = {};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = &localName[0];
    resource.lpRemoteName = &remoteName[0];
    return Remember(WNetAddConnection2W(&resource, PasswordForConnection(user, password),
                                        user.empty() ? nullptr : user.c_str(), CONNECT_TEMPORARY));
}

DWORD WindowsShareConnector::Disconnect(const std::wstring& local)
{
    return Remember(WNetCancelConnection2W(local.c_str(), 0, FALSE));
}

std::wstring WindowsShareConnector::ProviderErrorText()
{
    return m_providerError;
}

std::vector<DriveConnection> WindowsShareConnector::Connections()
{
    std::vector<DriveConnection> connections;
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
    {
        if (!(used & (1u << (letter - L'A'))))
            continue;
        const std::wstring local = std::wstring(1, letter) + L":";
        if (GetDriveTypeW((local + L"\\").c_str()) != DRIVE_REMOTE)
            continue;
        wchar_t remote[MAX_PATH + 1] = {};
        DWORD size = MAX_PATH + 1;
        if (WNetGetConnectionW(local.c_str(), remote, &size) == NO_ERROR)
            connections.push_back({local, remote});
    }
    return connections;
}

DWORD WindowsShareConnector::UsedDriveLetters()
{
    return GetLogicalDrives();
}
} // namespace tessmoor
