#include "tests/plugins/PluginTestHost.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "BundledTools.h"
#include "tests/support/TestSupport.h"

namespace plugintest
{
std::vector<Tool> BundledDllTools()
{
    std::vector<Tool> tools;
    for (const bundled::Tool& tool : bundled::kTools)
    {
        if (tool.library)
            tools.push_back({tool.id, tool.library});
    }
    return tools;
}

namespace
{
const wchar_t kMainClass[] = L"TessmoorPluginTestMain";
PluginTestHost* g_current = nullptr;

void RegisterMainClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kMainClass;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);
    registered = true;
}
} // namespace

PluginTestHost::PluginTestHost(const std::wstring& folder, const std::wstring& library)
{
    std::wstring plugins = testsupport::ModuleFolder() + L"\\..\\plugins\\";
    m_directory = plugins + folder;
    m_module = LoadLibraryExW((m_directory + L"\\" + library).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    CreateWindows();
}

PluginTestHost::PluginTestHost()
{
    m_directory = testsupport::ModuleFolder();
    CreateWindows();
}

void PluginTestHost::CreateWindows()
{
    RegisterMainClass();
    // A pop-up: without a window manager, Wine takes seconds to destroy a
    // shown overlapped window.
    m_main = CreateWindowExW(0, kMainClass, L"Plug-in test", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 820, 640, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(m_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MainProc));
    RECT client = {};
    GetClientRect(m_main, &client);
    m_view = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                             client.bottom, m_main, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(m_main, SW_SHOWNOACTIVATE);
    g_current = this;
    m_host.cbSize = sizeof(m_host);
    m_host.apiVersion = TESSMOOR_API_VERSION;
    m_host.context = this;
    m_host.pluginDirectory = m_directory.c_str();
    m_host.SetRunning = SetRunning;
    m_host.SetCaptionText = SetCaptionText;
    m_host.SetForwardedMessages = SetForwardedMessages;
    m_host.RequestReboot = RequestReboot;
    m_host.RequestShutdown = RequestShutdown;
    m_host.language = L"en";
}

PluginTestHost::~PluginTestHost()
{
    DestroyWindow(m_main);
    testsupport::PumpMessages();
    g_current = nullptr;
    if (m_module)
        FreeLibrary(m_module);
}

HWND PluginTestHost::CreatePluginWindow()
{
    auto create = reinterpret_cast<TessmoorCreatePluginWindowProc>(
        reinterpret_cast<void*>(GetProcAddress(m_module, TESSMOOR_CREATE_PLUGIN_WINDOW_EXPORT)));
    if (!create)
        return nullptr;
    HWND window = create(m_view, &m_host);
    testsupport::PumpMessages();
    return window;
}

void WINAPI PluginTestHost::SetRunning(void* context, BOOL running)
{
    auto* self = static_cast<PluginTestHost*>(context);
    self->m_calls.push_back(running ? "running 1" : "running 0");
    if (self->onSetRunning)
        self->onSetRunning(running != FALSE);
}

void WINAPI PluginTestHost::SetCaptionText(void* context, LPCWSTR)
{
    static_cast<PluginTestHost*>(context)->m_calls.push_back("caption");
}

void WINAPI PluginTestHost::SetForwardedMessages(void* context, const UINT*, UINT)
{
    static_cast<PluginTestHost*>(context)->m_calls.push_back("messages");
}

void WINAPI PluginTestHost::RequestReboot(void* context)
{
    static_cast<PluginTestHost*>(context)->m_calls.push_back("reboot");
}

void WINAPI PluginTestHost::RequestShutdown(void* context)
{
    static_cast<PluginTestHost*>(context)->m_calls.push_back("shutdown");
}

LRESULT CALLBACK PluginTestHost::MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT disableClose = RegisterWindowMessageW(TESSMOOR_MSG_DISABLE_CLOSE);
    static const UINT enableClose = RegisterWindowMessageW(TESSMOOR_MSG_ENABLE_CLOSE);
    if (g_current && message == disableClose)
        g_current->m_calls.push_back("disable close");
    else if (g_current && message == enableClose)
        g_current->m_calls.push_back("enable close");
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace
{
struct ClassSearch
{
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfClass(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (lstrcmpiW(name, search->className) == 0)
        search->found.push_back(child);
    return TRUE;
}

struct TextSearch
{
    const std::wstring* text;
    HWND found = nullptr;
};

BOOL CALLBACK FindText(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<TextSearch*>(param);
    if (testsupport::WindowText(child) == *search->text)
    {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}
} // namespace

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className)
{
    ClassSearch search{className, {}};
    EnumChildWindows(parent, CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ChildWithText(HWND parent, const std::wstring& text)
{
    TextSearch search{&text};
    EnumChildWindows(parent, FindText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ListText(HWND list, int row, int column)
{
    wchar_t text[512] = {};
    ListView_GetItemText(list, row, column, text, 512);
    return text;
}

int DrawnTextWidth(HWND control, const std::wstring& text)
{
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT bounds = {};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return bounds.right - bounds.left;
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<clipboard busy>";
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data)
    {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void ClearClipboard()
{
    if (OpenClipboard(nullptr))
    {
        EmptyClipboard();
        CloseClipboard();
    }
}

void PressSpaceOnTheFocus()
{
    HWND focus = GetFocus();
    ASSERT_NE(nullptr, focus);
    const LPARAM scan = LPARAM(MapVirtualKeyW(VK_SPACE, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 1 | scan);
    PostMessageW(focus, WM_KEYUP, VK_SPACE, 1 | scan | (1u << 30) | (1u << 31));
    testsupport::PumpMessages();
}
} // namespace plugintest
