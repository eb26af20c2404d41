// Temporary folders and files for the tools' tests, in extended-length form
// so that deep paths work.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace plugintest
{
// A new empty folder under the temporary folder, deleted with everything in
// it when the object goes.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // "\\?\C:\...\tessmoor-test-N"
    const std::wstring& Path() const { return m_path; }
    std::wstring Sub(const std::wstring& relative) const { return m_path + L"\\" + relative; }

private:
    std::wstring m_path;
};

// Writes a file, making the folders on its way.
void WriteFile(const std::wstring& path, const std::string& contents);
std::string ReadFile(const std::wstring& path);
void MakeFolders(const std::wstring& path);
// Every file below folder: relative path to contents. Folders appear with the
// contents "<folder>".
std::map<std::wstring, std::string> ReadTree(const std::wstring& folder);
// The one subfolder of folder (the dated backup folder); empty if not exactly one.
std::wstring OnlySubfolder(const std::wstring& folder);
} // namespace plugintest
