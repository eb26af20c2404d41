#include "plugins/network/AdapterList.h"

#include <ws2tcpip.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "plugins/common/ToolText.h"
#include "plugins/network/NetworkText.h"

namespace tessmoor
{
namespace
{
std::wstring Ipv4Text(const in_addr& address)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(&address);
    wchar_t text[16] = {};
    swprintf(text, 16, L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

// The shortest form: lower case, no leading zeros, the longest run of two or
// more zero groups as "::", and an IPv4-mapped address with its dotted tail.
std::wstring Ipv6Text(const in6_addr& address)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(&address);
    unsigned groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = (static_cast<unsigned>(b[2 * i]) << 8) | b[2 * i + 1];
    const bool mapped =
        groups[0] == 0 && groups[1] == 0 && groups[2] == 0 && groups[3] == 0 && groups[4] == 0 && groups[5] == 0xFFFF;
    if (mapped)
    {
        in_addr tail;
        std::memcpy(&tail, b + 12, 4);
        return L"::ffff:" + Ipv4Text(tail);
    }
    int bestStart = -1, bestLength = 0;
    for (int i = 0; i < 8;)
    {
        if (groups[i] != 0)
        {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0)
            ++j;
        if (j - i > bestLength && j - i >= 2)
        {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    std::wstring text;
    for (int i = 0; i < 8; ++i)
    {
        if (i == bestStart)
        {
            text += L"::";
            i += bestLength - 1;
            continue;
        }
        if (!text.empty() && text.back() != L':')
            text += L':';
        wchar_t group[8] = {};
        swprintf(group, 8, L"%x", groups[i]);
        text += group;
    }
    return text;
}

template <typename Entry> std::vector<std::wstring> AddressesOf(const Entry* first)
{
    std::vector<std::wstring> texts;
    for (const Entry* entry = first; entry; entry = entry->Next)
    {
        std::wstring text = SocketAddressText(entry->Address);
        if (!text.empty())
            texts.push_back(text);
    }
    return texts;
}

std::wstring Joined(const std::vector<std::wstring>& parts)
{
    std::wstring text;
    for (const std::wstring& part : parts)
        text += (text.empty() ? L"" : L", ") + part;
    return text;
}
} // namespace

std::wstring SocketAddressText(const SOCKET_ADDRESS& address)
{
    if (!address.lpSockaddr)
        return std::wstring();
    if (address.lpSockaddr->sa_family == AF_INET && address.iSockaddrLength >= static_cast<INT>(sizeof(sockaddr_in)))
        return Ipv4Text(reinterpret_cast<const sockaddr_in*>(address.lpSockaddr)->sin_addr);
    if (address.lpSockaddr->sa_family == AF_INET6 && address.iSockaddrLength >= static_cast<INT>(sizeof(sockaddr_in6)))
        return Ipv6Text(reinterpret_cast<const sockaddr_in6*>(address.lpSockaddr)->sin6_addr);
    return std::wstring();
}

std::wstring HardwareAddressText(const BYTE* bytes, ULONG length)
{
    std::wstring text;
    for (ULONG i = 0; i < length && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i)
    {
        wchar_t part[4] = {};
        swprintf(part, 4, L"%02X", bytes[i]);
        text += (i ? L"-" : L"") + std::wstring(part);
    }
    return text;
}

std::vector<AdapterFacts> ParseAdapters(const IP_ADAPTER_ADDRESSES* first)
{
    std::vector<AdapterFacts> adapters;
    for (const IP_ADAPTER_ADDRESSES* entry = first; entry; entry = entry->Next)
    {
        AdapterFacts adapter;
        adapter.name = entry->FriendlyName ? entry->FriendlyName : L"";
        adapter.description = entry->Description ? entry->Description : L"";
        adapter.state = entry->OperStatus;
        adapter.mac = HardwareAddressText(entry->PhysicalAddress, entry->PhysicalAddressLength);
        for (const std::wstring& address : AddressesOf(entry->FirstUnicastAddress))
            (address.find(L':') == std::wstring::npos ? adapter.ipv4 : adapter.ipv6).push_back(address);
        adapter.dnsServers = AddressesOf(entry->FirstDnsServerAddress);
        // Systems before Vista fill in a shorter structure, without gateways.
        if (entry->Length >= offsetof(IP_ADAPTER_ADDRESSES, FirstGatewayAddress) + sizeof(entry->FirstGatewayAddress))
            adapter.gateways = AddressesOf(entry->FirstGatewayAddress);
        adapters.push_back(adapter);
    }
    return adapters;
}

DWORD ReadAdapters(std::vector<AdapterFacts>& adapters)
{
    const ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST;
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        std::vector<BYTE> buffer(size);
        auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
        ULONG result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, first, &size);
        if (result == ERROR_SUCCESS)
        {
            adapters = ParseAdapters(first);
            return ERROR_SUCCESS;
        }
        if (result == ERROR_NO_DATA)
        {
            adapters.clear();
            return ERROR_SUCCESS;
        }
        if (result != ERROR_BUFFER_OVERFLOW)
            return result;
    }
    return ERROR_BUFFER_OVERFLOW;
}

std::wstring AdapterStateName(IF_OPER_STATUS state)
{
    switch (state)
    {
    case IfOperStatusUp: return ToolText(IDS_NETWORK_STATE_UP);
    case IfOperStatusDown: return ToolText(IDS_NETWORK_STATE_DOWN);
    case IfOperStatusTesting: return ToolText(IDS_NETWORK_STATE_TESTING);
    case IfOperStatusDormant: return ToolText(IDS_NETWORK_STATE_DORMANT);
    case IfOperStatusNotPresent: return ToolText(IDS_NETWORK_STATE_NOT_PRESENT);
    case IfOperStatusLowerLayerDown: return ToolText(IDS_NETWORK_STATE_NO_CABLE);
    default: return ToolText(IDS_NETWORK_STATE_UNKNOWN);
    }
}

std::vector<std::wstring> AdapterColumns()
{
    return {ToolText(IDS_NETWORK_COLUMN_NAME), ToolText(IDS_NETWORK_COLUMN_STATE), ToolText(IDS_NETWORK_COLUMN_MAC),
            ToolText(IDS_NETWORK_COLUMN_IPV4), ToolText(IDS_NETWORK_COLUMN_IPV6),  ToolText(IDS_NETWORK_COLUMN_GATEWAY),
            ToolText(IDS_NETWORK_COLUMN_DNS)};
}

std::vector<std::wstring> AdapterCells(const AdapterFacts& adapter)
{
    return {adapter.name,
            AdapterStateName(adapter.state),
            adapter.mac,
            Joined(adapter.ipv4),
            Joined(adapter.ipv6),
            Joined(adapter.gateways),
            Joined(adapter.dnsServers)};
}
} // namespace tessmoor
