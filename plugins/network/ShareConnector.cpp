#include "plugins/network/ShareConnector.h"

namespace tessmoor
{
bool IsShareName(const std::wstring& remote)
{
    if (remote.size() < 5 || remote[0] != L'\\' || remote[1] != L'\\')
        return false;
    for (wchar_t c : remote)
    {
        if (c < 0x20 || c == L'/' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            return false;
    }
    const size_t shareStart = remote.find(L'\\', 2);
    if (shareStart == std::wstring::npos || shareStart == 2)
        return false;
    const size_t shareEnd = remote.find(L'\\', shareStart + 1);
    const size_t shareLength = (shareEnd == std::wstring::npos ? remote.size() : shareEnd) - shareStart - 1;
    return shareLength > 0;
}

const wchar_t* PasswordForConnection(const std::wstring& user, const wchar_t* password)
{
    const bool noPassword = password == nullptr || *password == L'\0';
    return user.empty() && noPassword ? nullptr : (password ? password : L"");
}

std::vector<std::wstring> FreeDriveLetters(DWORD usedMask)
{
    std::vector<std::wstring> letters;
    for (wchar_t letter = L'Z'; letter >= L'D'; --letter)
    {
        if (!(usedMask & (1u << (letter - L'A'))))
            letters.push_back(std::wstring(1, letter) + L":");
    }
    return letters;
}
} // namespace tessmoor
