#include "framework/Framework.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_CAPTURECHANGED, &CSplitterWnd::OnCaptureChanged)
END_MESSAGE_MAP()

namespace
{
// Pane ids leave room for 16 columns per row.
constexpr int kMaxRowsOrColumns = 16;
// A 3-pixel bar between the 2-pixel sunken borders of its two panes.
constexpr int kBorder = 2;
constexpr int kBar = 3 + 2 * kBorder;
} // namespace

CSplitterWnd::CSplitterWnd()
    : m_cxSplitter(kBar),
      m_cySplitter(kBar),
      m_cxBorder(kBorder),
      m_cyBorder(kBorder),
      m_nTrackCol(-1),
      m_nTrackRow(-1),
      m_nTrackOffset(0)
{
}

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (m_hWnd || !pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxRowsOrColumns || nCols > kMaxRowsOrColumns)
        return FALSE;
    m_rows.assign(size_t(nRows), CRowColInfo{0, 0, 0});
    m_cols.assign(size_t(nCols), CRowColInfo{0, 0, 0});
    // The arrow everywhere; OnSetCursor shows the sizing cursor over a bar.
    // The splitter paints only around its panes. It fills its parent from
    // the start, so that the panes are made where they go.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    CRect rcParent;
    pParentWnd->GetClientRect(&rcParent);
    return CreateEx(0, lpszClass, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rcParent, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (!m_hWnd || row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() ||
        ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
        return FALSE;
    m_cols[size_t(col)].nIdealSize = sizeInit.cx;
    m_rows[size_t(row)].nIdealSize = sizeInit.cy;
    // Made in the place the layout gives it, so that the layout has nothing
    // to move. Panes have no border of their own: the splitter draws it.
    LayoutToClient();
    return AfxCreateViewWindow(pViewClass, WS_CHILD | WS_VISIBLE, PaneRect(row, col), this,
                               UINT(IdFromRowCol(row, col)), pContext) != nullptr;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!m_hWnd || row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount())
        return nullptr;
    HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return hPane ? CWnd::FromHandle(hPane) : nullptr;
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    return AFX_IDW_PANE_FIRST + row * kMaxRowsOrColumns + col;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_cols[size_t(col)].nIdealSize = cxIdeal;
    m_cols[size_t(col)].nMinSize = cxMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= GetColumnCount())
        return;
    cxCur = m_cols[size_t(col)].nCurSize;
    cxMin = m_cols[size_t(col)].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[size_t(row)].nIdealSize = cyIdeal;
    m_rows[size_t(row)].nMinSize = cyMin;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= GetRowCount())
        return;
    cyCur = m_rows[size_t(row)].nCurSize;
    cyMin = m_rows[size_t(row)].nMinSize;
}

void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& infos, int nClientExtent, int nBorder, int nBar)
{
    int nLeft = nClientExtent - 2 * nBorder;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        CRowColInfo& info = infos[i];
        if (i + 1 == infos.size())
        {
            info.nCurSize = std::max(0, nLeft);
            break;
        }
        int nSize = info.nIdealSize < info.nMinSize ? 0 : info.nIdealSize;
        info.nCurSize = std::clamp(nSize, 0, std::max(0, nLeft));
        nLeft -= info.nCurSize + nBar;
    }
}

int CSplitterWnd::PaneStart(const std::vector<CRowColInfo>& infos, int i, int nBorder, int nBar) const
{
    int nStart = nBorder;
    for (int j = 0; j < i; ++j)
        nStart += infos[size_t(j)].nCurSize + nBar;
    return nStart;
}

