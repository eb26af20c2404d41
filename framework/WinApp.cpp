#include "framework/WinApp.h"

#include <cstdlib>
#include <cwchar>

#include "framework/FrameworkIds.h"
#include "framework/ProcessState.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace
{
void FreeString(LPCTSTR& psz)
{
    free(const_cast<LPTSTR>(psz));
    psz = nullptr;
}

const UINT WM_SYSTIMER = 0x0118; // caret blinking: not a reason to do idle work
} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName != nullptr ? _wcsdup(lpszAppName) : nullptr),
      m_pszExeName(nullptr),
      m_pszRegistryKey(nullptr),
      m_pszProfileName(nullptr),
      m_pMainWnd(nullptr),
      m_hInstance(nullptr),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_msgCur(),
      m_nMaxMRU(0),
      m_ptLastMouseMove()
{
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    // One application object at a time: a second one does not displace the first.
    if (state.pApp == nullptr)
        state.pApp = this;
}

CWinApp::~CWinApp()
{
    DeleteDocTemplates();
    FreeString(m_pszAppName);
    FreeString(m_pszExeName);
    FreeString(m_pszRegistryKey);
    FreeString(m_pszProfileName);
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    if (state.pApp == this)
        state.pApp = nullptr;
}

void CWinApp::SetCurrentHandles()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(m_hInstance, path, MAX_PATH);
    LPCWSTR fileName = wcsrchr(path, L'\\') != nullptr ? wcsrchr(path, L'\\') + 1 : path;
    CString exeName(fileName);
    int nDot = exeName.ReverseFind(L'.');
    if (nDot >= 0)
        exeName = exeName.Left(nDot);
    if (m_pszExeName == nullptr)
        m_pszExeName = _wcsdup(exeName);
    if (m_pszAppName == nullptr)
    {
        CString name;
        if (!name.LoadString(AFX_IDS_APP_TITLE) || name.IsEmpty())
            name = exeName;
        m_pszAppName = _wcsdup(name);
    }
    if (m_pszProfileName == nullptr)
        m_pszProfileName = _wcsdup(exeName + L".INI");
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // Without a main window nothing could ever end the loop.
    if (m_pMainWnd == nullptr)
        AfxPostQuitMessage(0);

    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;)
    {
        while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return int(m_msgCur.wParam);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        AfxDeleteTempObjects();
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == nullptr)
        return FALSE;
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr, pMsg))
        return TRUE;
    // A window outside the main window's tree (a modeless box) still gets
    // the main window's accelerators.
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr)
    {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        if (pMsg->pt.x == m_ptLastMouseMove.x && pMsg->pt.y == m_ptLastMouseMove.y)
            return FALSE;
        m_ptLastMouseMove = pMsg->pt;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER;
}

BOOL CWinApp::PumpMessage()
{
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur))
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

CWnd* CWinApp::GetMainWnd()
{
    return m_pMainWnd;
}

// ---- Global functions ---------------------------------------------------------

CWinApp* AfxGetApp()
{
    return AfxGetProcessState().pApp;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    HINSTANCE hInstance = AfxGetProcessState().hInstance;
    return hInstance != nullptr ? hInstance : GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE hInstance = AfxGetProcessState().hInstanceResource;
    return hInstance != nullptr ? hInstance : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetProcessState().hInstanceResource = hInstResource;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    // Without an icon of its own, a box gets the one that fits its buttons.
    if ((nType & MB_ICONMASK) == 0)
    {
        switch (nType & MB_TYPEMASK)
        {
        case MB_OK:
        case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    CWinApp* pApp = AfxGetApp();
    LPCTSTR lpszCaption = pApp != nullptr ? pApp->m_pszAppName : nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner();
    return ::MessageBoxW(pOwner != nullptr ? pOwner->m_hWnd : nullptr, lpszText, lpszCaption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    HINSTANCE hInstance = AfxGetInstanceHandle();
    CString name;
    name.Format(L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInstance), nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto& classes = AfxGetProcessState().registeredClasses;
    auto found = classes.find(name.str());
    if (found != classes.end())
        return found->first.c_str();

    WNDCLASSW wndClass = {};
    // A class registered before under this name: its procedure decides.
    if (GetClassInfoW(hInstance, name, &wndClass))
        return classes.emplace(name.str(), wndClass.lpfnWndProc == &AfxWndProc).first->first.c_str();
    wndClass.style = nClassStyle;
    // Windows of the class reach their object from the first message on
    // without a creation hook (CWnd::CreateEx); a window made without an
    // object gets DefWindowProc.
    wndClass.lpfnWndProc = &AfxWndProc;
    wndClass.hInstance = hInstance;
    wndClass.hCursor = hCursor;
    wndClass.hbrBackground = hbrBackground;
    wndClass.hIcon = hIcon;
    wndClass.lpszClassName = name;
    if (RegisterClassW(&wndClass) == 0)
        return nullptr;
    return classes.emplace(name.str(), true).first->first.c_str();
}

bool AfxIsFrameworkWndClass(LPCWSTR lpszClassName)
{
    if (IS_INTRESOURCE(lpszClassName))
        return false;
    const auto& classes = AfxGetProcessState().registeredClasses;
    const auto found = classes.find(lpszClassName);
    return found != classes.end() && found->second;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    state.hInstance = hInstance;
    CWinApp* pApp = state.pApp;
    if (pApp != nullptr)
    {
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
    }
    return TRUE;
}

void AfxWinTerm()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr)
        pApp->m_pMainWnd->DestroyWindow();
    AfxDeleteTempObjects();
    // The main window's end posts WM_QUIT; it must not end the next loop.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
    {
        if (pApp->InitInstance())
        {
            nReturnCode = pApp->Run();
        }
        else
        {
            if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr)
                pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
        }
    }
    AfxWinTerm();
    return nReturnCode;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

BOOL AfxPumpMessage()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
        return pApp->PumpMessage();
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    return TRUE;
}
