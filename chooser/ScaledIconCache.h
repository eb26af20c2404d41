// The program list's icons at the sizes they are drawn, kept by the document
// for as long as its plug-in manager: the chooser is made anew after every
// view switch, and its buttons then draw the icons read the first time
// instead of reading each plug-in's icon file again. Owns the icons it made.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "chooser/ScaledIcon.h"

class CScaledIconCache
{
public:
    CScaledIconCache() = default;
    CScaledIconCache(const CScaledIconCache&) = delete;
    CScaledIconCache& operator=(const CScaledIconCache&) = delete;

    // hSource (a library-owned icon, read from strIconFile) at nPixels x
    // nPixels, as CScaledIcon::Load makes it, made on the first call for
    // that icon and size; the cache keeps it. Null for a null hSource.
    HICON Get(const CString& strIconFile, HICON hSource, int nPixels);

private:
    std::map<std::pair<HICON, int>, std::unique_ptr<CScaledIcon>> m_icons;
};
