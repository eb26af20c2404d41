// The network adapters as GetAdaptersAddresses tells them: name, state,
// hardware address, IPv4 and IPv6 addresses, gateways and DNS servers.
#pragma once

#include <winsock2.h>

#include <iphlpapi.h>
#include <windows.h>

#include <string>
#include <vector>

namespace tessmoor
{
struct AdapterFacts
{
    std::wstring name; // the friendly name, "Ethernet"
    std::wstring description;
    IF_OPER_STATUS state = IfOperStatusUnknown;
    std::wstring mac; // "00-1A-2B-3C-4D-5E"; empty when the adapter has none
    std::vector<std::wstring> ipv4;
    std::vector<std::wstring> ipv6;
    std::vector<std::wstring> gateways;
    std::vector<std::wstring> dnsServers;
};

// The facts of a list of adapters as GetAdaptersAddresses fills it in.
std::vector<AdapterFacts> ParseAdapters(const IP_ADAPTER_ADDRESSES* first);

// Asks the system; ERROR_SUCCESS with the adapters, or the error.
DWORD ReadAdapters(std::vector<AdapterFacts>& adapters);

// "192.168.1.20", "fe80::1c2d:3e4f:5a6b:7c8d"; empty for another family.
std::wstring SocketAddressText(const SOCKET_ADDRESS& address);
// "00-1A-2B-3C-4D-5E".
std::wstring HardwareAddressText(const BYTE* bytes, ULONG length);

// "up", "down", "not present", ... in the tool's language.
std::wstring AdapterStateName(IF_OPER_STATUS state);
// The adapters list's columns and one adapter's cells.
std::vector<std::wstring> AdapterColumns();
std::vector<std::wstring> AdapterCells(const AdapterFacts& adapter);
} // namespace tessmoor
