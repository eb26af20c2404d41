// Base of the tools' windows that run a system console program (chkdsk,
// wpeutil, drvload, pnputil) and show what it writes as it comes. The program
// runs with a reading thread of its own (ConsoleProcess); its output and its
// end are posted back to the window, so the tool sees both on the window's
// thread. When the window ends, a program still running is stopped and the
// reading thread is waited for, so that the thread never outlives the object.
//
// Any process can post to the window, so a notice is believed only for the
// run that is live: it carries the run's number, and an end counts only once
// the reading thread has really seen the program end.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "plugins/common/ConsoleOutputText.h"
#include "plugins/common/ConsoleProcess.h"
#include "plugins/common/PluginWindow.h"

namespace tessmoor
{
class ConsoleRunWindow : public PluginWindow
{
protected:
    ConsoleRunWindow(const TessmoorHost* host, std::wstring toolName);

    // The read-only box the output is shown in, in the fixed-pitch font:
    // console output lines up in columns only there. name is what screen
    // readers call it (a hidden label with nameLabelId). The box reads left
    // to right, as console programs write; a tool whose box holds mostly its
    // own sentences passes ToolReadingStyle() as readingStyle.
    HWND AddOutputBox(const std::wstring& name, int nameLabelId, int id, DWORD readingStyle = 0);
    // Shows text in the output box, scrolled to its end.
    void ShowInOutputBox(const std::wstring& text);

    // Starts program (a full path) with the whole command line in
    // workingFolder; the output of the run before is dropped. Returns
    // ERROR_SUCCESS, after which OnProgramOutput follows whenever output has
    // come and OnProgramEnded once at the end; else the reason it did not
    // start, and neither follows.
    DWORD StartProgram(const std::wstring& program, const std::wstring& commandLine, const std::wstring& workingFolder);
    // Ends the program and what it started, at once; OnProgramEnded follows
    // as for any end.
    void StopProgram();
    // True from a start until OnProgramEnded.
    bool ProgramRunning() const { return m_runLive; }

    // All the output so far. Shows it in the output box.
    virtual void OnProgramOutput(const std::wstring& output);
    // Once the program has exited and its output has ended, after the last
    // OnProgramOutput: all the output and the program's exit code.
    virtual void OnProgramEnded(const std::wstring& output, DWORD exitCode) = 0;
    // Any other message (a timer of the tool's); as PluginWindow::OnMessage.
    virtual bool OnToolMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    // The reading thread's notices, and the window's end.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) final;
    void OnDestroy() final;
    std::wstring OutputSoFar();
    // True when a notice names the live run.
    bool IsLiveRun(WPARAM run) const;

    int m_outputBox = 0;
    std::mutex m_outputLock;
    ConsoleOutputText m_output; // guarded by m_outputLock
    std::atomic<DWORD> m_exitCode{0};
    std::atomic<bool> m_outputPosted{false};
    std::atomic<bool> m_programEnded{false}; // set by the reading thread, last
    WPARAM m_run = 0;                        // the number of the latest run
    bool m_runLive = false;
    // Declared last: should it ever end before OnDestroy, its end (the
    // program stopped, the reading thread waited for) still comes before the
    // members that thread writes are gone.
    ConsoleProcess m_process;
};
} // namespace tessmoor
