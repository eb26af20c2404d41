// The caption band window.
#include "app/CaptionWnd.h"

namespace
{
// The bands' background: one white brush for the whole process, made the first
// time a band window is created and deleted when the process ends.
class SharedWhiteBrush
{
public:
    SharedWhiteBrush() : m_hBrush(::CreateSolidBrush(RGB(255, 255, 255))) {}
    ~SharedWhiteBrush()
    {
        if (m_hBrush)
            ::DeleteObject(m_hBrush);
    }
    SharedWhiteBrush(const SharedWhiteBrush&) = delete;
    SharedWhiteBrush& operator=(const SharedWhiteBrush&) = delete;

    HBRUSH Handle() const { return m_hBrush; }

private:
    HBRUSH m_hBrush;
};

HBRUSH BandBackgroundBrush()
{
    static SharedWhiteBrush brush;
    return brush.Handle();
}

constexpr UINT kBandClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
// At 96 dpi.
constexpr int kTextIndent = 10;
constexpr int kFontHeight = 21;
} // namespace

IMPLEMENT_DYNAMIC(CCaptionWnd, CWnd)

BEGIN_MESSAGE_MAP(CCaptionWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCaptionWnd::CCaptionWnd()
{
}

CCaptionWnd::~CCaptionWnd()
{
}

void CCaptionWnd::SetText(const CString& text)
{
    m_strText = text;
}

BOOL CCaptionWnd::CreateBand(CWnd* pParent, const RECT& rect)
{
    HBRUSH background = BandBackgroundBrush();
    LPCTSTR className = AfxRegisterWndClass(kBandClassStyle, ::LoadCursorW(nullptr, IDC_ARROW), background, nullptr);
    if (!CreateEx(0, className, L"CAPTION", WS_CHILD, rect, pParent, 0))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

int CCaptionWnd::FontHeight() const
{
    return AfxScaleByDpi(kFontHeight, AfxGetWindowDpi(m_hWnd));
}

int CCaptionWnd::TextIndent() const
{
    return AfxScaleByDpi(kTextIndent, AfxGetWindowDpi(m_hWnd));
}

void CCaptionWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);

    LOGFONTW logFont = {};
    logFont.lfHeight = FontHeight();
    logFont.lfWeight = FW_BOLD;
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* pOldFont = dc.SelectObject(&font);

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(PALETTERGB(150, 184, 219));
    rect.left += TextIndent();
    // In a mirrored band the indent is on the right, and the text reads
    // right to left also where it mixes in words of a left-to-right script.
    const UINT readingOrder = (GetExStyle() & WS_EX_LAYOUTRTL) ? DT_RTLREADING : 0;
    dc.DrawText(m_strText, m_strText.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | readingOrder);

    dc.SelectObject(pOldFont);
}
