/*
 * Lays out plug-in folders on disk for tests: the fixture DLL goes into the plug-in's own folder,
 * followed by a manifest that names it. Each writer stops at the first failure and returns false,
 * and what was written before that stays. JSON from callers goes in unchanged; only the library
 * name is quoted and escaped here.
 */
#include "tests/reliability/PluginTree.h"

#include <cstdio>

#include "tests/support/TestSupport.h"

namespace reliability
{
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
            // Without the cast, UTF-8 bytes from 0x80 up are negative where char is signed and
            // would be escaped as control characters.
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

bool PluginTree::AddDllPlugin(const std::wstring& id, const std::wstring& fixtureDll, const std::string& members,
                              const wchar_t* modeFile, const std::string& mode) const
{
    const std::wstring folder = Folder(id);
    testsupport::MakeFolders(folder);
    if (!CopyFileW(FixturePath(fixtureDll).c_str(), (folder + L"\\" + fixtureDll).c_str(), FALSE))
        return false;
    if (modeFile && !mode.empty() && !testsupport::WriteFileBytes(folder + L"\\" + modeFile, mode))
        return false;
    // The comma depends on members: empty members give {"library": "X.dll"}, not a leading comma.
    return WriteManifest(id, "{" + members + (members.empty() ? "" : ", ") + "\"library\": " + JsonString(fixtureDll) +
                                 "}");
}

bool PluginTree::WriteManifest(const std::wstring& id, const std::string& json) const
{
    return testsupport::WriteFileBytes(Folder(id) + L"\\plugin.json", json);
}

bool PluginTree::WriteIndex(const std::string& json) const
{
    return testsupport::WriteFileBytes(Plugins() + L"\\plugins.json", json);
}
} // namespace reliability
