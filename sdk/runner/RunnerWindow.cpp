#include "sdk/runner/RunnerWindow.h"

#include "contracts/ErrorLibrary.h"
#include "contracts/FrameOwnMessages.h"
#include "contracts/MessageLibrary.h"
#include "contracts/PluginManager.h"
#include "pluginlib/PluginLibraryRunner.h"
#include "sdk/runner/HostView.h"
#include "sdk/runner/RunnerOutput.h"
#include "sdk/runner/RunnerResource.h"
#include "sdk/runner/RunnerText.h"

namespace
{
constexpr UINT kHostViewId = 100;
constexpr UINT kStatusId = 101;
constexpr UINT kLoadAgainId = 102;
constexpr UINT kLogId = 103;
// Posted to itself after a smoke run's load: by then the plug-in's window has
// had its first messages.
constexpr UINT kSmokeCheckMessage = WM_APP + 30;
// At 96 dpi: the window, the bar with the status and the button, the log strip.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kBarHeight = 32;
constexpr int kLogHeight = 150;
constexpr int kMargin = 6;
constexpr int kButtonWidth = 110;

int SystemDpi()
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
} // namespace

BEGIN_MESSAGE_MAP(CRunnerWindow, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_COMMAND(kLoadAgainId, &CRunnerWindow::OnLoadAgain)
    ON_MESSAGE(CRunnerHostView::kCaptionRefreshMessage, &CRunnerWindow::OnCaptionRefresh)
    ON_MESSAGE(CRunnerHostView::kPluginEndedMessage, &CRunnerWindow::OnPluginEnded)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_MGRTOAPPWIN_REBOOT_MSG, &CRunnerWindow::OnReboot)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_MGRTOAPPWIN_SHUTDOWN_MSG, &CRunnerWindow::OnShutdown)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_PLGWNDTOAPP_ENABLECLOSE_MSG, &CRunnerWindow::OnEnableClose)
    ON_REGISTERED_MESSAGE(MessageLibrary::UWM_PLGWNDTOAPP_DISABLECLOSE_MSG, &CRunnerWindow::OnDisableClose)
    ON_MESSAGE(kSmokeCheckMessage, &CRunnerWindow::OnSmokeCheck)
END_MESSAGE_MAP()

CRunnerWindow::CRunnerWindow(const std::wstring& pluginFolder, bool smoke)
    : m_pluginFolder(pluginFolder), m_smoke(smoke)
{
}

CRunnerWindow::~CRunnerWindow()
{
    PluginLibrary_ObserveHostCalls(nullptr, nullptr);
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

int CRunnerWindow::Scaled(int pixels) const
{
    return ::MulDiv(pixels, m_dpi, 96);
}

BOOL CRunnerWindow::CreateAndLoad()
{
    m_dpi = SystemDpi();
    m_startTick = ::GetTickCount();
    const CString className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    if (!CreateEx(0, className, RunnerText(IDS_RUNNER_TITLE, m_pluginFolder).c_str(),
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, Scaled(kWindowWidth),
                  Scaled(kWindowHeight), nullptr, nullptr))
    {
        // This object is gone (PostNcDestroy); only the error is left to say,
        // so that a smoke run that ends with 1 says why.
        const DWORD error = ::GetLastError();
        TellRunnerUser(RunnerText(IDS_RUNNER_NO_WINDOW, L"error " + std::to_wstring(error)), MB_ICONERROR);
        return FALSE;
    }
    m_windowMade = true;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    Load();
    if (m_smoke)
        PostMessage(kSmokeCheckMessage);
    return TRUE;
}

int CRunnerWindow::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    NONCLIENTMETRICSW metrics = {sizeof(metrics)};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_hFont = ::CreateFontIndirectW(&metrics.lfMessageFont);
    CRect none(0, 0, 0, 0);
    m_pHostView = static_cast<CRunnerHostView*>(AfxCreateViewWindow(
        RUNTIME_CLASS(CRunnerHostView), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, none, this, kHostViewId, nullptr));
    if (!m_pHostView)
        return -1;
    const auto control = [&](const wchar_t* className, const std::wstring& text, DWORD style, UINT id) {
        HWND hControl = ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hWnd,
                                          reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
        ::SendMessageW(hControl, WM_SETFONT, WPARAM(m_hFont), FALSE);
        return hControl;
    };
    m_hStatus = control(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, kStatusId);
    m_hLoadAgain = control(L"BUTTON", RunnerText(IDS_RUNNER_LOAD_AGAIN), WS_DISABLED | BS_PUSHBUTTON, kLoadAgainId);
    m_hLog = control(L"EDIT", L"", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kLogId);
    return 0;
}

