#include "tests/reliability/PluginTree.h"

#include <shlobj.h>

#include <cstdio>

#include "tests/support/TestSupport.h"

namespace reliability
{
namespace
{
bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    const size_t slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos)
        SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}
} // namespace

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

std::string JsonString(const std::wstring& text)
{
    std::string json = "\"";
    for (const char c : Utf8(text))
    {
        switch (c)
        {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                json += escaped;
            }
            else
            {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::wstring FixturePath(const std::wstring& fileName)
{
    return testsupport::ModuleFolder() + L"\\fixtures\\" + fileName;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TempFolder::TempFolder(const wchar_t* prefix)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    m_path = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(InterlockedIncrement(&counter));
    testsupport::RemoveFolderTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    testsupport::RemoveFolderTree(m_path);
}

bool TempFolder::WriteFile(const std::wstring& relativePath, const std::string& bytes) const
{
    return WriteBytes(m_path + L"\\" + relativePath, bytes);
}

bool TempFolder::Copy(const std::wstring& sourceFile, const std::wstring& relativeFolder,
                      const std::wstring& newName) const
{
    const std::wstring folder = relativeFolder.empty() ? m_path : m_path + L"\\" + relativeFolder;
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    std::wstring name = newName;
    if (name.empty())
    {
        const size_t slash = sourceFile.find_last_of(L"\\/");
        name = slash == std::wstring::npos ? sourceFile : sourceFile.substr(slash + 1);
    }
    return CopyFileW(sourceFile.c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
}

bool PluginTree::AddDllPlugin(const std::wstring& id, const std::wstring& fixtureDll, const std::string& members,
                              const wchar_t* modeFile, const std::string& mode) const
{
    const std::wstring folder = Folder(id);
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (!CopyFileW(FixturePath(fixtureDll).c_str(), (folder + L"\\" + fixtureDll).c_str(), FALSE))
        return false;
    if (modeFile && !mode.empty() && !WriteBytes(folder + L"\\" + modeFile, mode))
        return false;
    return WriteManifest(id, "{" + members + (members.empty() ? "" : ", ") + "\"library\": " + JsonString(fixtureDll) +
                                 "}");
}

bool PluginTree::WriteManifest(const std::wstring& id, const std::string& json) const
{
    return WriteBytes(Folder(id) + L"\\plugin.json", json);
}

bool PluginTree::WriteIndex(const std::string& json) const
{
    return WriteBytes(Plugins() + L"\\plugins.json", json);
}
} // namespace reliability
