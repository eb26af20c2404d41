/*
 * Feeds keyboard input to windows the way a running application would receive it, and gives the
 * tests a host window. The key helpers post a down and an up message carrying the lParam bits of a
 * real key, then drain the queue through the framework's pre-translation, so the effects are
 * visible when they return. The host creates its window in the constructor and destroys it through
 * the same hide-then-destroy helper that tests use for their dialogs.
 */
#include "DialogTestSupport.h"

namespace dialogtest
{
void PumpThroughFramework()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (CWnd::WalkPreTranslateTree(nullptr, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void PressKey(HWND hWndTarget, UINT vk)
{
    // lParam holds a repeat count of 1 with the scan code from bit 16 up. The key-up adds bits 30
    // and 31: was down, now released.
    const UINT scanCode = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    ::PostMessageW(hWndTarget, WM_KEYDOWN, vk, LPARAM(1 | (scanCode << 16)));
    ::PostMessageW(hWndTarget, WM_KEYUP, vk, LPARAM(1 | (scanCode << 16) | (3u << 30)));
    PumpThroughFramework();
}

void PressAltKey(HWND hWndTarget, wchar_t letter)
{
    // The pump's TranslateMessage makes the WM_SYSCHAR, as for real keys.
    const UINT vk = UINT(towupper(letter));
    // Bit 29 says that Alt is held.
    const LPARAM lParam = LPARAM(1 | (::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (1u << 29));
    ::PostMessageW(hWndTarget, WM_SYSKEYDOWN, vk, lParam);
    ::PostMessageW(hWndTarget, WM_SYSKEYUP, vk, LPARAM(lParam | (3u << 30)));
    PumpThroughFramework();
}

int FocusedControlId()
{
    HWND hWndFocus = ::GetFocus();
    return hWndFocus != nullptr ? ::GetDlgCtrlID(hWndFocus) : 0;
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    return text;
}

CRect RectInParent(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

HostWindow::HostWindow()
{
    CreateEx(0, nullptr, L"Dialog test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 640, 480,
             nullptr, nullptr);
    ::SetForegroundWindow(m_hWnd);
}

HostWindow::~HostWindow()
{
    HideAndDestroy(*this);
}

void HideAndDestroy(CWnd& wnd)
{
    // A window that is already gone is accepted, so cleanup may follow a test that destroyed it.
    if (wnd.m_hWnd == nullptr)
        return;
    wnd.ShowWindow(SW_HIDE);
    wnd.DestroyWindow();
}
} // namespace dialogtest
