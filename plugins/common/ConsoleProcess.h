// Runs a console program without a window and hands its output (standard
// output and standard error) to a callback, on a reading thread of its own.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace tessmoor
{
class ConsoleProcess
{
public:
    using OutputHandler = std::function<void(const std::string& bytes)>;
    using ExitHandler = std::function<void(DWORD exitCode)>;

    ConsoleProcess() = default;
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    // Starts program (a full path: it is never searched for) with the whole
    // command line, in the folder workingFolder. Both handlers run on the
    // reading thread; onExit comes last, once the output has ended and the
    // process has exited. Returns ERROR_SUCCESS or the reason it did not start.
    DWORD Start(const std::wstring& program, const std::wstring& commandLine, const std::wstring& workingFolder,
                OutputHandler onOutput, ExitHandler onExit);
    // Ends the program at once.
    void Stop();
    // Waits until the reading thread has finished.
    void Wait();

private:
    HANDLE m_process = nullptr;
    std::thread m_reader;
};
} // namespace tessmoor
