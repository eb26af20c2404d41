#include "chooser/ScaledIconCache.h"

HICON CScaledIconCache::Get(const PluginMetadata& metadata, int nPixels)
{
    std::unique_ptr<CScaledIcon>& icon = m_icons[{&metadata, nPixels}];
    if (!icon)
    {
        icon = std::make_unique<CScaledIcon>();
        icon->LoadFromFile(
            metadata.GetIconFile(), [&metadata] { return metadata.GetIcon(); }, nPixels);
    }
    return icon->Handle();
}
