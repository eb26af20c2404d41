// GDI wrappers: CPoint, CSize, CRect; CGdiObject, CBrush, CFont; CDC,
// CPaintDC, CClientDC; and counters of the GDI handles the wrappers obtain,
// so tests can check that painting gave back everything it made.
#pragma once

#include <windows.h>

#include "framework/Export.h"
#include "framework/Object.h"
#include "framework/String.h"

class CWnd;
class CDC;

// Adds no data and no virtual functions to tagSIZE, so a CSize has the same layout as a SIZE and
// its address can be given to Win32 calls that fill one in.
class CSize : public tagSIZE
{
public:
    CSize() { cx = cy = 0; }
    CSize(int initCX, int initCY)
    {
        cx = initCX;
        cy = initCY;
    }
    // Implicit on purpose of use with the operators below: a plain SIZE returned by Win32 converts
    // without a cast.
    CSize(SIZE size)
    {
        cx = size.cx;
        cy = size.cy;
    }
    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
};

// Like CSize, only adds functions to the Win32 structure. The operators keep positions and
// distances apart: a point moved by a size is a point, while the difference of two points is a
// size.
class CPoint : public tagPOINT
{
public:
    CPoint() { x = y = 0; }
    CPoint(int initX, int initY)
    {
        x = initX;
        y = initY;
    }
    CPoint(POINT pt)
    {
        x = pt.x;
        y = pt.y;
    }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    // The result runs from pt to this point and may be negative: (10, 8) - (4, 3) gives (6, 5),
    // and the reverse gives (-6, -5).
    CSize operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }
    CPoint& operator+=(SIZE size)
    {
        Offset(size.cx, size.cy);
        return *this;
    }
};

// Shares the layout of RECT, with no extra fields. The right and bottom edges lie just outside the
// area, as Win32 expects, so width is right - left with no 1 added. The edges are stored as given;
// nothing sorts them until NormalizeRect is called.
class CRect : public tagRECT
{
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& rc)
    {
        left = rc.left;
        top = rc.top;
        right = rc.right;
        bottom = rc.bottom;
    }
    // Reads through prc at once, so it must not be null; CopyRect has the same precondition
    // because it builds its value here.
    CRect(LPCRECT prc)
    {
        left = prc->left;
        top = prc->top;
        right = prc->right;
        bottom = prc->bottom;
    }
    // The far corner is computed from the size: (10, 20) with a size of 30 by 40 gives left 10,
    // top 20, right 40, bottom 60.
    CRect(POINT topLeft, SIZE size)
    {
        left = topLeft.x;
        top = topLeft.y;
        right = left + size.cx;
        bottom = top + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight)
    {
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    }

    // Negative while left is greater than right; call NormalizeRect first if the corners may be
    // reversed, for instance after a drag up or to the left.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 1 and 4 give 2, while -4 and -1 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // True when the width or height is zero or negative, wherever the rectangle lies. IsRectNull
    // is stricter and wants all four edges zero: (5, 5, 5, 5) is empty but not null.
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top edges count as inside, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
    // but not (10, 10). A rectangle with reversed edges contains no point.
    bool PtInRect(POINT pt) const { return ::PtInRect(this, pt) != FALSE; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT prc) { *this = CRect(prc); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT pt) { ::OffsetRect(this, pt.x, pt.y); }
    void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
    // Shifts by the distance to the target, so the size is kept: (10, 10, 30, 20) moved to (0, 5)
    // is offset by (-10, -5) and becomes (0, 5, 20, 15).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    // Moves both opposite edges, so the width grows by 2 * dx and the height by 2 * dy.
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Each argument pushes its own edge outward, so the width grows by l + r; negative values pull
    // the edge inward.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Inflates by the negated amounts: (0, 0, 10, 10) deflated by (2, 3) becomes (2, 3, 8, 7).
    // Deflating by more than half the size makes the edges cross, and nothing here stops that.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(int l, int t, int r, int b)
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    // Swaps each pair of edges that is out of order, horizontal and vertical independently: (30,
    // 5, 10, 20) becomes (10, 5, 30, 20).
    void NormalizeRect()
    {
        if (left > right)
        {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom)
        {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    // Overwrites this rectangle even when a and b do not overlap: it is then set empty and the
    // result is FALSE.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    // An empty source rectangle is ignored rather than stretching the result to its position.
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    // Hands out this object itself, so a Win32 call that takes an LPRECT changes the CRect in
    // place.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT& rc) const { return ::EqualRect(this, &rc) != FALSE; }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
};

// Handles that the wrappers obtained from GDI (pens, brushes, fonts, bitmaps,
// regions, device contexts) and gave back again, counted process-wide.
struct AFX_GDI_OBJECT_COUNTS
{
    long created; // obtained by a wrapper
    long deleted; // deleted or released by a wrapper
    long alive;   // obtained and not yet given back
};
FRAMEWORK_API AFX_GDI_OBJECT_COUNTS AfxGetGdiObjectCounts();

// Base of the typed wrappers, which share its single handle field. Since the destructor deletes
// the handle, a wrapper that merely borrows one must be detached before it is destroyed, as
// AfxDeleteTempObjects does.
class FRAMEWORK_API CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject();
    ~CGdiObject() override; // deletes the handle it owns

    // Null means the wrapper holds nothing. Assigning it directly goes around the counting done by
    // AttachCreated.
    HGDIOBJ m_hObject;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Takes ownership of an existing handle.
    BOOL Attach(HGDIOBJ hObject);
    // Gives up ownership without deleting the handle.
    HGDIOBJ Detach();
    // Deletes the owned handle; FALSE when there is none.
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;

    // A wrapper for a handle the framework does not own: a temporary object,
    // deleted (without deleting the handle) when the application is next idle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

protected:
    // Adopts a handle a Create function has just made, counting it.
    BOOL AttachCreated(HGDIOBJ hObject);
};

