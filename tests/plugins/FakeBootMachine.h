// A machine for Boot Repair that Wine cannot make: a GPT disk with an EFI
// system partition and Windows, and volumes whose letters and files Boot
// Repair changes, every change recorded.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "plugins/boot-repair/BootVolumes.h"
#include "tests/plugins/FakeStorageSource.h"

namespace plugintest
{
constexpr ULONGLONG kMB = 1024ull * 1024;
constexpr ULONGLONG kGB = 1024 * kMB;
constexpr DWORD kLetterC = 1u << 2;

// The volumes as Boot Repair changes them: letters given and taken back and
// files copied, each recorded; a step fails with the error it is given.
class FakeBootVolumes : public tessmoor::BootVolumes
{
public:
    DWORD used = kLetterC;
    std::vector<std::wstring> files; // besides the real files (the stand-in bcdboot.exe)
    DWORD addError = ERROR_SUCCESS, removeError = ERROR_SUCCESS, copyError = ERROR_SUCCESS;
    std::vector<std::wstring> calls;

    DWORD UsedDriveLetters() override { return used; }
    DWORD AddDriveLetter(const std::wstring& root, const std::wstring& volume) override;
    DWORD RemoveDriveLetter(const std::wstring& root) override;
    bool FileExists(const std::wstring& path) override;
    DWORD CopyToNewFile(const std::wstring& from, const std::wstring& to) override;
};

// A mounted volume's details.
tessmoor::VolumeDetails Volume(std::vector<std::wstring> paths, const wchar_t* fileSystem, ULONGLONG bytes);

// One disk of the layout Windows makes on a GPT disk: EFI system partition,
// reserved partition, Windows. The EFI system partition has no letter.
void AddGptWindowsDisk(FakeStorageSource& source, DWORD disk, const std::wstring& letter, bool withEsp = true);

// Windows 11 on C: of such a disk, the only one.
FakeStorageSource GptWithEsp();
} // namespace plugintest
