// Helpers of the dialog tests: a message pump that goes through the
// framework's PreTranslateMessage as the application's loop does, keys posted
// as the keyboard would, and a plain top-level window to put things in.
#pragma once

#include <string>
#include <vector>

#include "framework/Framework.h"

namespace dialogtest
{
// Dispatches every waiting message; each is first offered to the
// PreTranslateMessage of its window's object and of each parent's.
void PumpThroughFramework();

// Posts a key press (WM_KEYDOWN, WM_KEYUP) to the window, then pumps.
void PressKey(HWND hWndTarget, UINT vk);
// Posts Alt+letter (WM_SYSKEYDOWN, WM_SYSKEYUP), then pumps.
void PressAltKey(HWND hWndTarget, wchar_t letter);

// The focused window's control id, or 0.
int FocusedControlId();

std::wstring TextOf(HWND hWnd);

// Window position relative to the client area of its parent.
CRect RectInParent(HWND hWnd);

// Destroys the window, hidden first: under Wine, destroying a visible
// top-level window waits two seconds for the window manager.
void HideAndDestroy(CWnd& wnd);

// A visible top-level framework window of 640 x 480 pixels.
class HostWindow : public CWnd
{
public:
    HostWindow();
    ~HostWindow() override;
};
} // namespace dialogtest
