/*
 * Moves the shell from screen to screen by triggering a step, pumping the harness and then
 * comparing the frame's current view id with the expected one. Both ways out of the chooser share
 * PressStart, while the ways back differ: one destroys the plug-in's window, the other posts a
 * view switch. A step that fails leaves its reason in the caller's string.
 */
#include "bench/ShellScreens.h"

#include "chooser/RightView.h"
#include "contracts/PluginManager.h"
#include "res/resource.h"

namespace bench
{
PluginManager* ShellScreens::Manager()
{
    CShellDoc* pDoc = m_shell.Document();
    return pDoc ? pDoc->m_pPluginManager : nullptr;
}

HWND ShellScreens::PluginWindow()
{
    PluginManager* pManager = Manager();
    return pManager ? pManager->GetLoadedPluginWindow() : nullptr;
}

bool ShellScreens::Expect(UINT viewId, const char* screen, std::string& reason)
{
    CMainFrame* pFrame = m_shell.Frame();
    if (pFrame && pFrame->m_nCurrentViewId == viewId)
        return true;
    reason = std::string("the ") + screen + " did not come";
    return false;
}

bool ShellScreens::PressStart(const wchar_t* pluginId, std::string& reason)
{
    CShellDoc* pDoc = m_shell.Document();
    RightView* pPane = pDoc ? pDoc->FindRightView() : nullptr;
    HWND startButton = pPane ? ::GetDlgItem(pPane->GetSafeHwnd(), IDC_START_BUTTON) : nullptr;
    if (!startButton)
    {
        reason = "the chooser has no Start button";
        return false;
    }
    // SendMessageW returns only after the click has been handled, so the id has to be in the
    // document first.
    pDoc->m_strPluginID = pluginId;
    ::SendMessageW(pPane->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_START_BUTTON, BN_CLICKED),
                   reinterpret_cast<LPARAM>(startButton));
    m_shell.Pump();
    return true;
}

bool ShellScreens::StartPlugin(const wchar_t* pluginId, std::string& reason)
{
    if (!PressStart(pluginId, reason) || !Expect(VIEW_PLUGIN, "plug-in view", reason))
        return false;
    // The view id can match without a plug-in window being loaded, so the window is checked
    // separately.
    if (!PluginWindow())
    {
        reason = "the plug-in view holds no plug-in window";
        return false;
    }
    return true;
}

bool ShellScreens::ClosePlugin(std::string& reason)
{
    // DestroyWindow works only for the thread that created the window, so this has to run on the
    // plug-in window's own thread.
    HWND window = PluginWindow();
    if (!window)
    {
        reason = "no plug-in window to close";
        return false;
    }
    ::DestroyWindow(window);
    m_shell.Pump();
    return Expect(VIEW_CHOOSER, "chooser", reason);
}

bool ShellScreens::StartWithWizard(const wchar_t* pluginId, std::string& reason)
{
    return PressStart(pluginId, reason) && Expect(VIEW_PREREQ, "prerequisites wizard", reason);
}

void ShellScreens::RepeatChooserCaptionStep()
{
    if (CShellDoc* pDoc = m_shell.Document())
        pDoc->UpdateCaption(true);
    m_shell.Pump();
}

void ShellScreens::RepaintAll()
{
    ::RedrawWindow(m_shell.FrameHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // Without RDW_UPDATENOW the call above only marks the windows invalid; the queued painting
    // happens in this pump.
    m_shell.Pump();
}

bool ShellScreens::CancelWizard(std::string& reason)
{
    // What the wizard pages' Cancel does.
    m_shell.PostSwitchView(VIEW_CHOOSER);
    m_shell.Pump();
    return Expect(VIEW_CHOOSER, "chooser", reason);
}
} // namespace bench
