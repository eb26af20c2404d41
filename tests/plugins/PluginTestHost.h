// A stand-in for the shell around a bundled tool: a main window that records
// the Close switching messages, a host view inside it, and a TessmoorHost
// whose services record every call. The tool's DLL is loaded from the
// build's plug-in folder exactly as the shell loads it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sdk/TessmoorPlugin.h"

namespace plugintest
{
// A bundled tool that is a DLL: its folder below build/plugins and its DLL.
struct Tool
{
    const wchar_t* folder;
    const wchar_t* library;
};

// The bundled DLL tools in the chooser's order (plugins/plugins.json).
std::vector<Tool> BundledDllTools();

class PluginTestHost
{
public:
    // folder and library as in plugin.json: plugins\<folder>\<library>.
    PluginTestHost(const std::wstring& folder, const std::wstring& library);
    // No DLL: the test creates a tool's window object itself, with stand-ins
    // for what the tool reads and runs, on HostView() and Structure().
    PluginTestHost();
    ~PluginTestHost();
    PluginTestHost(const PluginTestHost&) = delete;
    PluginTestHost& operator=(const PluginTestHost&) = delete;

    HMODULE Module() const { return m_module; }
    // The language tag the host passes (English unless set), before
    // CreatePluginWindow.
    void SetLanguage(const wchar_t* tag) { m_host.language = tag; }
    // A host of the first release: its cbSize ends before the language tag.
    void ActAsOlderHost() { m_host.cbSize = offsetof(TessmoorHost, language); }
    // Calls the DLL's TessmoorCreatePluginWindow with the recording host.
    HWND CreatePluginWindow();
    HWND MainWindow() const { return m_main; }
    const TessmoorHost* Structure() const { return &m_host; }
    HWND HostView() const { return m_view; }

    // Recorded calls, in order: "running 1", "running 0", "reboot", "shutdown",
    // and the main window's "disable close" and "enable close".
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Runs inside SetRunning, before it returns to the tool.
    std::function<void(bool running)> onSetRunning;

private:
    void CreateWindows();
    static void WINAPI SetRunning(void* context, BOOL running);
    static void WINAPI SetCaptionText(void* context, LPCWSTR text);
    static void WINAPI SetForwardedMessages(void* context, const UINT* messages, UINT count);
    static void WINAPI RequestReboot(void* context);
    static void WINAPI RequestShutdown(void* context);
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring m_directory;
    HMODULE m_module = nullptr;
    HWND m_main = nullptr;
    HWND m_view = nullptr;
    TessmoorHost m_host = {};
    std::vector<std::string> m_calls;
};

// The plug-in window's children of a class (e.g. L"Button"), in Z order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);
// The child with exactly this text; null if none.
HWND ChildWithText(HWND parent, const std::wstring& text);
// The text of a list view's cell.
std::wstring ListText(HWND list, int row, int column);
// The width of text on one line in the control's font, in pixels.
int DrawnTextWidth(HWND control, const std::wstring& text);
// The clipboard's Unicode text, and emptying it.
std::wstring ClipboardText();
void ClearClipboard();
// Space pressed and released on the control with the focus, as the keyboard
// sends it: a push button clicks on the release. Fails the test when no
// window of the thread has the focus.
void PressSpaceOnTheFocus();
} // namespace plugintest