// Adds brush creation and typed conversions but no state; ownership and deletion stay in
// CGdiObject.
class FRAMEWORK_API CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush();
    // Explicit because COLORREF is a plain integer, which would otherwise turn silently into a
    // brush wherever a CBrush is accepted.
    explicit CBrush(COLORREF crColor);
    // An unchecked cast: the inherited Attach accepts a handle of any GDI kind, so the caller must
    // attach only brushes. The typed conversions of the other wrappers rely on the same rule.
    operator HBRUSH() const { return HBRUSH(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    static CBrush* FromHandle(HBRUSH hBrush);
};

class FRAMEWORK_API CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)

public:
    CFont();
    operator HFONT() const { return HFONT(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, for the screen (or pDC).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const;
    static CFont* FromHandle(HFONT hFont);
};

class FRAMEWORK_API CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)

public:
    CPen();
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return HPEN(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    static CPen* FromHandle(HPEN hPen);
};

class FRAMEWORK_API CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)

public:
    CBitmap();
    operator HBITMAP() const { return HBITMAP(m_hObject); }
    // GDI matches the format to the bitmap selected in the DC. A new memory DC holds a monochrome
    // one, so pass the window or screen DC to get a colour bitmap.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL LoadBitmap(UINT nIDResource);
    static CBitmap* FromHandle(HBITMAP hBitmap);
};

class FRAMEWORK_API CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)

public:
    CDC();
    ~CDC() override; // deletes a DC made by CreateCompatibleDC

    HDC m_hDC;
    HDC m_hAttribDC;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    // Temporary DC wrappers are detached and deleted by AfxDeleteTempObjects, so do not keep the
    // pointer beyond the current message.
    static CDC* FromHandle(HDC hDC);

    // Select returns the previously selected object as a temporary wrapper.
    CGdiObject* SelectObject(CGdiObject* pObject);
    // The typed overloads spare the caller a cast of the previous object. Select that object back
    // before deleting the brush, since GDI objects must not be deleted while selected into a DC.
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CPen* SelectObject(CPen* pPen);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectStockObject(int nIndex);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT nFlags);

    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    CSize GetTextExtent(const CString& str) const;
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);
    int GetClipBox(LPRECT lpRect) const;
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    int GetDeviceCaps(int nIndex) const;

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

private:
    bool m_bCreated; // m_hDC came from CreateCompatibleDC and is deleted by us
};

// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class FRAMEWORK_API CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    // EndPaint needs the structure BeginPaint filled, so it lives as long as the DC. Its rcPaint
    // is the area that needs painting.
    PAINTSTRUCT m_ps;

protected:
    // Kept for the destructor: EndPaint must name the same window as BeginPaint.
    HWND m_hWnd;
};

// The client-area DC of a window: GetDC in the constructor, ReleaseDC in the destructor.
class FRAMEWORK_API CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // ReleaseDC takes the window as well as the DC, so the window is remembered here.
    HWND m_hWnd;
};

// The whole-window DC: GetWindowDC / ReleaseDC.
class FRAMEWORK_API CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
