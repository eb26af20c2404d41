/*
 * Wraps GDI handles and device contexts in objects that release them. Brushes, fonts, pens and
 * bitmaps created here enter through AttachCreated and are deleted with their object; handles met
 * elsewhere get temporary wrappers, kept in tables of the process state, which FromHandle and the
 * SelectObject overloads return. A CDC deletes its handle only when m_bCreated is set, while the
 * window DC classes give theirs back in their own destructors. The drawing methods mostly pass
 * straight to the GDI function of the same name.
 */
#include "framework/Gdi.h"

#include "framework/ProcessState.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ---- CGdiObject ---------------------------------------------------------------

CGdiObject::CGdiObject() : m_hObject(nullptr)
{
}

// Deletes whatever handle is still held, however it came here; one borrowed from elsewhere has to
// be detached first.
CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// An object holds one handle at a time: a second Attach fails and leaves the first in place.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// The way in for handles just made by GDI, which become this object's to delete. To create again
// in the same object, call DeleteObject first; otherwise the new handle is thrown away and the
// result is FALSE.
BOOL CGdiObject::AttachCreated(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return FALSE;
    if (!Attach(hObject))
    {
        // Already holding a handle: the new one must not leak.
        ::DeleteObject(hObject);
        return FALSE;
    }
    AfxCountGdiCreated(hObject);
    return TRUE;
}

// Hands the handle over to the caller, who then answers for deleting it; the destructor finds
// nothing to do.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    HGDIOBJ hObject = Detach();
    AfxCountGdiDeleted(hObject);
    return ::DeleteObject(hObject);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return UINT(::GetObjectType(m_hObject));
}

namespace
{
// A temporary wrapper of type T for a handle the framework does not own.
template <typename T> T* TemporaryGdiObject(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    // One wrapper is kept for each handle, so asking twice for the same kind gives the same
    // pointer. A cached CFont also answers a request for a CGdiObject, but a cached CGdiObject
    // cannot answer one for a CFont and is replaced, which ends the life of the earlier pointer.
    auto& temporary = AfxGetProcessState().temporaryGdiObjects;
    auto it = temporary.find(hObject);
    if (it != temporary.end())
    {
        if (it->second->IsKindOf(RUNTIME_CLASS(T)))
            return static_cast<T*>(it->second);
        // Asked for as another kind: replace the wrapper (it is idle-time garbage anyway).
        it->second->Detach();
        // Without the Detach before it, this would delete a GDI object that somebody else owns.
        delete it->second;
        temporary.erase(it);
    }
    T* pObject = new T;
    pObject->m_hObject = hObject;
    temporary[hObject] = pObject;
    return pObject;
}
} // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return TemporaryGdiObject<CGdiObject>(hObject);
}

// ---- Brush, font, pen, bitmap -------------------------------------------------

CBrush::CBrush() = default;

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return AttachCreated(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // System colour brushes belong to the system; deleting one does nothing.
    return Attach(::GetSysColorBrush(nIndex));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return TemporaryGdiObject<CBrush>(hBrush);
}

CFont::CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return AttachCreated(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return AttachCreated(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                       cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                       lpszFacename));
}

// nPointSize is in tenths of a point: 90 at 96 DPI gives 90 * 96 / 720 = 12, negated because a
// negative lfHeight asks for character height rather than cell height.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    HDC hDC = pDC != nullptr ? pDC->m_hDC : ::GetDC(nullptr);
    LOGFONTW logFont = {};
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Tenths of a point to logical units of the device.
    logFont.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    // Cuts a long face name to 31 characters plus the ending null.
    if (lpszFaceName != nullptr)
        lstrcpynW(logFont.lfFaceName, lpszFaceName, LF_FACESIZE);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return ::GetObjectW(m_hObject, sizeof(LOGFONTW), pLogFont);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return TemporaryGdiObject<CFont>(hFont);
}

CPen::CPen() = default;

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return AttachCreated(::CreatePen(nPenStyle, nWidth, crColor));
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return TemporaryGdiObject<CPen>(hPen);
}

CBitmap::CBitmap() = default;

// pDC must not be null. A fresh memory DC holds a monochrome bitmap, and a bitmap made compatible
// with it is monochrome too, so pass the window's or screen's DC to get colour.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return AttachCreated(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return AttachCreated(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return TemporaryGdiObject<CBitmap>(hBitmap);
}

// ---- CDC ----------------------------------------------------------------------

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bCreated(false)
{
}