void CRunnerWindow::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    const int log = Scaled(kLogHeight);
    const int bar = Scaled(kBarHeight);
    const int margin = Scaled(kMargin);
    const int button = Scaled(kButtonWidth);
    const int hostHeight = cy > log + bar ? cy - log - bar : 0;
    if (m_pHostView)
        m_pHostView->MoveWindow(0, 0, cx, hostHeight, TRUE);
    ::MoveWindow(m_hStatus, margin, hostHeight, cx - button - 3 * margin, bar, TRUE);
    ::MoveWindow(m_hLoadAgain, cx - button - margin, hostHeight + margin / 2, button, bar - margin, TRUE);
    ::MoveWindow(m_hLog, 0, hostHeight + bar, cx, log, TRUE);
}

void CRunnerWindow::Load()
{
    ::EnableWindow(m_hLoadAgain, FALSE);
    m_closeRefused = false;
    // A new manager reads the folder afresh: a rebuilt DLL or an edited
    // plugin.json counts from the next load on.
    m_pHostView->SetPluginManager(nullptr);
    m_pManager.reset(PluginManager::Instance());
    PluginLibrary_HostOnePluginFolder(m_pluginFolder.c_str());
    PluginLibrary_ObserveHostCalls(&CRunnerWindow::OnHostCall, this);
    m_hosted = false;
    if (!m_pManager || m_pManager->Initialize(this) != ErrorLibrary::SUCCESSFUL)
    {
        // The library's sentence names the plug-in and the reason.
        const CString reason = m_pManager ? m_pManager->GetLastPluginFramworkError() : CString();
        Log(reason.IsEmpty() ? RunnerText(IDS_RUNNER_STATUS_NOT_LOADED) : std::wstring(reason));
        SetStatus(RunnerText(IDS_RUNNER_STATUS_NOT_LOADED));
        ::EnableWindow(m_hLoadAgain, TRUE);
        return;
    }
    const CString problems = m_pManager->GetLastPluginFramworkError();
    if (!problems.IsEmpty())
        Log(RunnerText(IDS_RUNNER_LIBRARY_SAYS, std::wstring(problems)));
    const std::list<CString>& order = m_pManager->GetPluginOrder();
    if (order.empty())
    {
        Log(RunnerText(IDS_RUNNER_LEFT_OUT));
        SetStatus(RunnerText(IDS_RUNNER_STATUS_NOT_LOADED));
        ::EnableWindow(m_hLoadAgain, TRUE);
        return;
    }
    m_pluginId = order.front();
    if (const PluginMetadata* pMetadata = m_pManager->GetPluginMetadata(m_pluginId))
        Log(RunnerText(IDS_RUNNER_CAPTION_RECORD, std::wstring(pMetadata->GetCaptionText())));
    m_pHostView->SetPluginManager(m_pManager.get());
    if (m_pManager->LoadPlugin(m_pluginId, m_pHostView) != ErrorLibrary::SUCCESSFUL)
    {
        m_pHostView->SetPluginManager(nullptr);
        Log(std::wstring(m_pManager->GetLastPluginFramworkError()));
        SetStatus(RunnerText(IDS_RUNNER_STATUS_NOT_LOADED));
        ::EnableWindow(m_hLoadAgain, TRUE);
        return;
    }
    m_pHostView->FitPluginWindow();
    const PluginMetadata* pMetadata = m_pManager->GetLoadedPluginMetadata();
    const std::wstring name = pMetadata ? std::wstring(pMetadata->GetName()) : std::wstring(m_pluginId);
    Log(RunnerText(IDS_RUNNER_LOADED, name));
    SetStatus(RunnerText(IDS_RUNNER_STATUS_HOSTED, name));
    m_hosted = true;
    m_pHostView->SetFocus();
}

