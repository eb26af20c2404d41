// What a screen reader calls the tools' controls that show no text of their
// own: the name read through the accessibility interface of each control, as
// a screen reader reads it, in the host's language.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "plugins/common/ComScope.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/support/TestSupport.h"

using plugintest::PluginTestHost;

namespace
{
// The accessible name of the control's client object, or why there is none.
std::wstring AccessibleName(HWND control)
{
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&accessible));
    if (FAILED(found))
        return L"<no accessible object: " + std::to_wstring(static_cast<unsigned long>(found)) + L">";
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT read = accessible->get_accName(self, &name);
    accessible->Release();
    std::wstring text = read == S_OK && name != nullptr ? std::wstring(name, SysStringLen(name)) : L"<no name>";
    SysFreeString(name);
    return text;
}

// The window's index-th own control of this class (in creation order).
HWND NthOfClass(HWND window, const wchar_t* className, int index)
{
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) == 0 && index-- == 0)
            return child;
    }
    return nullptr;
}
} // namespace

// Each control is named after what it is, not after the text that happens
// to come before it, in English and in German.
TEST(ScreenReaderNames, ControlsWithoutTextOfTheirOwnAreNamedAfterWhatTheyAre)
{
    tessmoor::ComScope com;
    const struct
    {
        const wchar_t* folder;
        const wchar_t* library;
        const wchar_t* className;
        int index; // among the window's controls of that class
        const wchar_t* english;
        const wchar_t* german;
    } cases[] = {
        {L"load-driver", L"LoadDriver.dll", WC_LISTVIEWW, 0, L"Drivers (the checked ones are loaded):",
         L"Treiber (die mit Häkchen werden geladen):"},
        {L"load-driver", L"LoadDriver.dll", L"Edit", 1, L"Output of the driver program",
         L"Ausgabe des Treiberprogramms"},
        {L"network", L"Network.dll", L"Edit", 0, L"Output of wpeutil", L"Ausgabe von wpeutil"},
        {L"check-disk", L"CheckDisk.dll", L"Edit", 0, L"Output of chkdsk", L"Ausgabe von chkdsk"},
        {L"boot-repair", L"BootRepair.dll", L"Edit", 0, L"Repair report", L"Reparaturbericht"},
        {L"backup-files", L"BackupFiles.dll", PROGRESS_CLASSW, 0, L"Backup progress", L"Fortschritt der Sicherung"},
        {L"backup-files", L"BackupFiles.dll", L"Edit", 1, L"Backup result", L"Ergebnis der Sicherung"},
        {L"bitlocker-unlock", L"BitLockerUnlock.dll", L"Edit", 0, L"Recovery password:",
         L"Wiederherstellungskennwort:"},
        {L"bitlocker-unlock", L"BitLockerUnlock.dll", L"Edit", 1, L"Password:", L"Kennwort:"},
        {L"bitlocker-unlock", L"BitLockerUnlock.dll", L"Edit", 2, L"Startup key file (.BEK):",
         L"Systemstartschlüssel (.BEK):"},
    };
    for (const auto& c : cases)
    {
        for (const wchar_t* tag : {L"en", L"de"})
        {
            SCOPED_TRACE(testsupport::Utf8(std::wstring(c.folder) + L" " + c.className + L" " +
                                           std::to_wstring(c.index) + L" " + tag));
            PluginTestHost host(c.folder, c.library);
            host.SetLanguage(tag);
            HWND window = host.CreatePluginWindow();
            ASSERT_NE(nullptr, window);
            HWND control = NthOfClass(window, c.className, c.index);
            ASSERT_NE(nullptr, control);
            EXPECT_EQ(lstrcmpW(tag, L"en") == 0 ? c.english : c.german, AccessibleName(control));
        }
    }
}