// Deletes only a DC that came from CreateCompatibleDC; others stay with their owner.
CDC::~CDC()
{
    if (m_bCreated)
        DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

// Clears m_bCreated too, so ownership passes to the caller along with the handle.
HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bCreated = false;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // Checked before GDI is called, so that no DC is made that this object could not hold.
    if (m_hDC != nullptr)
        return FALSE;
    HDC hDC = ::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr);
    if (hDC == nullptr)
        return FALSE;
    Attach(hDC);
    m_bCreated = true;
    AfxCountGdiCreated(hDC);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    HDC hDC = Detach();
    AfxCountGdiDeleted(hDC);
    return ::DeleteDC(hDC);
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    auto& temporary = AfxGetProcessState().temporaryDCs;
    auto it = temporary.find(hDC);
    if (it != temporary.end())
        return it->second;
    CDC* pDC = new CDC;
    // Attach leaves m_bCreated false, so deleting this wrapper does not delete the DC.
    pDC->Attach(hDC);
    temporary[hDC] = pDC;
    return pDC;
}

// Returns the object that was selected before, which the caller selects again before deleting
// pObject, since a GDI object should not be deleted while selected. A null or empty pObject
// changes nothing and returns null. The result is a temporary wrapper and should not be stored.
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (pObject == nullptr || pObject->m_hObject == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

// The typed overloads work the same way but wrap the previous handle as their own class, which may
// replace a cached plain CGdiObject.
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (pBrush == nullptr || pBrush->m_hObject == nullptr)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (pFont == nullptr || pFont->m_hObject == nullptr)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)));
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (pPen == nullptr || pPen->m_hObject == nullptr)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject)));
}

// GDI accepts a bitmap only in a memory DC, and in one DC at a time; otherwise the result is null.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (pBitmap == nullptr || pBitmap->m_hObject == nullptr)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    return hObject != nullptr ? CGdiObject::FromHandle(::SelectObject(m_hDC, hObject)) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

// Like the other setters here, returns the earlier value, which the caller can keep to restore it.
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hDC);
}
UINT CDC::SetTextAlign(UINT nFlags)
{
    return ::SetTextAlign(m_hDC, nFlags);
}

// With DT_CALCRECT in nFormat nothing is drawn; lpRect is resized to fit the text instead.
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, str.GetString(), str.GetLength(), lpRect, nFormat);
}

// nCount may be -1 for a null-terminated string; TextOut has no such shorthand and needs the real
// length.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return ::TextOutW(m_hDC, x, y, str.GetString(), str.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetricsW(m_hDC, lpMetrics);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with an opaque background fills without making a brush.
    COLORREF crOld = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, crOld);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // From corner and size to edges: (10, 20, 30, 5) becomes {10, 20, 40, 25}, whose right and
    // bottom edges are not filled.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// pSrcDC may be null only for a dwRop that uses no source, such as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::MoveTo(int x, int y)
{
    return ::MoveToEx(m_hDC, x, y, nullptr);
}
// Draws up to but not including the end point, which becomes the new current position.
BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}
// Drawn by XOR, so a second call with the same rectangle erases the first.
void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return ::DrawIcon(m_hDC, x, y, hIcon);
}
BOOL CDC::DrawIcon(POINT point, HICON hIcon)
{
    return ::DrawIcon(m_hDC, point.x, point.y, hIcon);
}
int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}
COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}
int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hDC, nIndex);
}
int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}
// nSavedDC is a value returned by SaveDC, or -1 for the latest saved state.
BOOL CDC::RestoreDC(int nSavedDC)
{
    return ::RestoreDC(m_hDC, nSavedDC);
}

// ---- Window DCs ---------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd)
{
    // Meant for WM_PAINT handling: BeginPaint also validates the update region, without which
    // Windows would keep sending the message.
    HDC hDC = ::BeginPaint(m_hWnd, &m_ps);
    if (hDC != nullptr)
    {
        Attach(hDC);
        AfxCountGdiCreated(hDC);
    }
}

// EndPaint is called even when no DC was obtained, to match BeginPaint. Detach then empties the
// object before the base destructor runs.
CPaintDC::~CPaintDC()
{
    if (m_hDC != nullptr)
        AfxCountGdiDeleted(m_hDC);
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null pWnd gives a DC for the whole screen. The window handle is kept because ReleaseDC needs
// the same one.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    HDC hDC = ::GetDC(m_hWnd);
    if (hDC != nullptr)
    {
        Attach(hDC);
        AfxCountGdiCreated(hDC);
    }
}

CClientDC::~CClientDC()
{
    if (m_hDC != nullptr)
    {
        AfxCountGdiDeleted(m_hDC);
        ::ReleaseDC(m_hWnd, Detach());
    }
}

// Covers the whole window, title bar and borders included, with the origin at the window's corner
// rather than the client area's.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (hDC != nullptr)
    {
        Attach(hDC);
        AfxCountGdiCreated(hDC);
    }
}

// A window's DC is given back with ReleaseDC, not DeleteDC; Detach supplies the handle and empties
// the object in one step.
CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
    {
        AfxCountGdiDeleted(m_hDC);
        ::ReleaseDC(m_hWnd, Detach());
    }
}
