// An icon at one size in pixels, taken from the image of that size in the
// icon's .ico file (or, for an icon from a resource, from the resource), so
// that it is drawn sharp rather than stretched from another size. Owns the
// icon it holds.
#pragma once

#include "framework/Framework.h"

class CScaledIcon
{
public:
    CScaledIcon() = default;
    ~CScaledIcon();
    CScaledIcon(const CScaledIcon&) = delete;
    CScaledIcon& operator=(const CScaledIcon&) = delete;

    // Replaces the icon by hSource at nPixels x nPixels: hSource itself when
    // it has that size (borrowed, not owned), else read from strIconFile when
    // it names the file hSource came from, else copied from hSource's
    // resource, else from hSource itself. A null hSource leaves no icon.
    void Load(const CString& strIconFile, HICON hSource, int nPixels);
    HICON Handle() const { return m_hIcon; }

private:
    void Destroy();

    HICON m_hIcon = nullptr;
    bool m_bOwned = false; // false: m_hIcon is the caller's hSource
};
