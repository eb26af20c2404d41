// Base of the bundled tools' windows: a child dialog of the host view (so the
// host's IsDialogMessage gives it Tab navigation, default and cancel keys)
// whose controls are created in code and laid out on every WM_SIZE.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "plugins/common/PluginHost.h"

namespace tessmoor
{
// Sizes derived from the window's font, which is made at the window's DPI,
// so that layouts follow the user's font and DPI settings.
struct LayoutMetrics
{
    int margin = 10;
    int gap = 6;
    int labelHeight = 15;
    int buttonHeight = 25;
    int editHeight = 23;
    int lineHeight = 13;
};

class PluginWindow
{
public:
    virtual ~PluginWindow();
    PluginWindow(const PluginWindow&) = delete;
    PluginWindow& operator=(const PluginWindow&) = delete;

    // Creates the window as a WS_CHILD of hwndHost with control id 0, filling
    // the host's client area. From then on the window owns the object and
    // deletes it when it is destroyed. Returns NULL on failure.
    static HWND Create(std::unique_ptr<PluginWindow> window, HWND hwndHost);

    // What a tool's TessmoorCreatePluginWindow does: refuses a host structure
    // it cannot use (NULL), puts the host's language in force for the tool's
    // texts, then creates the window that make returns for the host.
    using MakeWindow = std::unique_ptr<PluginWindow> (*)(const TessmoorHost* host);
    static HWND CreateForHost(HWND hwndHost, const TessmoorHost* host, MakeWindow make);
    // The MakeWindow of a window made from the host alone.
    template <class Window> static std::unique_ptr<PluginWindow> Make(const TessmoorHost* host)
    {
        return std::make_unique<Window>(host);
    }

protected:
    PluginWindow(const TessmoorHost* host, std::wstring toolName);

    HWND Window() const { return m_hwnd; }
    PluginHost& Host() { return m_host; }
    const std::wstring& ToolName() const { return m_toolName; }
    const LayoutMetrics& Metrics() const { return m_metrics; }
    // The DPI the window is laid out at: its monitor's when it was made, then
    // the one each WM_DPICHANGED from the host names.
    UINT Dpi() const { return m_dpi; }
    // A fixed-pitch font as high as the window's font, for console text.
    HFONT FixedFont() const { return m_fixedFont; }

    // A visible child control with the window's font. Ids must not be 0: the
    // host takes the destruction of a window with id 0 for the end of the tool.
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0);
    HWND AddButton(const wchar_t* text, int id);
    // A label whose "&" marks the access key of the control made after it.
    HWND AddLabel(const wchar_t* text, int id);
    // Plain text shown as it is ("&" included): explanations, status, paths.
    HWND AddText(const wchar_t* text, int id);
    // A label that is not shown, naming the control made after it for screen
    // readers: they name an edit, a list or a progress bar after the label
    // just before it, so a control without a visible label of its own would
    // be named after whatever text precedes it.
    HWND AddNameLabel(const std::wstring& name, int id);
    HWND Control(int id) const { return GetDlgItem(m_hwnd, id); }
    // The status line: plain text that SetStatus replaces, announced to
    // screen readers as it changes.
    HWND AddStatus(int id);
    void SetStatus(const std::wstring& text);

    // Width that fits a button's text, at least a standard button's width.
    int ButtonWidth(HWND button) const;
    int TextWidth(const std::wstring& text) const;
    static void Place(HWND control, int x, int y, int width, int height);

    // A message box captioned with the tool's name; returns the button pressed.
    // The focus goes back to where it was.
    int Ask(const std::wstring& text, UINT type);
    // The controls of a run that can be stopped. While it runs, stopButton is
    // enabled and takes the focus from whichever control of the tool had it,
    // before idleControls are switched off (a disabled control cannot keep
    // the focus, and the keyboard would reach nothing). After it, idleControls
    // are enabled again and focusAfter takes the focus from stopButton (or
    // from nowhere) before stopButton is switched off. The focus moves as a
    // dialog moves it, the default button following; another window's focus
    // is not taken. The host is told whether the tool runs.
    void SetRunControls(bool running, int stopButton, std::initializer_list<int> idleControls, int focusAfter);
    // After a modal dialog of the tool's own: the focus back on the control
    // that had it, unless another window has it now.
    void FocusBackAfterDialog();
    // Copies a report to the clipboard and says so in the status line (the
    // text copied), or why not in a message box (copyFailed, with Windows'
    // reason).
    void CopyReport(const std::wstring& report, UINT copied, UINT copyFailed);
    // The tool's texts (string ids) for saving a report.
    struct SaveReportTexts
    {
        UINT title;      // of the Save As dialog
        UINT textFiles;  // "Text files (*.txt)"
        UINT allFiles;   // "All files (*.*)"
        UINT saved;      // status line, %1 the path
        UINT saveFailed; // message box, %1 the path, %2 Windows' reason
    };
    // Asks where to save a report (suggesting the tool's name and the
    // computer's), writes it as UTF-8 and tells the outcome.
    void SaveReport(const std::wstring& report, const SaveReportTexts& texts);
    // Ends the tool: the host returns to the list of tools.
    void CloseTool();

    // The dialog keys, as a dialog has them. Enter presses the push button
    // with the focus, else the button EnterButtonFor names (defaultButton
    // unless a tool says otherwise), which is drawn as the default button;
    // Esc presses closeButton while the tool is idle. 0 for none.
    void SetDialogButtons(int defaultButton, int closeButton);
    // The button Enter presses while focus is on a control that is not a push
    // button, such as a field that has a button of its own.
    virtual int EnterButtonFor(HWND focus) const;

    virtual void OnCreate() = 0;
    virtual void OnLayout(int width, int height) = 0;
    virtual void OnCommand(int id, int code);
    // Any other message; returns true when handled, with the result to give.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Called while the window and its controls still exist.
    virtual void OnDestroy();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // Makes the window's fonts at m_dpi and derives the metrics from them.
    void MeasureFont();
    // WM_DPICHANGED: the fonts at the new DPI go to every control, and the
    // window is laid out again.
    void ChangeDpi(UINT dpi);
    // The enabled button Enter presses now; 0 for none.
    int ButtonForEnter() const;
    void PressButton(int id);
    // Keeps up with the focus: the control that had it last, the default
    // look on what Enter would press, a focused row in a list.
    void NoteFocus();
    void ShowDefaultButton(int id);
    // Back to the control that had the focus last, when it can still take it.
    bool RestoreFocus();
    // The first focus the window gives: the first control Tab reaches, or
    // the next one after it where it is a list without rows (it has nothing
    // to draw the focus on). False when no control can take the focus.
    bool FocusFirstControl();
    // control, or the next control in Tab order when control is a list
    // without rows; control when every other one is such a list too.
    HWND MarkableFrom(HWND control) const;
    // A list with the focus that is losing rows: once the change is done,
    // a list left without rows hands the focus on (see MarkableFrom).
    void NoteRowsDeleted(const NMHDR& header);
    void HandOnFocusFromEmptyList();

    PluginHost m_host;
    std::wstring m_toolName;
    HWND m_hwnd = nullptr;
    HFONT m_font = nullptr;
    HFONT m_fixedFont = nullptr;
    UINT m_dpi = 96;
    LayoutMetrics m_metrics;
    int m_status = 0; // the status line's id
    int m_defaultButton = 0;
    int m_closeButton = 0;
    HWND m_lastFocus = nullptr;
    bool m_markingRow = false;     // NoteFocus is giving a list its focused row
    bool m_emptyListCheck = false; // HandOnFocusFromEmptyList is posted
};
} // namespace tessmoor
