// The machine's drive letters with what a technician needs to know about each.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessmoor
{
struct DriveInfo
{
    std::wstring root;         // "C:\"
    UINT type = DRIVE_UNKNOWN; // GetDriveTypeW
    bool hasMedia = false;     // false for an empty card reader or CD drive
    std::wstring label;
    std::wstring fileSystem;
    ULONGLONG totalBytes = 0;
    ULONGLONG freeBytes = 0; // free space available to this user

    std::wstring Letter() const { return root.substr(0, 2); } // "C:"
};

// Every drive letter in use, in letter order; with types given, only drives
// of those types (others, such as slow network drives, are not queried).
// Drives without media never raise the system's "insert a disk" box.
std::vector<DriveInfo> ListDrives(const std::vector<UINT>& types = {});

// "fixed disk", "removable drive", "CD/DVD drive", "network drive", ...
std::wstring DriveTypeName(UINT type);

// "C: System (NTFS), fixed disk, 237.9 GB, 120.1 GB free" or "E: removable drive, no media".
std::wstring DescribeDrive(const DriveInfo& drive);
} // namespace tessmoor