LRESULT CRunnerWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages of the plug-in's set go to its window, as Tessmoor's main
    // window passes them on: never the frame's own messages, and Close only
    // while the plug-in is not running (a Close then is refused in OnClose).
    // The set is asked afresh for every message.
    const bool closeToRefuse = message == WM_CLOSE && m_pManager && m_pManager->IsAPluginRunning();
    if (m_pManager && !closeToRefuse && !IsFrameOwnMessage(message))
    {
        HWND hPluginWnd = m_pManager->GetForwardTarget(message);
        if (::IsWindow(hPluginWnd))
        {
            Log(RunnerText(IDS_RUNNER_FORWARDED, std::to_wstring(message)));
            return ::SendMessageW(hPluginWnd, message, wParam, lParam);
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CRunnerWindow::OnClose()
{
    // As Tessmoor, the runner refuses to close while the plug-in runs; a
    // second Close ends it anyway, so that a plug-in stuck running cannot
    // keep its author from closing.
    if (m_pManager && m_pManager->IsAPluginRunning() && !m_closeRefused)
    {
        m_closeRefused = true;
        Log(RunnerText(IDS_RUNNER_CLOSE_REFUSED));
        return;
    }
    DestroyWindow();
}

void CRunnerWindow::PostNcDestroy()
{
    // A window that was never made ends the runner from InitInstance; a quit
    // message queued then would close the box that says why at once.
    if (m_windowMade)
        ::PostQuitMessage(0);
    delete this;
}

void CRunnerWindow::OnLoadAgain()
{
    Load();
}

LRESULT CRunnerWindow::OnCaptionRefresh(WPARAM, LPARAM)
{
    // The plug-in's record, also while its creation call still runs.
    const PluginMetadata* pMetadata = m_pManager ? m_pManager->GetPluginMetadata(m_pluginId) : nullptr;
    const CString caption = pMetadata ? pMetadata->GetCaptionText() : CString();
    Log(caption.IsEmpty() ? RunnerText(IDS_RUNNER_NO_CAPTION) : RunnerText(IDS_RUNNER_CAPTION, std::wstring(caption)));
    return 0;
}

// A smoke run's end: hosted means the plug-in's window is still there and
// shown; then the runner closes, and the plug-in's window ends with it.
LRESULT CRunnerWindow::OnSmokeCheck(WPARAM, LPARAM)
{
    const bool hosted = m_hosted && m_pHostView && ::IsWindowVisible(::GetWindow(m_pHostView->m_hWnd, GW_CHILD));
    RunnerSmokeVerdict(hosted);
    DestroyWindow();
    return 0;
}

LRESULT CRunnerWindow::OnPluginEnded(WPARAM, LPARAM)
{
    m_hosted = false;
    Log(RunnerText(IDS_RUNNER_WINDOW_ENDED));
    SetStatus(RunnerText(IDS_RUNNER_STATUS_ENDED));
    m_pHostView->SetPluginManager(nullptr);
    // Freed here, outside any call of the plug-in's code.
    m_pManager.reset();
    ::EnableWindow(m_hLoadAgain, TRUE);
    ::SetFocus(m_hLoadAgain);
    return 0;
}

// As Tessmoor, only a request that the hosted plug-in made counts, once; a
// message posted by anyone else finds nothing to take.
LRESULT CRunnerWindow::OnReboot(WPARAM, LPARAM)
{
    if (m_pManager && m_pManager->TakeRebootRequest())
        Log(RunnerText(IDS_RUNNER_REBOOT));
    return 0;
}

LRESULT CRunnerWindow::OnShutdown(WPARAM, LPARAM)
{
    if (m_pManager && m_pManager->TakeShutdownRequest())
        Log(RunnerText(IDS_RUNNER_SHUTDOWN));
    return 0;
}

LRESULT CRunnerWindow::OnEnableClose(WPARAM, LPARAM)
{
    Log(RunnerText(IDS_RUNNER_ENABLE_CLOSE));
    return 0;
}

LRESULT CRunnerWindow::OnDisableClose(WPARAM, LPARAM)
{
    Log(RunnerText(IDS_RUNNER_DISABLE_CLOSE));
    return 0;
}

void CALLBACK CRunnerWindow::OnHostCall(void* context, const wchar_t* call)
{
    static_cast<CRunnerWindow*>(context)->Log(RunnerText(IDS_RUNNER_HOST_CALL, call));
}

void CRunnerWindow::Log(const std::wstring& line)
{
    if (!::IsWindow(m_hLog))
        return;
    const DWORD elapsed = ::GetTickCount() - m_startTick;
    wchar_t stamp[32];
    swprintf(stamp, 32, L"%5lu.%03lu  ", static_cast<unsigned long>(elapsed / 1000),
             static_cast<unsigned long>(elapsed % 1000));
    const int end = ::GetWindowTextLengthW(m_hLog);
    ::SendMessageW(m_hLog, EM_SETSEL, WPARAM(end), LPARAM(end));
    const std::wstring text = (end > 0 ? L"\r\n" : L"") + std::wstring(stamp) + line;
    ::SendMessageW(m_hLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (m_smoke)
        WriteRunnerOutputLine(line);
}

void CRunnerWindow::SetStatus(const std::wstring& text)
{
    ::SetWindowTextW(m_hStatus, text.c_str());
}
