#include "chooser/ScaledIconCache.h"

HICON CScaledIconCache::Get(const CString& strIconFile, HICON hSource, int nPixels)
{
    if (hSource == nullptr)
        return nullptr;
    std::unique_ptr<CScaledIcon>& icon = m_icons[{hSource, nPixels}];
    if (!icon)
    {
        icon = std::make_unique<CScaledIcon>();
        icon->Load(strIconFile, hSource, nPixels);
    }
    return icon->Handle();
}
