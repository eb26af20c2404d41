#include "pluginlib/PluginCatalog.h"

#include <windows.h>

#include "pluginlib/PluginFolderReader.h"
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

using pluginmanifest::FileRead;

std::wstring IndexPath(const std::wstring& pluginsFolder)
{
    return pluginsFolder + L"\\plugins.json";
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

FileRead ReadSmallFile(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FileRead::Missing : FileRead::Failed;
    }
    FileRead result = FileRead::Read;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
    {
        result = FileRead::Failed;
    }
    else if (size.QuadPart > LONGLONG(kMaxManifestBytes))
    {
        result = FileRead::TooLarge;
    }
    else
    {
        bytes.assign(size_t(size.QuadPart), '\0');
        DWORD read = 0;
        if (!bytes.empty() && (!ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr) || read != bytes.size()))
        {
            result = FileRead::Failed;
        }
    }
    CloseHandle(file);
    return result;
}

// UTF-8 with U+FFFD for an unpaired surrogate, for showing a broken name.
std::string Utf8Replacing(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

// Every subfolder of pluginsFolder with its manifest, and plugins.json; with
// onlyId, that one subfolder.
pluginmanifest::FolderScan ScanFolder(const std::wstring& pluginsFolder, const std::wstring& onlyId)
{
    pluginmanifest::FolderScan scan;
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
            if (!onlyId.empty() && _wcsicmp(id.c_str(), onlyId.c_str()) != 0)
                continue;
            pluginmanifest::ScannedFolder folder;
            if (Utf8FromWide(id, folder.id))
            {
                folder.manifest = ReadSmallFile(pluginsFolder + L"\\" + id + L"\\plugin.json", folder.manifestBytes);
            }
            else
            {
                folder.nameIsValid = false;
                folder.id = Utf8Replacing(id);
            }
            scan.folders.push_back(std::move(folder));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (onlyId.empty())
        scan.index = ReadSmallFile(IndexPath(pluginsFolder), scan.indexBytes);
    return scan;
}

// The plug-in's own icon, or null (with the reason in problems) for the
// generic icon.
HICON LoadPluginIcon(const pluginmanifest::PluginDefinition& definition, const std::wstring& folder,
                     std::vector<DiagnosticLine>& problems)
{
    if (definition.icon.empty())
        return nullptr;
    const std::wstring path = folder + L"\\" + WideFromUtf8(definition.icon);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        problems.push_back({WideFromUtf8(
            pluginmanifest::IconProblem(definition.id, definition.icon, pluginmanifest::IconFile::Missing).text)});
        return nullptr;
    }
    HICON icon =
        static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    if (!icon)
    {
        problems.push_back({WideFromUtf8(
            pluginmanifest::IconProblem(definition.id, definition.icon, pluginmanifest::IconFile::Unreadable).text)});
    }
    return icon;
}
} // namespace

bool PluginCatalog::Read(const std::wstring& pluginsFolder, std::vector<DiagnosticLine>& problems,
                         const std::wstring& onlyId)
{
    if (!IsFolder(pluginsFolder))
    {
        problems.push_back({L"The plug-in folder " + pluginsFolder + L" was not found.", true});
        return false;
    }

    const pluginmanifest::Catalog catalog = pluginmanifest::ReadScannedFolder(
        ScanFolder(pluginsFolder, onlyId), ShellReservedMessages(), WindowsLanguageTag());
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
    const bool hasIndex = ReadSmallFile(IndexPath(pluginsFolder), indexBytes) == FileRead::Read;
    return WideFromUtf8(pluginmanifest::ChooseLanguage(hasIndex ? &indexBytes : nullptr, WindowsLanguageTag()));
}

PluginRecord* PluginCatalog::Find(const CString& id) const
{
    const auto found = m_byId.find(std::wstring(id));
    return found == m_byId.end() ? nullptr : found->second;
}
} // namespace pluginlib
