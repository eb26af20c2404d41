// What the screen tour and the keyboard tour of tools/run share: steps that
// count failures, and pictures of the main window taken once it has settled.
#pragma once

#include <windows.h>

#include <string>

namespace e2e
{
class ShellProcess;

class Tour
{
public:
    // Pictures go to folder\<prefix><name>.bmp; messages start with label.
    Tour(std::wstring folder, std::wstring label) : m_folder(std::move(folder)), m_label(std::move(label)) {}

    // Starts <dist>\Tessmoor.exe and waits for its main window; null (a
    // failed step) when either does not happen.
    HWND Start(ShellProcess& shell, const std::wstring& dist);
    // Reports a failed step (and counts it); returns ok.
    bool Step(bool ok, const wchar_t* what);
    // Waits until the window looks the same twice in a row (the screen has
    // settled and painted), then saves its picture and prints the path.
    void Picture(HWND window, const std::wstring& fileName);
    // 0 when every step and picture succeeded, else 1.
    int ExitCode() const { return m_failures == 0 ? 0 : 1; }

private:
    std::wstring m_folder;
    std::wstring m_label;
    int m_failures = 0;
};
} // namespace e2e
