// The program list's icons at the sizes they are drawn, kept by the document
// for as long as its plug-in manager: the chooser is made anew after every
// view switch, and its buttons then draw the icons read the first time
// instead of reading each plug-in's icon file again. Owns the icons it made.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "chooser/ScaledIcon.h"
#include "contracts/PluginMetadata.h"

class CScaledIconCache
{
public:
    CScaledIconCache() = default;
    CScaledIconCache(const CScaledIconCache&) = delete;
    CScaledIconCache& operator=(const CScaledIconCache&) = delete;

    // The plug-in's icon at nPixels x nPixels, made on the first call for
    // that plug-in and size as CScaledIcon::LoadFromFile makes it: from the
    // plug-in's icon file, the library asked for its icon (and, for a file
    // it cannot read, its diagnostics line) only when the file gives no
    // image. The cache keeps it; null when there is none.
    HICON Get(const PluginMetadata& metadata, int nPixels);

private:
    // By the library's metadata object, which lives as long as its manager.
    std::map<std::pair<const PluginMetadata*, int>, std::unique_ptr<CScaledIcon>> m_icons;
};
