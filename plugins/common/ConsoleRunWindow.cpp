#include "plugins/common/ConsoleRunWindow.h"

namespace tessmoor
{
namespace
{
// Posted by the reading thread, with the run's number: new output, and the
// end of the program.
const UINT kOutputMessage = WM_APP + 1;
const UINT kEndedMessage = WM_APP + 2;
} // namespace

ConsoleRunWindow::ConsoleRunWindow(const TessmoorHost* host, std::wstring toolName)
    : PluginWindow(host, std::move(toolName))
{
}

HWND ConsoleRunWindow::AddOutputBox(const std::wstring& name, int nameLabelId, int id, DWORD readingStyle)
{
    m_outputBox = id;
    AddNameLabel(name, nameLabelId);
    HWND box =
        AddControl(L"Edit", L"",
                   WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                   id, WS_EX_CLIENTEDGE | readingStyle);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(FixedFont()), FALSE);
    return box;
}

void ConsoleRunWindow::ShowInOutputBox(const std::wstring& text)
{
    HWND box = Control(m_outputBox);
    SetWindowTextW(box, text.c_str());
    const int length = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, length, length);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

DWORD ConsoleRunWindow::StartProgram(const std::wstring& program, const std::wstring& commandLine,
                                     const std::wstring& workingFolder)
{
    if (m_runLive)
        return ERROR_BUSY;
    {
        std::lock_guard<std::mutex> hold(m_outputLock);
        m_output = ConsoleOutputText();
    }
    // The run before has ended and its thread finished (its end was taken).
    m_process.Wait();
    m_programEnded = false;
    m_outputPosted = false;
    const WPARAM run = ++m_run;
    HWND window = Window();
    const DWORD error = m_process.Start(
        program, commandLine, workingFolder,
        [this, window, run](const std::string& bytes) {
            {
                std::lock_guard<std::mutex> hold(m_outputLock);
                m_output.Append(bytes);
            }
            // One notice at a time: the window reads all there is when it comes.
            if (!m_outputPosted.exchange(true))
                PostMessageW(window, kOutputMessage, run, 0);
        },
        [this, window, run](DWORD exitCode) {
            m_exitCode = exitCode;
            m_programEnded = true;
            PostMessageW(window, kEndedMessage, run, 0);
        });
    m_runLive = error == ERROR_SUCCESS;
    return error;
}

void ConsoleRunWindow::StopProgram()
{
    m_process.Stop();
}

void ConsoleRunWindow::OnProgramOutput(const std::wstring& output)
{
    ShowInOutputBox(output);
}

bool ConsoleRunWindow::IsLiveRun(WPARAM run) const
{
    return m_runLive && run == m_run;
}

bool ConsoleRunWindow::OnToolMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

bool ConsoleRunWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message)
    {
    case kOutputMessage:
        if (IsLiveRun(wParam))
        {
            m_outputPosted = false;
            OnProgramOutput(OutputSoFar());
        }
        return true;
    case kEndedMessage:
        // Only the reading thread's own notice, once it has seen the end;
        // the thread has nothing left to do then, so the wait is over at once.
        if (IsLiveRun(wParam) && m_programEnded)
        {
            m_runLive = false;
            m_process.Wait();
            OnProgramEnded(OutputSoFar(), m_exitCode);
        }
        return true;
    default: return OnToolMessage(message, wParam, lParam, result);
    }
}

void ConsoleRunWindow::OnDestroy()
{
    m_runLive = false;
    m_process.Stop();
    m_process.Wait();
}

std::wstring ConsoleRunWindow::OutputSoFar()
{
    std::lock_guard<std::mutex> hold(m_outputLock);
    return m_output.Text();
}
} // namespace tessmoor
