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
} // namespace

RightView::RightView() : ZarnFormView(IDD_RIGHTVIEW)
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
