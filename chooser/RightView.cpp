#include "chooser/RightView.h"

#include "chooser/PaneBackground.h"
#include "contracts/PluginManager.h"
#include "document/ShellDoc.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(RightView, ZarnFormView)

BEGIN_MESSAGE_MAP(RightView, ZarnFormView)
    ON_BN_CLICKED(IDC_START_BUTTON, &RightView::OnStart)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{
// The light blue of the caption band's text.
const COLORREF kNameColor = PALETTERGB(150, 184, 219);
const COLORREF kBackgroundColor = PALETTERGB(255, 255, 255);
// The plug-in's icon, at 96 dpi.
constexpr int kIconSize = 32;
} // namespace

RightView::RightView() : ZarnFormView(IDD_RIGHTVIEW), m_hSourceIcon(nullptr)
{
}

RightView::~RightView() = default;

CShellDoc* RightView::GetShellDocument() const
{
    return DynamicDowncast<CShellDoc>(m_pDocument);
}

void RightView::DoDataExchange(CDataExchange* pDX)
{
    ZarnFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLUGIN_NAME, m_lblName);
    DDX_Control(pDX, IDC_DESCRIPTION, m_lblDescription);
    DDX_Control(pDX, IDC_SUPPORT_NOTICE, m_lblNotice);
    DDX_Control(pDX, IDC_PLUGIN_ICON, m_wndIcon);
}

void RightView::OnInitialUpdate()
{
    // The base's data exchange binds the controls; a second call finds them bound.
    ZarnFormView::OnInitialUpdate();

    m_lblName.SetFontBold(TRUE);
    m_lblName.SetTextColor(kNameColor);
    m_lblName.SetFontSize(14);
    m_lblName.SetText(L"");

    m_lblDescription.SetFontSize(10);
    m_lblDescription.SetText(L"");

    m_lblNotice.SetFontSize(10);
    m_lblNotice.SetText(L"");

    // The placeholder text goes; the static shows the icon that the document sets.
    m_wndIcon.ModifyStyle(0, SS_ICON | SS_CENTERIMAGE);
    KeepNameBeforeStart();
}

void RightView::KeepNameBeforeStart()
{
    // The template ends the name where Start begins; at 120 dpi (1.75 pixels
    // a dialog unit) the rounded name reaches one pixel under Start.
    CWnd* pName = GetDlgItem(IDC_PLUGIN_NAME);
    CWnd* pStart = GetDlgItem(IDC_START_BUTTON);
    if (pName == nullptr || pStart == nullptr)
        return;
    CRect rcName;
    CRect rcStart;
    pName->GetWindowRect(&rcName);
    pStart->GetWindowRect(&rcStart);
    ScreenToClient(&rcName);
    ScreenToClient(&rcStart);
    if (rcName.left < rcStart.left && rcName.right > rcStart.left)
        pName->SetWindowPos(nullptr, 0, 0, rcStart.left - rcName.left, rcName.Height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL RightView::PreTranslateMessage(MSG* pMsg)
{
    // Alone in the frame the pane keeps its own Tab handling.
    CWnd* pParent = GetParent();
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && pParent != nullptr &&
        pParent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        return FALSE;
    return ZarnFormView::PreTranslateMessage(pMsg);
}

void RightView::OnUpdate(CView*, LPARAM, CObject*)
{
}

void RightView::ShowPluginIcon(const CString& strIconFile, HICON hIcon)
{
    m_strIconFile = strIconFile;
    m_hSourceIcon = hIcon;
    LoadPluginIcon();
}

void RightView::LoadPluginIcon()
{
    m_icon.Load(m_strIconFile, m_hSourceIcon, AfxScaleByDpi(kIconSize, GetLayoutDpi()));
    if (CWnd* pIcon = GetDlgItem(IDC_PLUGIN_ICON))
        pIcon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(m_icon.Handle()), 0);
}

void RightView::OnDpiChanged(UINT, UINT)
{
    KeepNameBeforeStart();
    if (m_hSourceIcon != nullptr)
        LoadPluginIcon();
}

BOOL RightView::OnEraseBkgnd(CDC* pDC)
{
    FillPaneBackground(pDC, kBackgroundColor);
    return TRUE;
}

void RightView::OnStart()
{
    CShellDoc* pDoc = GetShellDocument();
    if (pDoc == nullptr || pDoc->m_pPluginManager == nullptr)
        return;
    // No metadata for the selected id: Start does nothing.
    const PluginMetadata* pMetadata = pDoc->m_pPluginManager->GetPluginMetadata(pDoc->m_strPluginID);
    if (pMetadata == nullptr)
        return;

    const std::list<CString> required = pMetadata->GetRequiredPlugins();
    const std::list<CString> recommended = pMetadata->GetRecommendedPlugins();
    if (!required.empty() || !recommended.empty())
        pDoc->BuildPrereqSheet(recommended, required);
    else
        pDoc->ShowPluginView(false);
}
