// Import/export decoration of ZarnGUILibrary.dll, the widget library. The
// library itself builds with ZARNGUI_BUILD defined.
#pragma once

#if defined(ZARNGUI_BUILD)
#define ZARNGUI_API __declspec(dllexport)
#else
#define ZARNGUI_API __declspec(dllimport)
#endif
