#include "pluginlib/PluginCatalog.h"

#include <windows.h>

#include "pluginlib/ReservedMessages.h"
#include "pluginlib/TextConversion.h"
#include "pluginlib/WindowsText.h"

namespace pluginlib
{
namespace
{
using pluginmanifest::kMaxManifestBytes;

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

enum class ReadResult { Read, Missing, TooLarge, Failed };

std::wstring IndexPath(const std::wstring& pluginsFolder)
{
    return pluginsFolder + L"\\plugins.json";
}

ReadResult ReadSmallFile(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadResult::Missing
                                                                                : ReadResult::Failed;
    }
    ReadResult result = ReadResult::Read;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
    {
        result = ReadResult::Failed;
    }
    else if (size.QuadPart > LONGLONG(kMaxManifestBytes))
    {
        result = ReadResult::TooLarge;
    }
    else
    {
        bytes.assign(size_t(size.QuadPart), '\0');
        DWORD read = 0;
        if (!bytes.empty() && (!ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr) || read != bytes.size()))
        {
            result = ReadResult::Failed;
        }
    }
    CloseHandle(file);
    return result;
}

// The user's interface language of Windows as a language tag ("de-CH"), or
// empty when Windows has no name for it.
std::string WindowsLanguageTag()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    std::string tag;
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0 || !Utf8FromWide(name, tag))
        return std::string();
    return tag;
}

// Reads the manifest of one subfolder; false, with the reason, when the
// plug-in has to be left out before its manifest is even looked at.
bool ReadManifest(const std::wstring& pluginsFolder, const std::wstring& id, std::string& bytes,
                  std::vector<DiagnosticLine>& problems)
{
    const std::wstring shownPath = L"plugins\\" + id + L"\\plugin.json";
    std::wstring reason;
    switch (ReadSmallFile(pluginsFolder + L"\\" + id + L"\\plugin.json", bytes))
    {
    case ReadResult::Read: return true;
    case ReadResult::Missing: reason = L"its folder has no plugin.json (" + shownPath + L")"; break;
    case ReadResult::TooLarge:
        reason = shownPath + L" is larger than " + std::to_wstring(kMaxManifestBytes / 1024) + L" KB";
        break;
    case ReadResult::Failed: reason = shownPath + L" could not be read"; break;
    }
    problems.push_back({L"The plug-in " + Quoted(id) + L" is left out: " + reason + L".", true});
    return false;
}

// The plug-in's own icon, or null (with the reason in problems) for the
// generic icon.
HICON LoadPluginIcon(const pluginmanifest::PluginDefinition& definition, const std::wstring& folder,
                     std::vector<DiagnosticLine>& problems)
{
    if (definition.icon.empty())
        return nullptr;
    const std::wstring name = WideFromUtf8(definition.icon);
    const std::wstring id = WideFromUtf8(definition.id);
    const std::wstring path = folder + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        problems.push_back({L"The icon " + Quoted(name) + L" of the plug-in " + Quoted(id) +
                            L" was not found in its folder; a generic icon is shown."});
        return nullptr;
    }
    HICON icon =
        static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    if (!icon)
    {
        problems.push_back({L"The icon " + Quoted(name) + L" of the plug-in " + Quoted(id) +
                            L" is not a readable .ico file; a generic icon is shown."});
    }
    return icon;
}
} // namespace

bool PluginCatalog::Read(const std::wstring& pluginsFolder, std::vector<DiagnosticLine>& problems)
{
    if (!IsFolder(pluginsFolder))
    {
        problems.push_back({L"The plug-in folder " + pluginsFolder + L" was not found.", true});
        return false;
    }

    std::vector<pluginmanifest::PluginFolder> folders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((pluginsFolder + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchLimitToDirectories, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring id = found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || id == L"." || id == L"..")
                continue;
            pluginmanifest::PluginFolder folder;
            if (!Utf8FromWide(id, folder.id))
            {
                problems.push_back(
                    {L"The plug-in folder " + Quoted(id) + L" is left out: its name is not valid Unicode.", true});
                continue;
            }
            if (ReadManifest(pluginsFolder, id, folder.manifestBytes, problems))
                folders.push_back(folder);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    std::string indexBytes;
    const std::string* index = nullptr;
    switch (ReadSmallFile(IndexPath(pluginsFolder), indexBytes))
    {
    case ReadResult::Read: index = &indexBytes; break;
    case ReadResult::Missing: break;
    case ReadResult::TooLarge:
        problems.push_back({L"plugins\\plugins.json is larger than " + std::to_wstring(kMaxManifestBytes / 1024) +
                            L" KB; it is ignored."});
        break;
    case ReadResult::Failed: problems.push_back({L"plugins\\plugins.json could not be read; it is ignored."}); break;
    }

    const pluginmanifest::Catalog catalog =
        pluginmanifest::BuildCatalog(index, folders, ShellReservedMessages(), WindowsLanguageTag());
    m_language = WideFromUtf8(catalog.language);
    for (const pluginmanifest::Problem& problem : catalog.problems)
        problems.push_back({WideFromUtf8(problem.text), problem.leftOut});
    for (const pluginmanifest::PluginDefinition& definition : catalog.plugins)
    {
        const std::wstring folder = pluginsFolder + L"\\" + WideFromUtf8(definition.id);
        HICON icon = LoadPluginIcon(definition, folder, problems);
        m_records.push_back(std::make_unique<PluginRecord>(definition, folder, icon));
        m_order.push_back(m_records.back()->Id());
        m_byId.emplace(std::wstring(m_order.back()), m_records.back().get());
    }
    m_autostart = CString(WideFromUtf8(catalog.autostart).c_str());
    return true;
}

std::wstring PluginCatalog::ChooseLanguage(const std::wstring& pluginsFolder)
{
    std::string indexBytes;
    const bool hasIndex = ReadSmallFile(IndexPath(pluginsFolder), indexBytes) == ReadResult::Read;
    return WideFromUtf8(pluginmanifest::ChooseLanguage(hasIndex ? &indexBytes : nullptr, WindowsLanguageTag()));
}

PluginRecord* PluginCatalog::Find(const CString& id) const
{
    const auto found = m_byId.find(std::wstring(id));
    return found == m_byId.end() ? nullptr : found->second;
}
} // namespace pluginlib
