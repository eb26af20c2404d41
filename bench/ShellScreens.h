// Drives the shell, running in this process (tests/standins/ShellHarness with
// the real PluginLibrary.dll), from screen to screen as a user does: Start on
// a plug-in in the chooser, the plug-in closing its window, the wizard's
// Cancel. Each step pumps messages until the new screen is painted and the
// queue is empty, and checks that the screen is the expected one.
#pragma once

#include <windows.h>

#include <string>

#include "tests/standins/ShellHarness.h"

class PluginManager;

namespace bench
{
class ShellScreens
{
public:
    explicit ShellScreens(shelltest::ShellHarness& shell) : m_shell(shell) {}

    // Each returns false, with the reason, when the screen did not come.
    bool StartPlugin(const wchar_t* pluginId, std::string& reason);     // chooser -> plug-in view
    bool ClosePlugin(std::string& reason);                              // plug-in view -> chooser
    bool StartWithWizard(const wchar_t* pluginId, std::string& reason); // chooser -> prerequisites wizard
    bool CancelWizard(std::string& reason);                             // wizard -> chooser

    // The caption step of a switch to the chooser, again on the chooser on
    // screen: the document's UpdateCaption(true), then what it repaints.
    void RepeatChooserCaptionStep();
    // Repaints the whole frame (as after a switch), pumping until done.
    void RepaintAll();

    HWND FrameWindow() { return m_shell.FrameHwnd(); }
    HWND PluginWindow(); // the loaded plug-in's window, or null
    PluginManager* Manager();

private:
    // Selects the plug-in as its button in the chooser does, then sends the
    // description pane's Start button click.
    bool PressStart(const wchar_t* pluginId, std::string& reason);
    bool Expect(UINT viewId, const char* screen, std::string& reason);

    shelltest::ShellHarness& m_shell;
};
} // namespace bench
