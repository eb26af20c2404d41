// The checker's view of the disk: listing folders and reading files by UTF-8
// paths, on Windows and on Linux alike. Names are looked up as Windows does,
// without regard to the case of ASCII letters, so that a folder checked on a
// Linux image builder gives the verdicts Windows would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pluginlib/PluginFolderReader.h"

namespace tessmoorcheck
{
struct FolderEntry
{
    std::string name; // UTF-8 (on Linux: the bytes of the name)
    bool isFolder = false;
    bool nameIsValid = true; // false: not valid Unicode
};

class FolderListing
{
public:
    // Lists folder; false when it is missing or cannot be read.
    bool Read(const std::string& folder);
    const std::vector<FolderEntry>& Entries() const { return m_entries; }
    // The entry named name (in any letter case), or null.
    const FolderEntry* Find(const std::string& name) const;

private:
    std::vector<FolderEntry> m_entries;
};

// folder + separator + name.
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder that holds path (path without its last part).
std::string ParentFolder(const std::string& path);
// Reads a whole file of at most limit bytes.
pluginmanifest::FileRead ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes);
} // namespace tessmoorcheck
