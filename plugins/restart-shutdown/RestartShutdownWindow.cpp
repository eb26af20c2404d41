#include "plugins/restart-shutdown/RestartShutdownWindow.h"

#include <algorithm>

namespace tessmoor
{
namespace
{
enum ControlId {
    IdExplanation = 100,
    IdRestart,
    IdShutDown,
    IdClose,
};
} // namespace

RestartShutdownWindow::RestartShutdownWindow(const TessmoorHost* host) : PluginWindow(host, L"Restart or Shut Down")
{
}

void RestartShutdownWindow::OnCreate()
{
    AddText(L"Restart the computer, for example after a repair, or shut it down. "
            L"You are asked to confirm before anything happens.",
            IdExplanation);
    AddButton(L"&Restart", IdRestart);
    AddButton(L"&Shut Down", IdShutDown);
    AddButton(L"Close", IdClose);
}

void RestartShutdownWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    int inner = width - 2 * m.margin;
    Place(Control(IdExplanation), m.margin, m.margin, inner, m.labelHeight * 3);
    int buttonWidth = std::max(ButtonWidth(Control(IdRestart)), ButtonWidth(Control(IdShutDown))) + m.lineHeight * 2;
    int top = m.margin + m.labelHeight * 3 + m.gap;
    Place(Control(IdRestart), m.margin, top, buttonWidth, m.buttonHeight * 2);
    Place(Control(IdShutDown), m.margin + buttonWidth + m.gap, top, buttonWidth, m.buttonHeight * 2);
    int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, height - m.margin - m.buttonHeight, closeWidth,
          m.buttonHeight);
}

void RestartShutdownWindow::OnCommand(int id, int)
{
    switch (id)
    {
    case IdRestart:
        if (Ask(L"Restart this computer now? Unsaved work in other programs will be lost.",
                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            Host().RequestReboot();
        break;
    case IdShutDown:
        if (Ask(L"Shut down this computer now? Unsaved work in other programs will be lost.",
                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            Host().RequestShutdown();
        break;
    case IdClose: CloseTool(); break;
    }
}
} // namespace tessmoor

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    if (!tessmoor::PluginHost::IsUsable(host))
        return nullptr;
    return tessmoor::PluginWindow::Create(std::make_unique<tessmoor::RestartShutdownWindow>(host), hwndHost);
}
