// Drives Tessmoor.exe as a separate process, as a user would: starts it from a
// folder, finds its windows and controls, clicks, types, reads texts and takes
// pictures. Used by the end-to-end tests and by the screen tour of tools/run.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e
{
class ShellProcess
{
public:
    ShellProcess() = default;
    ~ShellProcess(); // ends the process if it still runs
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;

    // Starts <folder>\Tessmoor.exe with the given arguments and the folder as
    // its working directory. False when the process cannot be created.
    bool Start(const std::wstring& folder, const std::wstring& arguments = L"");
    // Waits until the process shows a visible top-level window; null on timeout
    // or when the process ended first.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000);
    // True when the process ended within the time; its exit code in *exitCode.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
    bool IsRunning() const;
    // Asks the main window to close (WM_CLOSE) and waits; ends the process if it
    // is still there after the time.
    void Close(DWORD timeoutMs = 10000);
    void Kill();

    HWND MainWindow() const { return m_mainWindow; }
    DWORD ProcessId() const { return m_process.dwProcessId; }
    // Visible top-level windows of the process (message boxes, the main window).
    std::vector<HWND> TopLevelWindows() const;

private:
    PROCESS_INFORMATION m_process = {};
    HWND m_mainWindow = nullptr;
};

// A visible descendant of parent with this control id, or null.
HWND FindControl(HWND parent, int id);
// The first visible descendant whose window text is text, or null.
HWND FindControlByText(HWND parent, const std::wstring& text);
// Waits until condition() holds, dispatching this thread's messages meanwhile.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
std::wstring TextOf(HWND hwnd);
// Clicks a button the way its owner sees a click (BM_CLICK, posted).
void Click(HWND button);
// Saves a picture of the window as it is on screen, as a 24-bit BMP file.
bool SaveWindowPicture(HWND hwnd, const std::wstring& bmpPath);

// A copy of the shipped folder (Tessmoor.exe and its DLLs, without plug-ins)
// in a new temporary folder, removed again by the destructor.
class ShellFolder
{
public:
    // distFolder: the folder that holds Tessmoor.exe and its DLLs.
    explicit ShellFolder(const std::wstring& distFolder);
    ~ShellFolder();
    ShellFolder(const ShellFolder&) = delete;
    ShellFolder& operator=(const ShellFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring PluginsPath() const { return m_path + L"\\plugins"; }
    // Writes a text file (UTF-8) below the folder; relative path.
    bool WriteFile(const std::wstring& relativePath, const std::string& utf8);
    // Copies a file into a folder below the folder; relative destination folder.
    bool CopyInto(const std::wstring& sourceFile, const std::wstring& relativeFolder);
    // Copies a whole folder tree below the folder.
    bool CopyTree(const std::wstring& sourceFolder, const std::wstring& relativeFolder);

private:
    std::wstring m_path;
};

// Folder of the running program, no trailing backslash.
std::wstring ProgramFolder();
} // namespace e2e
