#include "tests/pluginlib/PluginTestKit.h"

#include <gtest/gtest.h>

#include <vector>

#include "pluginlib/PluginLibraryTesting.h"
#include "tests/fixtures/FixtureCommands.h"
#include "tests/support/TestSupport.h"

namespace plugintest
{
namespace
{
std::map<HWND, std::map<UINT, int>> g_received;
std::map<HWND, std::map<UINT, std::function<void()>>> g_actions;

LRESULT CALLBACK RecordingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_received[hwnd][message];
    if (message == WM_NCDESTROY)
        g_received.erase(hwnd);
    const auto actions = g_actions.find(hwnd);
    if (actions != g_actions.end() && actions->second.count(message))
    {
        const std::function<void()> action = actions->second[message];
        action();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* RecordingClass()
{
    static const wchar_t name[] = L"PluginTestRecordingWindow";
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = name;
        return RegisterClassExW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return name;
}

int Received(HWND hwnd, UINT message)
{
    const auto window = g_received.find(hwnd);
    if (window == g_received.end())
        return 0;
    const auto count = window->second.find(message);
    return count == window->second.end() ? 0 : count->second;
}

// "root", once this program's own %TEMP%, where the root folders go, is set.
std::wstring RootFolderPrefix()
{
    ProgramTempFolder();
    return L"root";
}

// Removes this program's temporary folder (with the diagnostics log) once
// every test has run.
class TempFolderCleanup : public ::testing::Environment
{
public:
    void TearDown() override { testsupport::RemoveFolderTree(ProgramTempFolder()); }
};
const auto* const g_cleanup = ::testing::AddGlobalTestEnvironment(new TempFolderCleanup);
} // namespace

std::wstring Utf8ToWide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], int(wide.size()));
    return wide;
}

const std::wstring& ProgramTempFolder()
{
    static const std::wstring folder = [] {
        wchar_t base[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, base);
        std::wstring path = std::wstring(base) + L"TessmoorPluginTests-" + std::to_wstring(GetCurrentProcessId());
        testsupport::RemoveFolderTree(path);
        testsupport::MakeFolders(path);
        SetEnvironmentVariableW(L"TMP", path.c_str());
        SetEnvironmentVariableW(L"TEMP", path.c_str());
        return path;
    }();
    return folder;
}

std::wstring ReadDiagnosticsLog()
{
    HANDLE file = CreateFileW((ProgramTempFolder() + L"\\Tessmoor-plugins.log").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return Utf8ToWide(bytes);
}

std::wstring FixturePath(const std::wstring& fileName)
{
    return testsupport::ModuleFolder() + L"\\fixtures\\" + fileName;
}

std::wstring ExamplePluginFolder()
{
    return testsupport::ModuleFolder() + L"\\sdk-example\\example";
}

PluginRoot::PluginRoot(bool withPluginsFolder) : m_folder(RootFolderPrefix())
{
    if (withPluginsFolder)
        testsupport::MakeFolders(Plugins());
    PluginLibrary_SetPluginRootForTesting(Root().c_str());
}

PluginRoot::~PluginRoot()
{
    PluginLibrary_SetPluginRootForTesting(nullptr);
}

void PluginRoot::WriteFile(const std::wstring& relativePath, const std::string& bytes) const
{
    ASSERT_TRUE(m_folder.WriteFile(L"plugins\\" + relativePath, bytes)) << m_folder.LastFailure();
}

void PluginRoot::WriteManifest(const std::wstring& id, const std::string& json) const
{
    WriteFile(id + L"\\plugin.json", json);
}

void PluginRoot::Copy(const std::wstring& sourceFile, const std::wstring& id, const std::wstring& newName) const
{
    ASSERT_TRUE(m_folder.Copy(sourceFile, L"plugins\\" + id, newName)) << m_folder.LastFailure();
}

void PluginRoot::AddFixturePlugin(const std::wstring& id, const std::string& extraFields, const std::string& mode) const
{
    Copy(FixturePath(L"FixturePlugin.dll"), id);
    WriteManifest(id, "{" + extraFields + ", \"library\": \"FixturePlugin.dll\"}");
    if (!mode.empty())
        WriteFile(id + L"\\" + fixture::kModeFile, mode);
}

std::string SolidIconFile(COLORREF colour)
{
    return testsupport::IconFileBytes({{32, colour}});
}

COLORREF IconCentreColour(HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return CLR_INVALID;
    COLORREF colour = CLR_INVALID;
    if (info.hbmColor)
    {
        BITMAP bitmap = {};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, info.hbmColor);
        colour = GetPixel(memory, bitmap.bmWidth / 2, bitmap.bmHeight / 2);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return colour;
}

HostWindows::HostWindows()
{
    // One main window serves every test of the program: under Wine the end of
    // a shown top-level window waits up to two seconds for the X server.
    static const HWND main =
        CreateWindowExW(0, RecordingClass(), L"Plug-in test main window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                        480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    m_main = main;
    g_received.erase(m_main);
    g_actions.erase(m_main);
    HWND host = CreateWindowExW(0, RecordingClass(), L"host view", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600,
                                400, m_main, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_TRUE(m_main && host);
    EXPECT_TRUE(m_view.Attach(host));
}

HostWindows::~HostWindows()
{
    DestroyWindow(m_view.Detach());
    testsupport::PumpMessages();
}

int HostWindows::MainReceived(UINT message) const
{
    return Received(m_main, message);
}

void HostWindows::OnMainMessage(UINT message, std::function<void()> action)
{
    g_actions[m_main][message] = std::move(action);
}

int HostWindows::HostReceived(UINT message) const
{
    return Received(HostHwnd(), message);
}

int HostWindows::HostChildCount() const
{
    int count = 0;
    for (HWND child = GetWindow(HostHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

std::string Narrow(const CString& text)
{
    return testsupport::Utf8(std::wstring(text));
}

bool Contains(const std::wstring& text, const std::wstring& fragment)
{
    return text.find(fragment) != std::wstring::npos;
}

PluginManager& PluginLibraryTest::Manager()
{
    if (!manager)
        manager.reset(PluginManager::Instance());
    EXPECT_NE(manager, nullptr);
    return *manager;
}
} // namespace plugintest
