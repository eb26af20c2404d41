// Connecting network shares to drive letters, and what is connected. The
// tool goes through this interface so that tests can stand in for the network.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessmoor
{
struct DriveConnection
{
    std::wstring local;  // "Z:"
    std::wstring remote; // "\\server\share"
};

class ShareConnector
{
public:
    virtual ~ShareConnector() = default;
    // Connects remote to the drive letter local with the user name and the
    // password, which is only read and never kept. ERROR_SUCCESS or the error.
    virtual DWORD Connect(const std::wstring& remote, const std::wstring& local, const std::wstring& user,
                          const wchar_t* password) = 0;
    virtual DWORD Disconnect(const std::wstring& local) = 0;
    // The network provider's own text after ERROR_EXTENDED_ERROR; else empty.
    virtual std::wstring ProviderErrorText() = 0;
    // The drive letters connected to shares.
    virtual std::vector<DriveConnection> Connections() = 0;
    // The drive letters in use, as GetLogicalDrives gives them.
    virtual DWORD UsedDriveLetters() = 0;
};

// True for "\\server\share" with an optional path after it.
bool IsShareName(const std::wstring& remote);

// The password to hand to WNetAddConnection2: none (null, the current
// credentials) when neither a user name nor a password was typed; else the
// typed one, an empty one meaning no password.
const wchar_t* PasswordForConnection(const std::wstring& user, const wchar_t* password);

// The free drive letters from Z: down to D: ("Z:", "Y:", ...); A: to C: are
// left for floppies and the system.
std::vector<std::wstring> FreeDriveLetters(DWORD usedMask);
} // namespace tessmoor
