/*
 * Starts a child process with its output joined to a pipe, and reads that pipe on a thread until
 * it ends. The thread owns the read end, while the object owns the process handle and the thread.
 * Stop just ends the process; Wait joins the thread and frees the handle, and must run before
 * Start can be used again.
 */
#include "plugins/common/ConsoleProcess.h"

#include <vector>

namespace tessmoor
{
ConsoleProcess::~ConsoleProcess()
{
    Stop();
    Wait();
}

DWORD ConsoleProcess::Start(const std::wstring& program, const std::wstring& commandLine,
                            const std::wstring& workingFolder, OutputHandler onOutput, ExitHandler onExit)
{
    // A thread stays joinable after its function has returned, so this holds until Wait is called,
    // not merely until the program exits.
    if (m_reader.joinable())
        return ERROR_BUSY;
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return GetLastError();
    // Only the child's ends are inherited.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // Standard input is the null device: a question from the program reads end of input at once.
    HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets a writable, terminated copy.
    std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back(L'\0');
    BOOL started = CreateProcessW(program.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                  workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
    DWORD error = started ? ERROR_SUCCESS : GetLastError();
    // The pipe ends when the child's copy of the write end closes, so ours goes now.
    CloseHandle(writeEnd);
    if (input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    if (!started)
    {
        CloseHandle(readEnd);
        return error;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    HANDLE processHandle = m_process;
    m_reader = std::thread([readEnd, processHandle, onOutput, onExit] {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            onOutput(std::string(buffer, read));
        CloseHandle(readEnd);
        // A program can close its output before it exits. Without the wait, GetExitCodeProcess
        // could report STILL_ACTIVE (259) as the result.
        WaitForSingleObject(processHandle, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess(processHandle, &exitCode);
        onExit(exitCode);
    });
    return ERROR_SUCCESS;
}

void ConsoleProcess::Stop()
{
    // The handle stays open here because the reading thread may still be waiting on it.
    if (m_process)
        TerminateProcess(m_process, ERROR_CANCELLED);
}

void ConsoleProcess::Wait()
{
    // Joined first, since the thread uses the process handle that is closed below.
    if (m_reader.joinable())
        m_reader.join();
    if (m_process)
    {
        CloseHandle(m_process);
        m_process = nullptr;
    }
}
} // namespace tessmoor
