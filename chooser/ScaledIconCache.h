// The program list's icons at the sizes they are drawn, kept by the document
// for as long as its plug-in manager: the chooser is made anew after every
// view switch, and its buttons then draw the icons read the first time
// instead of reading each plug-in's icon file again. Owns the icons it made.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "chooser/ScaledIcon.h"
#include "contracts/PluginMetadata.h"

class CScaledIconCache
{
public:
    CScaledIconCache();
    // Waits for a read-ahead that is still running.
    ~CScaledIconCache();
    CScaledIconCache(const CScaledIconCache&) = delete;
    CScaledIconCache& operator=(const CScaledIconCache&) = delete;

    // Starts making, on a thread of its own, the icons at nPixels x nPixels
    // of plug-ins whose buttons are about to be drawn, each from its .ico
    // file only, so that the reading overlaps the drawing of the rest of the
    // window; the next Get takes them. A plug-in whose file gives no image is
    // left to Get, which asks the library. Does nothing while a read-ahead
    // is running.
    void ReadAhead(const std::vector<const PluginMetadata*>& plugins, int nPixels);

    // The plug-in's icon at nPixels x nPixels, made on the first call for
    // that plug-in and size as CScaledIcon::LoadFromFile makes it: from the
    // plug-in's icon file, the library asked for its icon (and, for a file
    // it cannot read, its diagnostics line) only when the file gives no
    // image. The cache keeps it; null when there is none.
    HICON Get(const PluginMetadata& metadata, int nPixels);

private:
    struct ReadAheadJob;
    static DWORD WINAPI ReadAheadThread(void* pParameter);
    // Waits for the read-ahead, if one was started, and keeps what it made.
    void TakeReadAhead();

    // By the library's metadata object, which lives as long as its manager.
    std::map<std::pair<const PluginMetadata*, int>, std::unique_ptr<CScaledIcon>> m_icons;
    std::unique_ptr<ReadAheadJob> m_pReadAhead; // null when none is running or untaken
};
