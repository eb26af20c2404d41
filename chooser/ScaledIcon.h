// An icon at one size in pixels, taken from the image of that size in the
// icon's .ico file (or, for an icon from a resource, from the resource), so
// that it is drawn sharp rather than stretched from another size. Owns the
// icon it holds.
#pragma once

#include <functional>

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
    // Replaces the icon by the image of nPixels x nPixels read from
    // strIconFile; only when the file gives none (or none is named) is
    // source asked for the icon, which is then scaled as Load does. So an
    // icon that its file gives at this size is read once, from the file.
    void LoadFromFile(const CString& strIconFile, const std::function<HICON()>& source, int nPixels);
    HICON Handle() const { return m_hIcon; }

private:
    void Destroy();

    HICON m_hIcon = nullptr;
    bool m_bOwned = false; // false: m_hIcon is the caller's hSource
};
