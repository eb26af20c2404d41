#include "sdk/checker/DiskFiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "pluginlib/ManifestParser.h"

namespace tessmoorcheck
{
namespace fs = std::filesystem;

namespace
{
fs::path PathOf(const std::string& utf8)
{
#ifdef _WIN32
    return fs::u8path(utf8);
#else
    return fs::path(utf8);
#endif
}

// The entry's name as UTF-8; false when it is not valid Unicode.
bool NameOf(const fs::path& path, std::string& name)
{
#ifdef _WIN32
    try
    {
        name = path.filename().u8string();
    }
    catch (const std::exception&)
    {
        name = "?";
        return false;
    }
    return true;
#else
    name = path.filename().string();
    if (pluginmanifest::IsUtf8(name))
        return true;
    name = pluginmanifest::ValidUtf8(name);
    return false;
#endif
}
} // namespace

bool FolderListing::Read(const std::string& folder)
{
    m_entries.clear();
    std::error_code error;
    fs::directory_iterator it(PathOf(folder), error);
    if (error)
        return false;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            return false;
        FolderEntry entry;
        entry.nameIsValid = NameOf(it->path(), entry.name);
        std::error_code typeError;
        entry.isFolder = it->is_directory(typeError);
        m_entries.push_back(entry);
    }
    return !error;
}

const FolderEntry* FolderListing::Find(const std::string& name) const
{
    for (const FolderEntry& entry : m_entries)
    {
        if (entry.name == name)
            return &entry;
    }
    for (const FolderEntry& entry : m_entries)
    {
        if (pluginmanifest::SameId(entry.name, name))
            return &entry;
    }
    return nullptr;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    if (folder.empty() || folder.back() == separator || folder.back() == '/')
        return folder + name;
    return folder + separator + name;
}

std::string ParentFolder(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::size_t separator = trimmed.find_last_of("/\\");
    if (separator == std::string::npos)
        return ".";
    return separator == 0 ? trimmed.substr(0, 1) : trimmed.substr(0, separator);
}

pluginmanifest::FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes)
{
    using pluginmanifest::FileRead;
    std::error_code error;
    const fs::path file = PathOf(path);
    if (!fs::exists(file, error))
        return FileRead::Missing;
    if (fs::is_directory(file, error))
        return FileRead::Failed; // as Windows, which cannot open a folder as a file
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return FileRead::Failed;
    if (size > limit)
        return FileRead::TooLarge;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return FileRead::Failed;
    bytes.assign(std::size_t(size), '\0');
    if (size > 0 && !stream.read(&bytes[0], std::streamsize(size)))
        return FileRead::Failed;
    return FileRead::Read;
}
} // namespace tessmoorcheck
