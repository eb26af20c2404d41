#include "plugins/common/PluginWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "plugins/common/SaveFileDialog.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
// The window's DPI: GetDpiForWindow on Windows 10 (1607 on), looked up at
// run time since Windows 7 and 8 lack it; there the screen's.
UINT WindowDpi(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFn>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"));
    UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    if (dpi == 0)
    {
        HDC dc = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
        ReleaseDC(nullptr, dc);
    }
    return dpi ? dpi : 96;
}

// The system's message font at dpi: SystemParametersInfoForDpi where the
// system has it, else the system DPI's font scaled.
bool MessageFontForDpi(UINT dpi, LOGFONTW& font)
{
    using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto parametersForDpi = reinterpret_cast<ParametersForDpiFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi"));
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (parametersForDpi && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi))
    {
        font = metrics.lfMessageFont;
        return true;
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return false;
    HDC dc = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    font = metrics.lfMessageFont;
    // A font height of -12 at a system DPI of 96 becomes -18 for a window at 144.
    if (systemDpi > 0)
        font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), systemDpi);
    return true;
}

struct FontSwap
{
    HFONT from[2];
    HFONT to[2];
};

// EnumChildWindows callback: a control with one of the old fonts gets the new one.
BOOL CALLBACK SwapControlFont(HWND control, LPARAM lParam)
{
    const FontSwap& swap = *reinterpret_cast<const FontSwap*>(lParam);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    for (int i = 0; i < 2; ++i)
    {
        // A null entry stands for a font that could not be made. Without the null test it would
        // match controls that report no font of their own.
        if (font != nullptr && font == swap.from[i])
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(swap.to[i]), TRUE);
    }
    return TRUE;
}

// An empty dialog template: the controls are made in code.
struct EmptyDialogTemplate
{
    DLGTEMPLATE dialog;
    // Left at zero, these three words mean no menu, the standard dialog class and an empty title.
    // They have to follow DLGTEMPLATE directly.
    WORD menu;
    WORD windowClass;
    WORD title;
};

bool IsListView(HWND control)
{
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    return lstrcmpiW(className, WC_LISTVIEWW) == 0;
}

bool IsListWithoutRows(HWND control)
{
    return IsListView(control) && ListView_GetItemCount(control) == 0;
}

// Posted to the window itself: the rows of the list with the focus have
// been deleted, and the tool may fill it again before the message arrives.
UINT EmptyListCheckMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Tessmoor.PluginWindow.EmptyListCheck");
    return message;
}
} // namespace

PluginWindow::PluginWindow(const TessmoorHost* host, std::wstring toolName)
    : m_host(host), m_toolName(std::move(toolName))
{
}

PluginWindow::~PluginWindow()
{
    if (m_font)
        DeleteObject(m_font);
    if (m_fixedFont)
        DeleteObject(m_fixedFont);
}