int CSplitterWnd::BarAt(const std::vector<CRowColInfo>& infos, int pos, int nBorder, int nBar) const
{
    for (int i = 0; i + 1 < int(infos.size()); ++i)
    {
        int nBarStart = PaneStart(infos, i, nBorder, nBar) + infos[size_t(i)].nCurSize;
        if (pos >= nBarStart && pos < nBarStart + nBar)
            return i;
    }
    return -1;
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    LayoutToClient();
    for (int row = 0; row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (!hPane)
                continue;
            const CRect rcPane = PaneRect(row, col);
            ::SetWindowPos(hPane, nullptr, rcPane.left, rcPane.top, rcPane.Width(), rcPane.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    Invalidate(TRUE);
}

void CSplitterWnd::LayoutToClient()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    LayoutRowCol(m_cols, rcClient.Width(), m_cxBorder, m_cxSplitter);
    LayoutRowCol(m_rows, rcClient.Height(), m_cyBorder, m_cySplitter);
}

CRect CSplitterWnd::PaneRect(int row, int col) const
{
    CRect rcPane(PaneStart(m_cols, col, m_cxBorder, m_cxSplitter), PaneStart(m_rows, row, m_cyBorder, m_cySplitter), 0,
                 0);
    rcPane.right = rcPane.left + m_cols[size_t(col)].nCurSize;
    rcPane.bottom = rcPane.top + m_rows[size_t(row)].nCurSize;
    return rcPane;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    // The panes are clipped out (WS_CLIPCHILDREN): this fills the bars and borders.
    CRect rcClient;
    GetClientRect(&rcClient);
    ::FillRect(dc.m_hDC, &rcClient, ::GetSysColorBrush(COLOR_BTNFACE));
    for (int row = 0; row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            CRect rcPane = PaneRect(row, col);
            rcPane.InflateRect(m_cxBorder, m_cyBorder);
            ::DrawEdge(dc.m_hDC, &rcPane, EDGE_SUNKEN, BF_RECT);
        }
    }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd && pWnd->m_hWnd == m_hWnd && nHitTest == HTCLIENT)
    {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        bool bOverColumnBar = m_nTrackCol >= 0 || BarAt(m_cols, point.x, m_cxBorder, m_cxSplitter) >= 0;
        bool bOverRowBar = m_nTrackRow >= 0 || BarAt(m_rows, point.y, m_cyBorder, m_cySplitter) >= 0;
        if (bOverColumnBar || bOverRowBar)
        {
            ::SetCursor(::LoadCursorW(nullptr, bOverColumnBar ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nTrackCol = BarAt(m_cols, point.x, m_cxBorder, m_cxSplitter);
    m_nTrackRow = m_nTrackCol >= 0 ? -1 : BarAt(m_rows, point.y, m_cyBorder, m_cySplitter);
    if (m_nTrackCol >= 0)
        m_nTrackOffset =
            point.x - (PaneStart(m_cols, m_nTrackCol, m_cxBorder, m_cxSplitter) + m_cols[size_t(m_nTrackCol)].nCurSize);
    else if (m_nTrackRow >= 0)
        m_nTrackOffset =
            point.y - (PaneStart(m_rows, m_nTrackRow, m_cyBorder, m_cySplitter) + m_rows[size_t(m_nTrackRow)].nCurSize);
    if (m_nTrackCol >= 0 || m_nTrackRow >= 0)
        SetCapture();
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CSplitterWnd::TrackTo(std::vector<CRowColInfo>& infos, int i, int pos, int nBorder, int nBar)
{
    int nSize = pos - m_nTrackOffset - PaneStart(infos, i, nBorder, nBar);
    infos[size_t(i)].nIdealSize = std::max(0, nSize);
    RecalcLayout();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nTrackCol >= 0)
        TrackTo(m_cols, m_nTrackCol, point.x, m_cxBorder, m_cxSplitter);
    else if (m_nTrackRow >= 0)
        TrackTo(m_rows, m_nTrackRow, point.y, m_cyBorder, m_cySplitter);
    else
        CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nTrackCol < 0 && m_nTrackRow < 0)
    {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    OnMouseMove(nFlags, point);
    // Releasing the capture ends the drag (OnCaptureChanged).
    ::ReleaseCapture();
}

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM)
{
    m_nTrackCol = m_nTrackRow = -1;
    return Default();
}
