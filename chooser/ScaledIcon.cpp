#include "chooser/ScaledIcon.h"

namespace
{
// The width of the icon's image in pixels, or 0.
int IconWidth(HICON hIcon)
{
    ICONINFO info = {};
    if (!::GetIconInfo(hIcon, &info))
        return 0;
    BITMAP bitmap = {};
    ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}
} // namespace

CScaledIcon::~CScaledIcon()
{
    Destroy();
}

void CScaledIcon::Destroy()
{
    if (m_hIcon != nullptr && m_bOwned)
        ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    m_bOwned = false;
}

void CScaledIcon::LoadFromFile(const CString& strIconFile, const std::function<HICON()>& source, int nPixels)
{
    Destroy();
    if (nPixels <= 0)
        return;
    if (!strIconFile.IsEmpty())
    {
        m_hIcon = static_cast<HICON>(::LoadImageW(nullptr, strIconFile, IMAGE_ICON, nPixels, nPixels, LR_LOADFROMFILE));
        m_bOwned = m_hIcon != nullptr;
        if (m_hIcon != nullptr)
            return;
    }
    // The file has just failed: Load need not try it again.
    Load(CString(), source ? source() : nullptr, nPixels);
}

void CScaledIcon::Load(const CString& strIconFile, HICON hSource, int nPixels)
{
    Destroy();
    if (hSource == nullptr || nPixels <= 0)
        return;
    if (IconWidth(hSource) == nPixels)
    {
        m_hIcon = hSource;
        return;
    }
    m_bOwned = true;
    if (!strIconFile.IsEmpty())
        m_hIcon = static_cast<HICON>(::LoadImageW(nullptr, strIconFile, IMAGE_ICON, nPixels, nPixels, LR_LOADFROMFILE));
    if (m_hIcon == nullptr)
        m_hIcon = static_cast<HICON>(::CopyImage(hSource, IMAGE_ICON, nPixels, nPixels, LR_COPYFROMRESOURCE));
    if (m_hIcon == nullptr)
        m_hIcon = static_cast<HICON>(::CopyImage(hSource, IMAGE_ICON, nPixels, nPixels, 0));
}
