// Parsers of the I/O controls' answers, which arrive as raw bytes. Every
// offset and count in an answer is checked against the answer's size before
// it is used.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "plugins/disks/StorageFacts.h"

namespace tessmoor
{
// IOCTL_STORAGE_QUERY_PROPERTY, StorageDeviceProperty: the model ("vendor
// product", trimmed) and the bus type. False when the answer is malformed.
bool ParseDeviceDescriptor(const std::vector<BYTE>& answer, std::wstring& model, DWORD& busType);

// IOCTL_DISK_GET_DRIVE_LAYOUT_EX: the partition style and the partitions in
// use (unused MBR slots are left out). False when the answer is malformed.
bool ParseDriveLayout(const std::vector<BYTE>& answer, PartitionStyleKind& style,
                      std::vector<PartitionFacts>& partitions);

struct DiskExtent
{
    DWORD disk = 0;
    ULONGLONG offsetBytes = 0;
    ULONGLONG lengthBytes = 0;
};

// IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS: where a volume lies.
bool ParseVolumeExtents(const std::vector<BYTE>& answer, std::vector<DiskExtent>& extents);

// IOCTL_DISK_GET_DISK_ATTRIBUTES: offline and read-only.
bool ParseDiskAttributes(const std::vector<BYTE>& answer, bool& offline, bool& readOnly);

// IOCTL_DISK_GET_LENGTH_INFO: the disk's size in bytes.
bool ParseLengthInfo(const std::vector<BYTE>& answer, ULONGLONG& sizeBytes);

// The BitLocker state from a partition's first sector as read from the disk
// (below BitLocker, so it shows the signature whether the volume is locked or
// not) and whether its volume's file system can be read. An empty sector
// is one that could not be read.
BitLockerState BitLockerFromFirstSector(const std::vector<BYTE>& sector, bool fileSystemReadable);

// The I/O controls the mingw-w64 headers lack, as documented.
constexpr DWORD kIoctlDiskGetDiskAttributes = CTL_CODE(IOCTL_DISK_BASE, 0x003c, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONGLONG kDiskAttributeOffline = 0x1;
constexpr ULONGLONG kDiskAttributeReadOnly = 0x2;
struct DiskAttributesAnswer
{
    DWORD Version;
    DWORD Reserved1;
    DWORDLONG Attributes;
};
} // namespace tessmoor
