// What a driver made appear: the disks and volumes there are after loading it
// that were not there before.
#pragma once

#include <string>
#include <vector>

#include "plugins/disks/StorageFacts.h"

namespace tessmoor
{
struct StorageChanges
{
    std::vector<DiskFacts> newDisks;
    std::vector<VolumeFacts> newVolumes;

    bool Empty() const { return newDisks.empty() && newVolumes.empty(); }
};

// A disk counts as new when its number was not there before, or was there
// with another model or size; a volume when its name was not there.
StorageChanges CompareStorage(const StorageFacts& before, const StorageFacts& after);

// Every volume of the facts, on a partition or not.
std::vector<VolumeFacts> AllVolumes(const StorageFacts& facts);

// The lines that tell the changes, in the tool's language.
std::wstring DescribeStorageChanges(const StorageChanges& changes);
} // namespace tessmoor
