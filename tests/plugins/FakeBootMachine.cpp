#include "tests/plugins/FakeBootMachine.h"

#include <algorithm>

#include "plugins/common/SystemPlace.h"

namespace plugintest
{
DWORD FakeBootVolumes::AddDriveLetter(const std::wstring& root, const std::wstring& volume)
{
    calls.push_back(L"add " + root + L" " + volume);
    if (addError == ERROR_SUCCESS)
        used |= 1u << (root[0] - L'A');
    return addError;
}

DWORD FakeBootVolumes::RemoveDriveLetter(const std::wstring& root)
{
    calls.push_back(L"remove " + root);
    return removeError;
}

bool FakeBootVolumes::FileExists(const std::wstring& path)
{
    return std::find(files.begin(), files.end(), path) != files.end() || tessmoor::FileExists(path);
}

DWORD FakeBootVolumes::CopyToNewFile(const std::wstring& from, const std::wstring& to)
{
    calls.push_back(L"copy " + from + L" to " + to);
    if (copyError == ERROR_SUCCESS)
        files.push_back(to);
    return copyError;
}

tessmoor::VolumeDetails Volume(std::vector<std::wstring> paths, const wchar_t* fileSystem, ULONGLONG bytes)
{
    tessmoor::VolumeDetails details;
    details.paths = std::move(paths);
    details.mounted = true;
    details.fileSystem = fileSystem;
    details.totalBytes = bytes;
    return details;
}

void AddGptWindowsDisk(FakeStorageSource& source, DWORD disk, const std::wstring& letter, bool withEsp)
{
    FakeDisk layout{disk, "", "NVMe SSD", BusTypeNvme, 477 * kGB, PARTITION_STYLE_GPT, 0, {}};
    if (withEsp)
        layout.partitions.push_back({1, 1 * kMB, 100 * kMB, kEfiSystemType, 0});
    layout.partitions.push_back({2, 101 * kMB, 16 * kMB, kReservedType, 0});
    layout.partitions.push_back({3, 117 * kMB, 470 * kGB, kBasicDataType, 0});
    source.disks.push_back(layout);
    const std::wstring id = std::to_wstring(disk);
    if (withEsp)
    {
        source.volumes.push_back({L"\\\\?\\Volume{esp" + id + L"}\\", Volume({}, L"FAT32", 100 * kMB), disk, 1 * kMB});
        source.sectors[{disk, 1 * kMB}] = BootSector("MSDOS5.0");
    }
    source.volumes.push_back(
        {L"\\\\?\\Volume{windows" + id + L"}\\", Volume({letter}, L"NTFS", 470 * kGB), disk, 117 * kMB});
    source.sectors[{disk, 117 * kMB}] = BootSector("NTFS    ");
    source.files.push_back(letter + L"Windows\\System32\\config\\SYSTEM");
}

FakeStorageSource GptWithEsp()
{
    FakeStorageSource source;
    AddGptWindowsDisk(source, 0, L"C:\\");
    source.versions[L"C:\\Windows\\System32\\ntoskrnl.exe"] = L"10.0.22631.2861";
    return source;
}
} // namespace plugintest
