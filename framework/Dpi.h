// Dots per inch: the DPI a window is laid out at, and pixel figures given at
// 96 dpi scaled to it. Windows 10 (1607 on) tells each window's DPI; older
// systems (Windows 7 and its Windows PE) only the screen's, which is then the
// DPI of every window.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/Export.h"

// Declared by the headers only for Windows 10; the message itself is older.
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

// The DPI at which every pixel figure of the program is given.
constexpr UINT AFX_DEFAULT_DPI = 96;

// The system's DPI: GetDpiForSystem where the system has it, else the
// screen's LOGPIXELSX.
FRAMEWORK_API UINT AfxGetSystemDpi();

// The DPI of the screen the window is on, as the system tells it: the DPI the
// dialog manager makes a dialog template's font at. GetDpiForWindow where the
// system has it, else the system's DPI.
FRAMEWORK_API UINT AfxGetMonitorDpi(HWND hWnd);

// The DPI the window is laid out at: the one its top-level window recorded
// (AfxSetWindowDpi: the screen's DPI, or less where the window had to shrink
// to fit the screen), else the screen's.
FRAMEWORK_API UINT AfxGetWindowDpi(HWND hWnd);

// Records the DPI a top-level window lays itself out at, so that every window
// inside it lays itself out at that DPI. 0 removes the record; a window
// removes it before it is destroyed.
FRAMEWORK_API void AfxSetWindowDpi(HWND hTopLevel, UINT nDpi);

// Sends WM_DPICHANGED_AFTERPARENT to every descendant of hWnd, parents before
// their children, so that each lays itself out at the DPI that
// AfxGetWindowDpi now gives; the subtree of hSkip (a window that learns of
// the change by WM_DPICHANGED itself) is left out. Windows sends the same
// message to the windows of a per-monitor aware program when the DPI
// changes; its receivers act only when the DPI differs from their own.
FRAMEWORK_API void AfxSendDpiChangedToChildren(HWND hWnd, HWND hSkip = nullptr);

// A figure of pixels at 96 dpi at nDpi, rounded to the nearest pixel.
FRAMEWORK_API int AfxScaleByDpi(int nPixels, UINT nDpi);

// The pixel height (negative: of the characters, not the cell) of a font of
// nPoints points at nDpi.
FRAMEWORK_API int AfxFontHeightForDpi(int nPoints, UINT nDpi);

// Lays a window's controls out again at another DPI, as Windows does with a
// dialog's controls: every descendant's place and size relative to its
// parent, and its font, scale by the ratio of the two DPIs. The scaled fonts
// belong to this object; those of the previous rescale are deleted once no
// control uses them any more, the last ones with the object.
class FRAMEWORK_API CDpiRescaler
{
public:
    CDpiRescaler() = default;
    ~CDpiRescaler();
    CDpiRescaler(const CDpiRescaler&) = delete;
    CDpiRescaler& operator=(const CDpiRescaler&) = delete;

    // Scales the descendants of hWnd (not hWnd itself) from nFromDpi to nToDpi.
    // With bKeepEarlierFonts the fonts of earlier rescales stay: for a window
    // made since then beside windows that still use them.
    void Rescale(HWND hWnd, UINT nFromDpi, UINT nToDpi, bool bKeepEarlierFonts = false);

private:
    std::vector<HFONT> m_fonts;
};
