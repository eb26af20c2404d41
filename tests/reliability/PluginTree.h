// Plug-in folders for the reliability tests, below a folder that stands in for
// the executable's: made from the fixture DLLs, with manifests written from
// wide texts.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

namespace reliability
{
using testsupport::FileExists;
using testsupport::TempFolder;
using testsupport::Utf8;

// A JSON string literal (quotes included) holding text, as UTF-8.
std::string JsonString(const std::wstring& text);
// Full path of a file that the test tree builds into bin/fixtures/.
std::wstring FixturePath(const std::wstring& fileName);
// A file's bytes as UTF-16 text (the decoys' markers); empty when missing.
using testsupport::ReadUtf16File;

// Writes plug-in folders below root\plugins.
class PluginTree
{
public:
    explicit PluginTree(std::wstring root) : m_root(std::move(root)) {}

    std::wstring Plugins() const { return m_root + L"\\plugins"; }
    std::wstring Folder(const std::wstring& id) const { return Plugins() + L"\\" + id; }

    // plugins\<id>\plugin.json with these members (JSON without braces) and
    // "library" naming the fixture DLL, which is copied into the folder.
    // mode, when given, goes into the fixture's mode file.
    bool AddDllPlugin(const std::wstring& id, const std::wstring& fixtureDll, const std::string& members,
                      const wchar_t* modeFile = nullptr, const std::string& mode = "") const;
    bool WriteManifest(const std::wstring& id, const std::string& json) const;
    // plugins\plugins.json.
    bool WriteIndex(const std::string& json) const;

private:
    std::wstring m_root;
};
} // namespace reliability
