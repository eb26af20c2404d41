// What the tests of PluginLibrary.dll share: temporary plug-in folders laid
// out as beside Tessmoor.exe, a main window with a host view that record the
// registered messages they receive, and small readers.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "contracts/ErrorLibrary.h"
#include "contracts/PluginManager.h"
#include "framework/Framework.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSupport.h"

namespace plugintest
{
// The folder that this test program uses as %TEMP% (set on first use, so the
// library's diagnostics log lands there too).
const std::wstring& ProgramTempFolder();
// The library's diagnostics log as text ("" when there is none yet).
std::wstring ReadDiagnosticsLog();
// Full path of a file in bin/fixtures/ (FixturePlugin.dll, FixtureProgram.exe ...).
std::wstring FixturePath(const std::wstring& fileName);
// Full path of the example plug-in's folder of the SDK (built into bin/).
std::wstring ExamplePluginFolder();

std::wstring Utf8ToWide(const std::string& text);

// A new, empty temporary folder (below ProgramTempFolder()) that stands in for the executable's folder:
// the managers initialised while it exists read Root()\plugins. Everything
// below it is removed again by the destructor.
class PluginRoot
{
public:
    explicit PluginRoot(bool withPluginsFolder = true);
    ~PluginRoot();
    PluginRoot(const PluginRoot&) = delete;
    PluginRoot& operator=(const PluginRoot&) = delete;

    const std::wstring& Root() const { return m_folder.Path(); }
    std::wstring Plugins() const { return Root() + L"\\plugins"; }
    std::wstring PluginFolder(const std::wstring& id) const { return Plugins() + L"\\" + id; }

    // Writes bytes to a file below Plugins(), making the folders on the way.
    void WriteFile(const std::wstring& relativePath, const std::string& bytes) const;
    // plugins\<id>\plugin.json.
    void WriteManifest(const std::wstring& id, const std::string& json) const;
    // Copies a file into plugins\<id>\ (under newName when given).
    void Copy(const std::wstring& sourceFile, const std::wstring& id, const std::wstring& newName = L"") const;

    // A DLL plug-in with FixturePlugin.dll: manifest fields (JSON members
    // without braces) beside "library"; mode chooses its behaviour.
    void AddFixturePlugin(const std::wstring& id, const std::string& extraFields = "\"name\": \"Fixture\"",
                          const std::string& mode = "") const;

private:
    testsupport::TempFolder m_folder;
};

// The bytes of a 32 x 32 icon file of one colour.
std::string SolidIconFile(COLORREF colour);
// The colour of the centre pixel of an icon's colour image.
COLORREF IconCentreColour(HICON icon);

// A top-level window (the main window, the same for every test) with a new
// child, the host view, that the library is given. Both count every message
// they receive from the start of the object on.
class HostWindows
{
public:
    HostWindows();
    ~HostWindows();
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    HWND Main() const { return m_main; }
    HWND HostHwnd() const { return m_view.GetSafeHwnd(); }
    CView* View() { return &m_view; }
    int MainReceived(UINT message) const;
    // Runs action when the main window receives message (instead of nothing).
    void OnMainMessage(UINT message, std::function<void()> action);
    int HostReceived(UINT message) const;
    // Direct children of the host view.
    int HostChildCount() const;

private:
    class AttachedView : public CView
    {
    public:
        AttachedView() = default;
    };
    HWND m_main = nullptr;
    AttachedView m_view;
};

using testsupport::PumpUntil;

// Text of a CString as UTF-8, for test output and comparisons.
std::string Narrow(const CString& text);
// True when text holds fragment.
bool Contains(const std::wstring& text, const std::wstring& fragment);

// A plug-in folder, the windows of a program, and a manager (made on demand).
class PluginLibraryTest : public ::testing::Test
{
protected:
    PluginManager& Manager();
    int Initialize() { return Manager().Initialize(windows.View()); }
    int Load(const wchar_t* id) { return Manager().LoadPlugin(id, windows.View()); }
    std::wstring LastError() { return std::wstring(Manager().GetLastPluginFramworkError()); }
    // Deletes the manager, as the shell's document does.
    void DeleteManager() { manager.reset(); }

    PluginRoot root;
    HostWindows windows;
    std::unique_ptr<PluginManager> manager;
};
} // namespace plugintest
