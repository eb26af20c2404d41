// The framework: include this one header.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "framework/Export.h"
#include "framework/FrameworkIds.h"
#include "framework/Object.h"
#include "framework/String.h"
#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "framework/Dpi.h"
#include "framework/WinApp.h"

#if __has_include("framework/Document.h")
#include "framework/Document.h"
#endif
#if __has_include("framework/View.h")
#include "framework/View.h"
#endif
#if __has_include("framework/FrameWnd.h")
#include "framework/FrameWnd.h"
#endif
#if __has_include("framework/DocTemplate.h")
#include "framework/DocTemplate.h"
#endif
#if __has_include("framework/CommandLineInfo.h")
#include "framework/CommandLineInfo.h"
#endif
#if __has_include("framework/SplitterWnd.h")
#include "framework/SplitterWnd.h"
#endif
#if __has_include("framework/Dialog.h")
#include "framework/Dialog.h"
#endif
#if __has_include("framework/Controls.h")
#include "framework/Controls.h"
#endif
#if __has_include("framework/FormView.h")
#include "framework/FormView.h"
#endif
#if __has_include("framework/PropertySheet.h")
#include "framework/PropertySheet.h"
#endif
