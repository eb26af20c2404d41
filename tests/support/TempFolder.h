// Temporary folders and the files in them, for every test program: a new,
// empty folder below %TEMP%, removed with everything in it by the destructor.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport
{
class TempFolder
{
public:
    enum class Form {
        Plain,          // C:\...\<prefix>-<process>-<n>
        ExtendedLength, // \\?\C:\...: paths below it may be longer than MAX_PATH
    };
    explicit TempFolder(const std::wstring& prefix = L"tessmoor-test", Form form = Form::Plain);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // The full path of a file or folder below this one.
    std::wstring Sub(const std::wstring& relativePath) const { return m_path + L"\\" + relativePath; }

    // Each of these returns false when it failed, and LastFailure() then says
    // what could not be done to which file, with Windows' reason.
    // Writes bytes to a file below the folder, making the folders on the way.
    bool WriteFile(const std::wstring& relativePath, const std::string& bytes) const;
    // Copies a file into a folder below this one ("" for this one), under
    // newName when given.
    bool Copy(const std::wstring& sourceFile, const std::wstring& relativeFolder,
              const std::wstring& newName = L"") const;
    // Copies a whole folder tree to a folder below this one.
    bool CopyTree(const std::wstring& sourceFolder, const std::wstring& relativeFolder) const;
    const std::string& LastFailure() const { return m_lastFailure; }

private:
    bool Failed(const char* what, const std::wstring& path) const;

    std::wstring m_path;
    mutable std::string m_lastFailure;
};

// Makes a folder and the folders above it (plain or \\?\ paths); true when it exists.
bool MakeFolders(const std::wstring& path);
// Writes bytes to a file, making the folders on its way; true when all were written.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// A file's bytes; "" when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Copies a folder tree into destination (made when missing); false when a file could not be copied.
bool CopyFolderTree(const std::wstring& source, const std::wstring& destination);
// The folder part of a path ("" when it has none).
std::wstring FolderOf(const std::wstring& path);
} // namespace testsupport
