/*
 * Frees a plug-in's DLL at once when none of its window calls is running, and otherwise queues it.
 * EnterPluginCall and LeavePluginCall must be paired around each call, because their depth count
 * decides between the two. When the count returns to zero, a posted message leads
 * ReleaseWindowProc to ReleasePending, which frees the queue. The count, queue and window are
 * unlocked globals, so they belong to one thread.
 */
#include "pluginlib/ModuleRelease.h"

#include <vector>

namespace pluginlib
{
namespace
{
struct PendingRelease
{
    HMODULE module;
    std::set<ATOM> windowClasses;
};

const wchar_t kReleaseWindowClass[] = L"TessmoorPluginRelease";
constexpr UINT kReleaseMessage = WM_APP + 1;

int g_pluginCallDepth = 0;
std::vector<PendingRelease> g_pending;
HWND g_releaseWindow = nullptr;

void FreeNow(const PendingRelease& release)
{
    // Classes go first, while the module handle that identifies them is still valid.
    for (ATOM windowClass : release.windowClasses)
        UnregisterClassW(MAKEINTATOM(windowClass), release.module);
    FreeLibrary(release.module);
}

void ReleasePending()
{
    // A nested message loop inside plug-in code may dispatch the message
    // early; the next return from the plug-in posts it again.
    if (g_pluginCallDepth > 0)
        return;
    // Swapping empties g_pending before any DLL code runs on unload, so a nested call cannot free
    // the same entry twice.
    std::vector<PendingRelease> pending;
    pending.swap(g_pending);
    for (const PendingRelease& release : pending)
        FreeNow(release);
}

LRESULT CALLBACK ReleaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReleaseMessage)
    {
        ReleasePending();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HINSTANCE LibraryInstance()
{
    HMODULE module = nullptr;
    // Looking up an address in this code finds the module that contains it, be it EXE or DLL. The
    // reference count is unchanged, so no FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ReleaseWindowProc), &module);
    return module;
}

HWND ReleaseWindow()
{
    if (IsWindow(g_releaseWindow))
        return g_releaseWindow;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ReleaseWindowProc;
    windowClass.hInstance = LibraryInstance();
    windowClass.lpszClassName = kReleaseWindowClass;
    RegisterClassExW(&windowClass); // fails harmlessly when already registered
    g_releaseWindow = CreateWindowExW(0, kReleaseWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      windowClass.hInstance, nullptr);
    return g_releaseWindow;
}
} // namespace

void ReleasePluginModule(HMODULE module, const std::set<ATOM>& windowClasses)
{
    if (g_pluginCallDepth == 0)
    {
        FreeNow({module, windowClasses});
        return;
    }
    // Without the window the DLL stays loaded until the process ends: safe.
    if (ReleaseWindow())
        g_pending.push_back({module, windowClasses});
}

void EnterPluginCall()
{
    ++g_pluginCallDepth;
}

void LeavePluginCall()
{
    // Only the outermost return posts: going from depth 2 to 1 leaves the DLL's code on the stack.
    if (--g_pluginCallDepth == 0 && !g_pending.empty())
        PostMessageW(ReleaseWindow(), kReleaseMessage, 0, 0);
}
} // namespace pluginlib
