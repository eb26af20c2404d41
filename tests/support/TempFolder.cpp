/*
 * Makes a uniquely named folder below the temp path, fills it by writing or copying files, and
 * deletes the tree when the object goes. The methods of the class turn relative names into full
 * paths and hand the work to the free functions further down. When one fails, Failed turns the
 * thread's last error into the text that LastFailure returns. The constructor reports a failure in
 * the same way and does not throw.
 */
#include "tests/support/TempFolder.h"

#include "tests/support/TestSupport.h"

namespace testsupport
{
namespace
{
std::wstring FileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
} // namespace

TempFolder::TempFolder(const std::wstring& prefix, Form form)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    // GetTempPathW ends its path with a backslash. It is dropped because one is added below, and
    // Windows does not tidy a doubled one in a path that starts with \\?\.
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    if (form == Form::ExtendedLength)
        base = L"\\\\?\\" + base;
    // Unique within the process too: two folders may be made at once.
    static LONG s_counter = 0;
    m_path = base + L"\\" + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(InterlockedIncrement(&s_counter));
    // Process ids are reused, so a run that ended early may have left a folder of this name, and
    // CreateDirectoryW would fail on it.
    RemoveFolderTree(m_path);
    if (!CreateDirectoryW(m_path.c_str(), nullptr))
        Failed("create", m_path);
}

TempFolder::~TempFolder()
{
    RemoveFolderTree(m_path);
}

bool TempFolder::WriteFile(const std::wstring& relativePath, const std::string& bytes) const
{
    const std::wstring path = Sub(relativePath);
    // Failed returns false, so it runs only after a failed write and leaves the result false. A
    // later success does not clear the text.
    return WriteFileBytes(path, bytes) || Failed("write", path);
}

bool TempFolder::Copy(const std::wstring& sourceFile, const std::wstring& relativeFolder,
                      const std::wstring& newName) const
{
    const std::wstring folder = relativeFolder.empty() ? m_path : Sub(relativeFolder);
    const std::wstring target = folder + L"\\" + (newName.empty() ? FileNameOf(sourceFile) : newName);
    return (MakeFolders(folder) && CopyFileW(sourceFile.c_str(), target.c_str(), FALSE)) ||
           Failed("copy", sourceFile + L" to " + target);
}

bool TempFolder::CopyTree(const std::wstring& sourceFolder, const std::wstring& relativeFolder) const
{
    const std::wstring target = Sub(relativeFolder);
    return CopyFolderTree(sourceFolder, target) || Failed("copy", sourceFolder + L" to " + target);
}

bool TempFolder::Failed(const char* what, const std::wstring& path) const
{
    // Read first, since the calls below may change the last error.
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring reason = text ? text : L"";
    LocalFree(text);
    // System texts end in a full stop and a line break. With these cut, error 5 reads "Access is
    // denied (error 5)" in English.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
        reason.pop_back();
    m_lastFailure = "could not " + std::string(what) + " " + Utf8(path) + ": " + Utf8(reason) + " (error " +
                    std::to_string(error) + ")";
    return false;
}

bool MakeFolders(const std::wstring& path)
{
    // Past the root: "C:\", or "\\?\C:\".
    const size_t start = path.rfind(L"\\\\?\\", 0) == 0 ? 7 : 3;
    // For C:\a\b the search starts at index 3, finds the backslash at 4 and makes C:\a. The last
    // folder is made after the loop.
    for (size_t slash = path.find(L'\\', start); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
    // CreateDirectoryW also fails for a folder that exists, so its results are ignored and the
    // attributes decide. A file of that name gives false.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    const std::wstring folder = FolderOf(path);
    if (!folder.empty())
        MakeFolders(folder);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    // CloseHandle may change the last error, which TempFolder::WriteFile reports through Failed.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string contents;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        contents.append(buffer, read);
    CloseHandle(file);
    return contents;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyFolderTree(const std::wstring& source, const std::wstring& destination)
{
    MakeFolders(destination);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((source + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do
    {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring from = source + L"\\" + name;
        const std::wstring to = destination + L"\\" + name;
        // The copy stands before "&& ok" so that it still runs after an earlier failure.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyFolderTree(from, to) && ok;
        else
            ok = CopyFileW(from.c_str(), to.c_str(), FALSE) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
} // namespace testsupport