HWND PluginWindow::Create(std::unique_ptr<PluginWindow> window, HWND hwndHost)
{
    if (!IsWindow(hwndHost))
        return nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                     ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    EmptyDialogTemplate empty = {};
    empty.dialog.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL;
    // The host view does not pass its layout on; a tool in a language that
    // reads right to left mirrors its own window, and the controls follow.
    empty.dialog.dwExtendedStyle = WS_EX_CONTROLPARENT | ToolLayoutStyle();
    PluginWindow* object = window.get();
    HWND hwnd =
        CreateDialogIndirectParamW(ToolModule(), &empty.dialog, hwndHost, DialogProc, reinterpret_cast<LPARAM>(object));
    if (!hwnd)
        return nullptr;
    window.release(); // owned by the window from here on; deleted at WM_NCDESTROY
    SetWindowLongPtrW(hwnd, GWLP_ID, 0);
    RECT client = {};
    GetClientRect(hwndHost, &client);
    SetWindowPos(hwnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    return hwnd;
}

HWND PluginWindow::CreateForHost(HWND hwndHost, const TessmoorHost* host, MakeWindow make)
{
    if (!PluginHost::IsUsable(host))
        return nullptr;
    SetToolLanguage(host);
    return Create(make(host), hwndHost);
}

INT_PTR CALLBACK PluginWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        auto* self = reinterpret_cast<PluginWindow*>(lParam);
        // Stored before OnCreate, because controls can send messages to this window while they are
        // being made. The handle, DPI and font are likewise set first, as AddControl uses them.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        self->m_dpi = WindowDpi(hwnd);
        self->MeasureFont();
        self->OnCreate();
        return FALSE; // the host gives the focus when it wants to
    }
    auto* self = reinterpret_cast<PluginWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG, when no object is stored yet.
    if (!self)
        return FALSE;
    if (message == WM_NCDESTROY)
    {
        // Cleared before the delete, so a later message finds no object rather than a dangling
        // pointer.
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        delete self;
        return FALSE;
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR PluginWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A control that takes the focus tells its parent (it repaints, it
    // notifies), so the focus is looked at on each message that arrives here.
    NoteFocus();
    if (message == WM_NOTIFY)
        NoteRowsDeleted(*reinterpret_cast<const NMHDR*>(lParam));
    else if (message == EmptyListCheckMessage())
    {
        HandOnFocusFromEmptyList();
        return TRUE;
    }
    switch (message)
    {
    case WM_SIZE: OnLayout(LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_DPICHANGED: ChangeDpi(LOWORD(wParam)); return TRUE;
    // The host gives the focus to the window itself, after a dialog or when
    // the program is active again: it goes back where it was.
    case WM_SETFOCUS: return RestoreFocus() || FocusFirstControl() ? TRUE : FALSE;
    case DM_GETDEFID:
    {
        // Asked by the host's IsDialogMessage for Enter.
        const int id = ButtonForEnter();
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0);
        return TRUE;
    }
    case WM_COMMAND:
        // Enter and Esc reach a dialog as IDOK and IDCANCEL when it has no
        // default button to press.
        if (LOWORD(wParam) == IDOK)
            PressButton(ButtonForEnter());
        else if (LOWORD(wParam) == IDCANCEL)
        {
            if (!m_host.IsRunning())
                PressButton(m_closeButton);
        }
        else
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        // A tool that ends while marked running must not leave the shell
        // unable to close.
        m_host.SetRunning(m_hwnd, false);
        return TRUE;
    default:
    {
        LRESULT result = 0;
        if (!OnMessage(message, wParam, lParam, result))
            return FALSE;
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    }
}

// Makes both fonts for m_dpi and overwrites the old handles without deleting them. ChangeDpi
// therefore saves those first.
void PluginWindow::MeasureFont()
{
    LOGFONTW font = {};
    m_font = MessageFontForDpi(m_dpi, font) ? CreateFontIndirectW(&font) : nullptr;
    HFONT current = m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = GetDC(m_hwnd);
    HGDIOBJ previous = SelectObject(dc, current);
    TEXTMETRICW text = {};
    GetTextMetricsW(dc, &text);
    SelectObject(dc, previous);
    ReleaseDC(m_hwnd, dc);
    // Everything else scales from this height, which is at least 8. A height of 16 gives a margin
    // of 12, a gap of 8, labels of 18, buttons of 28 and edit fields of 26.
    int height = std::max<int>(text.tmHeight, 8);
    m_metrics.lineHeight = height;
    m_metrics.margin = std::max(8, height * 3 / 4);
    m_metrics.gap = std::max(6, height / 2);
    m_metrics.labelHeight = height + 2;
    m_metrics.buttonHeight = height + 12;
    m_metrics.editHeight = height + 10;

    LOGFONTW fixed = {};
    // A negative height asks for the character size without internal leading, which matches the
    // fixed font to the message font: a height of 16 with a leading of 3 gives -13.
    fixed.lfHeight = -(text.tmHeight - text.tmInternalLeading);
    fixed.lfCharSet = DEFAULT_CHARSET;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(fixed.lfFaceName, L"Courier New", LF_FACESIZE);
    m_fixedFont = CreateFontIndirectW(&fixed);
}

void PluginWindow::ChangeDpi(UINT dpi)
{
    if (dpi == 0 || dpi == m_dpi)
        return;
    m_dpi = dpi;
    FontSwap swap = {{m_font, m_fixedFont}, {}};
    MeasureFont();
    swap.to[0] = m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    swap.to[1] = m_fixedFont;
    EnumChildWindows(m_hwnd, SwapControlFont, reinterpret_cast<LPARAM>(&swap));
    // The old fonts go only after the controls have switched, since a control keeps using the
    // handle it was given.
    for (HFONT old : swap.from)
    {
        if (old)
            DeleteObject(old);
    }
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    // Called directly because the metrics have changed even if the window's size has not, in which
    // case no WM_SIZE would come.
    OnLayout(client.right, client.bottom);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

HWND PluginWindow::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, DWORD exStyle)
{
    // Labels and buttons read in the tool's direction; edits keep their
    // paths, numbers and command lines left to right.
    if (_wcsicmp(className, L"Static") == 0 || _wcsicmp(className, L"Button") == 0)
        exStyle |= ToolReadingStyle();
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hwnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ToolModule(), nullptr);
    HFONT font = m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND PluginWindow::AddButton(const wchar_t* text, int id)
{
    return AddControl(L"Button", text, WS_TABSTOP | BS_PUSHBUTTON, id);
}

HWND PluginWindow::AddLabel(const wchar_t* text, int id)
{
    return AddControl(L"Static", text, SS_LEFT, id);
}

HWND PluginWindow::AddText(const wchar_t* text, int id)
{
    // SS_NOPREFIX shows an ampersand as it is, where AddLabel's style would underline the next
    // letter.
    return AddControl(L"Static", text, SS_LEFT | SS_NOPREFIX, id);
}

HWND PluginWindow::AddNameLabel(const std::wstring& name, int id)
{
    HWND label = AddText(name.c_str(), id);
    ShowWindow(label, SW_HIDE);
    return label;
}

HWND PluginWindow::AddStatus(int id)
{
    m_status = id;
    return AddText(L"", id);
}

void PluginWindow::SetStatus(const std::wstring& text)
{
    HWND status = Control(m_status);
    SetWindowTextW(status, text.c_str());
    // A screen reader reads a line that changes when it is told that the
    // line's name changed.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, status, OBJID_CLIENT, CHILDID_SELF);
}

int PluginWindow::TextWidth(const std::wstring& text) const
{
    // Must be the font AddControl gives the controls, stock fallback included, or the measured
    // width would not fit them.
    HFONT font = m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = GetDC(m_hwnd);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(m_hwnd, dc);
    return size.cx;
}

int PluginWindow::ButtonWidth(HWND button) const
{
    wchar_t text[128] = {};
    GetWindowTextW(button, text, 128);
    // With a line height of 16 the minimum is 96: a caption of 50 pixels needs 82 and gets 96,
    // while one of 80 gets 112.
    return std::max(m_metrics.lineHeight * 6, TextWidth(text) + m_metrics.lineHeight * 2);
}

void PluginWindow::Place(HWND control, int x, int y, int width, int height)
{
    // Layout arithmetic can go below zero in a small window, so sizes are clamped here once for
    // the callers.
    MoveWindow(control, x, y, std::max(width, 0), std::max(height, 0), TRUE);
}

int PluginWindow::Ask(const std::wstring& text, UINT type)
{
    const int answer = ToolMessageBox(m_hwnd, text, m_toolName, type);
    FocusBackAfterDialog();
    return answer;
}

void PluginWindow::SetRunControls(bool running, int stopButton, std::initializer_list<int> idleControls, int focusAfter)
{
    HWND focus = GetFocus();
    // Controls a layout leaves out (Windows PE's own buttons, say) are skipped.
    auto moveFocusTo = [this](int id) {
        if (HWND control = Control(id))
            SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    };
    if (running)
    {
        EnableWindow(Control(stopButton), TRUE);
        if (focus == nullptr || focus == m_hwnd || IsChild(m_hwnd, focus))
            moveFocusTo(stopButton);
        for (int id : idleControls)
            EnableWindow(Control(id), FALSE);
    }
    else
    {
        for (int id : idleControls)
            EnableWindow(Control(id), TRUE);
        if (focus == nullptr || focus == Control(stopButton))
            moveFocusTo(focusAfter);
        EnableWindow(Control(stopButton), FALSE);
    }
    Host().SetRunning(m_hwnd, running);
}

void PluginWindow::FocusBackAfterDialog()
{
    // A host that keeps the focus on its own window when it is active again
    // leaves it there; another window's focus is not taken.
    HWND focus = GetFocus();
    if (focus == nullptr || IsChild(focus, m_hwnd))
        RestoreFocus();
}

void PluginWindow::CopyReport(const std::wstring& report, UINT copied, UINT copyFailed)
{
    const DWORD error = CopyTextToClipboard(m_hwnd, report);
    if (error == ERROR_SUCCESS)
        SetStatus(ToolText(copied));
    else
        Ask(FormatToolText(copyFailed, {SystemErrorText(error)}), MB_OK | MB_ICONERROR);
}

void PluginWindow::SaveReport(const std::wstring& report, const SaveReportTexts& texts)
{
    const SaveFileTexts dialog{ToolText(texts.title), ToolText(texts.textFiles), ToolText(texts.allFiles),
                               ReportFileName(m_toolName)};
    std::wstring path;
    const bool chosen = ChooseSaveFile(GetAncestor(m_hwnd, GA_ROOT), dialog, path);
    FocusBackAfterDialog();
    if (!chosen)
        return;
    const DWORD error = WriteUtf8TextFile(path, report);
    if (error == ERROR_SUCCESS)
        SetStatus(FormatToolText(texts.saved, {path}));
    else
        Ask(FormatToolText(texts.saveFailed, {path, SystemErrorText(error)}), MB_OK | MB_ICONERROR);
}

void PluginWindow::CloseTool()
{
    // Destroying the window also deletes this object before the call returns, so a caller must not
    // touch any member afterwards.
    DestroyWindow(m_hwnd);
}

void PluginWindow::SetDialogButtons(int defaultButton, int closeButton)
{
    m_defaultButton = defaultButton;
    m_closeButton = closeButton;
    ShowDefaultButton(ButtonForEnter());
}

int PluginWindow::EnterButtonFor(HWND) const
{
    return m_defaultButton;
}

namespace
{
bool IsPushButton(HWND control)
{
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(className, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool CanTakeInput(HWND control)
{
    return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

} // namespace

int PluginWindow::ButtonForEnter() const
{
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == m_hwnd && IsPushButton(focus))
        return CanTakeInput(focus) ? GetDlgCtrlID(focus) : 0;
    const int id = EnterButtonFor(focus);
    return id != 0 && CanTakeInput(Control(id)) ? id : 0;
}

void PluginWindow::PressButton(int id)
{
    if (id != 0 && CanTakeInput(Control(id)))
        OnCommand(id, BN_CLICKED);
}

void PluginWindow::NoteFocus()
{
    HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(m_hwnd, focus))
        return;
    // A list shows where its keys act: the first row takes the focus mark
    // when none has it.
    // The list tells of the change while it makes it, and is not asked again then.
    if (!m_markingRow && IsListView(focus) && ListView_GetItemCount(focus) > 0 &&
        ListView_GetNextItem(focus, -1, LVNI_FOCUSED) < 0)
    {
        m_markingRow = true;
        ListView_SetItemState(focus, 0, LVIS_FOCUSED, LVIS_FOCUSED);
        m_markingRow = false;
    }
    if (focus == m_lastFocus)
        return;
    m_lastFocus = focus;
    ShowDefaultButton(ButtonForEnter());
}

void PluginWindow::ShowDefaultButton(int id)
{
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (!IsPushButton(child))
            continue;
        const bool isDefault = id != 0 && GetDlgCtrlID(child) == id;
        const bool looksDefault = (GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (isDefault != looksDefault)
            SendMessageW(child, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

bool PluginWindow::RestoreFocus()
{
    if (m_lastFocus == nullptr || !IsChild(m_hwnd, m_lastFocus) || !CanTakeInput(m_lastFocus))
        return false;
    SetFocus(m_lastFocus);
    return true;
}

bool PluginWindow::FocusFirstControl()
{
    // The first control in creation order that Tab would stop at.
    HWND first = GetWindow(m_hwnd, GW_CHILD);
    while (first != nullptr && !((GetWindowLongPtrW(first, GWL_STYLE) & WS_TABSTOP) && CanTakeInput(first)))
        first = GetWindow(first, GW_HWNDNEXT);
    if (first == nullptr)
        return false;
    SetFocus(MarkableFrom(first));
    return true;
}

HWND PluginWindow::MarkableFrom(HWND control) const
{
    if (!IsListWithoutRows(control))
        return control;
    // GetNextDlgTabItem goes round the tab stops; once it is back where it
    // began, none of them is better.
    const HWND start = GetNextDlgTabItem(m_hwnd, control, FALSE);
    HWND next = start;
    do
    {
        if (next == nullptr || next == control)
            return control;
        if (!IsListWithoutRows(next))
            return next;
        next = GetNextDlgTabItem(m_hwnd, next, FALSE);
    } while (next != start);
    return control;
}

void PluginWindow::NoteRowsDeleted(const NMHDR& header)
{
    if (header.code != LVN_DELETEALLITEMS && header.code != LVN_DELETEITEM)
        return;
    if (m_emptyListCheck || header.hwndFrom != GetFocus() || GetParent(header.hwndFrom) != m_hwnd)
        return;
    m_emptyListCheck = PostMessageW(m_hwnd, EmptyListCheckMessage(), 0, 0) != FALSE;
}

void PluginWindow::HandOnFocusFromEmptyList()
{
    m_emptyListCheck = false;
    HWND focus = GetFocus();
    if (focus == nullptr || GetParent(focus) != m_hwnd)
        return;
    HWND next = MarkableFrom(focus);
    if (next != focus)
        SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void PluginWindow::OnCommand(int, int)
{
}

bool PluginWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    // False leaves the message to the dialog's default handling.
    return false;
}

void PluginWindow::OnDestroy()
{
}
} // namespace tessmoor
