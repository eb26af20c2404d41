#include "plugins/load-driver/StorageChanges.h"

#include <algorithm>

#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"
#include "plugins/load-driver/LoadDriverText.h"

namespace tessmoor
{
std::vector<VolumeFacts> AllVolumes(const StorageFacts& facts)
{
    std::vector<VolumeFacts> volumes;
    for (const DiskFacts& disk : facts.disks)
    {
        for (const PartitionFacts& partition : disk.partitions)
        {
            if (partition.hasVolume)
                volumes.push_back(partition.volume);
        }
    }
    volumes.insert(volumes.end(), facts.otherVolumes.begin(), facts.otherVolumes.end());
    return volumes;
}

StorageChanges CompareStorage(const StorageFacts& before, const StorageFacts& after)
{
    StorageChanges changes;
    for (const DiskFacts& disk : after.disks)
    {
        const bool known = std::any_of(before.disks.begin(), before.disks.end(), [&](const DiskFacts& old) {
            return old.number == disk.number && old.model == disk.model && old.sizeBytes == disk.sizeBytes;
        });
        if (!known)
            changes.newDisks.push_back(disk);
    }
    const std::vector<VolumeFacts> oldVolumes = AllVolumes(before);
    for (const VolumeFacts& volume : AllVolumes(after))
    {
        const bool known = std::any_of(oldVolumes.begin(), oldVolumes.end(),
                                       [&](const VolumeFacts& old) { return old.name == volume.name; });
        if (!known)
            changes.newVolumes.push_back(volume);
    }
    return changes;
}

std::wstring DescribeStorageChanges(const StorageChanges& changes)
{
    if (changes.Empty())
        return ToolText(IDS_LOADDRIVER_NOTHING_APPEARED);
    std::wstring text = ToolText(IDS_LOADDRIVER_APPEARED);
    for (const DiskFacts& disk : changes.newDisks)
    {
        const std::wstring model = disk.model.empty() ? ToolText(IDS_LOADDRIVER_NO_MODEL) : disk.model;
        text += L"\n  " + FormatToolText(IDS_LOADDRIVER_NEW_DISK,
                                         {std::to_wstring(disk.number), model, FormatByteSize(disk.sizeBytes)});
    }
    for (const VolumeFacts& volume : changes.newVolumes)
    {
        std::wstring where = volume.details.paths.empty() ? volume.name : volume.details.paths.front();
        text +=
            L"\n  " + FormatToolText(IDS_LOADDRIVER_NEW_VOLUME, {where, volume.details.label, volume.details.fileSystem,
                                                                 FormatByteSize(volume.details.totalBytes)});
    }
    return text;
}
} // namespace tessmoor
