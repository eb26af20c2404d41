// Temporary folders for the reliability tests: a folder that stands in for
// the executable's (with plugins\ below it), plug-in folders made from the
// fixture DLLs, and manifests written from wide texts.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace reliability
{
std::string Utf8(const std::wstring& text);
// A JSON string literal (quotes included) holding text, as UTF-8.
std::string JsonString(const std::wstring& text);
// Full path of a file that the test tree builds into bin/fixtures/.
std::wstring FixturePath(const std::wstring& fileName);
bool FileExists(const std::wstring& path);
// A file's bytes as UTF-16 text (the decoys' markers); empty when missing.
using testsupport::ReadUtf16File;

// A new, empty folder below %TEMP%, removed with everything in it by the
// destructor.
class TempFolder
{
public:
    explicit TempFolder(const wchar_t* prefix = L"TessmoorReliability");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Writes bytes to a file below the folder, making the folders on the way.
    bool WriteFile(const std::wstring& relativePath, const std::string& bytes) const;
    // Copies a file into a folder below this one, under newName when given.
    bool Copy(const std::wstring& sourceFile, const std::wstring& relativeFolder,
              const std::wstring& newName = L"") const;

private:
    std::wstring m_path;
};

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
