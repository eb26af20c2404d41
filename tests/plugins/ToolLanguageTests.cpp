// The bundled tools in the shell's languages: every text of every tool exists
// in each shipped language, and a tool's window shows the language the host
// names, or English for a host older than the language tag.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/TestSupport.h"

using plugintest::ChildWithText;
using plugintest::DrawnTextWidth;
using plugintest::PluginTestHost;

namespace
{
// English has to stay first: the test below counts the texts on the pass for the first entry.
const wchar_t* const kShippedTags[] = {L"en", L"de", L"fr", L"es", L"it", L"pt-BR", L"ru", L"ja", L"zh-CN", L"ar"};

// Every DLL in build\plugins\<tool>\, so that a new tool is covered without
// being listed here.
std::vector<std::wstring> ToolLibraries()
{
    // The plugins folder lies beside the folder of the test program.
    std::wstring plugins = testsupport::ModuleFolder() + L"\\..\\plugins\\";
    std::vector<std::wstring> libraries;
    WIN32_FIND_DATAW folder = {};
    HANDLE folders = FindFirstFileW((plugins + L"*").c_str(), &folder);
    if (folders == INVALID_HANDLE_VALUE)
        return libraries;
    do
    {
        // Skips plain files, and with the check for a leading dot also "." and "..".
        if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.')
            continue;
        std::wstring directory = plugins + folder.cFileName + L"\\";
        WIN32_FIND_DATAW library = {};
        HANDLE found = FindFirstFileW((directory + L"*.dll").c_str(), &library);
        if (found == INVALID_HANDLE_VALUE)
            continue;
        do
            libraries.push_back(directory + library.cFileName);
        while (FindNextFileW(found, &library));
        FindClose(found);
    } while (FindNextFileW(folders, &folder));
    FindClose(folders);
    return libraries;
}

// String tables are stored in numbered blocks, whose number comes in the pointer itself. A block
// with a real name has no such number and is passed over.
BOOL CALLBACK CollectBlock(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(param)->push_back(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// The sixteen strings of string-table block `block` in one language; empty
// strings where the block lacks them or the language lacks the block.
std::vector<std::wstring> BlockStrings(HMODULE module, UINT block, LANGID language)
{
    std::vector<std::wstring> strings(16);
    HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const WCHAR* entry = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    // Sixteen empty strings are returned here, so the caller can compare languages index by index
    // without asking whether the block exists.
    if (!entry)
        return strings;
    for (std::wstring& text : strings)
    {
        // Each entry is a length followed by that many characters, with no terminating null.
        // "Close" is stored as 5 and five characters, so the next entry starts 6 further on; an
        // empty string is a single 0.
        text.assign(entry + 1, *entry);
        entry += 1 + *entry;
    }
    return strings;
}

// "%1", "%2", ... in a text: each language must put in the same values.
std::multiset<wchar_t> Markers(const std::wstring& text)
{
    // A multiset ignores the order but not the number: "%1 of %2" matches "%2: %1", since word
    // order differs between languages, but not "%1 of %1".
    std::multiset<wchar_t> markers;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9')
            markers.insert(text[++i]);
    return markers;
}
} // namespace

// Reads the string tables straight from the DLLs, without opening a window, and compares each
// language with English string by string.
TEST(ToolLanguages, EveryTextOfEveryToolIsInEveryLanguage)
{
    std::vector<std::wstring> libraries = ToolLibraries();
    // Without this check an empty or missing plugins folder would let the test pass with nothing
    // looked at.
    ASSERT_GE(libraries.size(), 4u) << "the bundled tools' DLLs are not in the build's plugins folder";
    for (const std::wstring& path : libraries)
    {
        SCOPED_TRACE(testing::Message() << path.c_str());
        // Loaded as data only, so none of the tool's code runs and just its resources can be read.
        HMODULE module =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module);
        std::vector<UINT> blocks;
        EnumResourceNamesW(module, RT_STRING, CollectBlock, reinterpret_cast<LONG_PTR>(&blocks));
        EXPECT_FALSE(blocks.empty()) << "no string table";
        size_t texts = 0;
        for (UINT block : blocks)
        {
            std::vector<std::wstring> english = BlockStrings(module, block, tessmoor::LanguageIdForTag(L"en"));
            for (const wchar_t* tag : kShippedTags)
            {
                std::vector<std::wstring> translated = BlockStrings(module, block, tessmoor::LanguageIdForTag(tag));
                for (size_t i = 0; i < 16; ++i)
                {
                    // Windows puts sixteen strings in a block and numbers the blocks from 1: index
                    // 3 of block 7 is string 6 * 16 + 3 = 99.
                    const UINT id = (block - 1) * 16 + static_cast<UINT>(i);
                    // An empty English entry means that the id is not in use, so no other language
                    // may have a text for it.
                    if (english[i].empty())
                    {
                        EXPECT_TRUE(translated[i].empty()) << "string " << id << " in " << tag << " but not in English";
                        continue;
                    }
                    // Counts each text once, on the English pass. Comparing the pointers is
                    // enough, because tag is taken from this same array.
                    texts += tag == kShippedTags[0] ? 1 : 0;
                    EXPECT_FALSE(translated[i].empty()) << "string " << id << " has no " << tag << " text";
                    EXPECT_EQ(Markers(english[i]), Markers(translated[i]))
                        << "string " << id << " in " << tag << " puts in other values than in English";
                }
            }
        }
        // Guards against a DLL whose blocks are there but hold no English text, for which the
        // comparisons above would prove nothing.
        EXPECT_GT(texts, 0u);
        FreeLibrary(module);
    }
}

namespace
{
// One tool, the language tag the host is given, and texts its window must then show. With an older
// host or an unknown tag the texts are English although the tag is not.
struct WindowCase
{
    const wchar_t* folder;
    const wchar_t* library;
    const wchar_t* tag;
    std::vector<std::wstring> texts; // each the text of one of the window's controls
};

// Opens the tool with the given tag and looks for each text among its controls. The tag and the
// size of the structure must be set before CreatePluginWindow, which hands the structure to the
// DLL.
void ExpectControlTexts(const WindowCase& c, bool olderHost)
{
    SCOPED_TRACE(testing::Message() << c.folder << " " << c.tag << (olderHost ? " (older host)" : ""));
    PluginTestHost host(c.folder, c.library);
    host.SetLanguage(c.tag);
    // The tag stays in the structure and only cbSize says that it is not there. A tool that read
    // the tag without looking at cbSize would show the wrong language and fail.
    if (olderHost)
        host.ActAsOlderHost();
    HWND window = host.CreatePluginWindow();
    ASSERT_NE(nullptr, window);
    // The match is exact, so the texts are written with the & of their mnemonics.
    for (const std::wstring& text : c.texts)
        EXPECT_NE(nullptr, ChildWithText(window, text)) << "no control reads " << testing::PrintToString(text);
}
} // namespace

TEST(ToolLanguages, EachToolShowsTheHostsLanguage)
{
    const WindowCase cases[] = {
        {L"restart-shutdown", L"RestartShutdown.dll", L"de", {L"&Neu starten", L"&Herunterfahren", L"S&chließen"}},
        {L"restart-shutdown", L"RestartShutdown.dll", L"ar", {L"إعادة ال&تشغيل", L"إي&قاف التشغيل", L"إ&غلاق"}},
        {L"bitlocker-unlock", L"BitLockerUnlock.dll", L"de", {L"&Wiederherstellungskennwort:", L"&Entsperren"}},
        {L"bitlocker-unlock",
         L"BitLockerUnlock.dll",
         L"ja",
         {L"回復パスワード(&R):", L"ロック解除(&U)", L"閉じる(&C)"}},
        {L"check-disk", L"CheckDisk.dll", L"de-CH", {L"&Volume:", L"&Prüfen", L"&Beenden", L"S&chließen"}},
        {L"check-disk", L"CheckDisk.dll", L"ar", {L"وحدة ال&تخزين:", L"&فحص", L"إي&قاف", L"إ&غلاق"}},
        {L"system-info",
         L"SystemInformation.dll",
         L"de",
         {L"&Aktualisieren", L"&Kopieren", L"&Speichern...", L"S&chließen"}},
        {L"system-info", L"SystemInformation.dll", L"ar", {L"&تحديث", L"&نسخ", L"&حفظ...", L"وحدات التخزين:"}},
        {L"backup-files",
         L"BackupFiles.dll",
         L"de",
         {L"Zu sichernder &Ordner:", L"Sichern &nach:", L"&Durchsuchen...", L"Sicherung &starten", L"&Abbrechen"}},
        {L"backup-files",
         L"BackupFiles.dll",
         L"ar",
         {L"ال&مجلد المراد نسخه:", L"ال&نسخ إلى:", L"&استعراض...", L"&بدء النسخ", L"إ&لغاء الأمر"}},
    };
    for (const WindowCase& c : cases)
        ExpectControlTexts(c, false);
}

TEST(ToolLanguages, AHostWithoutTheLanguageTagGetsEnglish)
{
    const WindowCase cases[] = {
        {L"restart-shutdown", L"RestartShutdown.dll", L"de", {L"&Restart", L"&Shut Down", L"&Close"}},
        {L"check-disk", L"CheckDisk.dll", L"ar", {L"&Volume:", L"&Check", L"S&top", L"C&lose"}},
        {L"system-info", L"SystemInformation.dll", L"de", {L"&Refresh", L"&Copy", L"&Save...", L"Volumes:"}},
        {L"backup-files", L"BackupFiles.dll", L"ar", {L"&Folder to back up:", L"B&rowse...", L"&Start Backup"}},
    };
    for (const WindowCase& c : cases)
        ExpectControlTexts(c, true);
}

TEST(ToolLanguages, ATagNoToolShipsGetsEnglish)
{
    ExpectControlTexts({L"restart-shutdown", L"RestartShutdown.dll", L"nl-NL", {L"&Restart", L"&Close"}}, false);
}

namespace
{
int ColumnCount(HWND list)
{
    // The columns are counted through the list's header control, which has one item for each.
    return Header_GetItemCount(ListView_GetHeader(list));
}
} // namespace

// The texts of German and Russian are up to twice as long as the English,
// and others are wider in other ways: buttons, field labels and list columns
// grow with them instead of cutting them off, in every language.
TEST(ToolLanguages, LongerTextsFitTheirControls)
{
    for (const wchar_t* tag : kShippedTags)
    {
        for (const plugintest::Tool& tool : plugintest::BundledDllTools())
        {
            SCOPED_TRACE(testing::Message() << tool.folder << " " << tag);
            PluginTestHost host(tool.folder, tool.library);
            host.SetLanguage(tag);
            HWND window = host.CreatePluginWindow();
            ASSERT_NE(nullptr, window);
            for (HWND control : plugintest::ChildrenOfClass(window, L"Button"))
            {
                std::wstring text = tessmoor::WithoutMnemonic(testsupport::WindowText(control));
                RECT rect = {};
                GetClientRect(control, &rect);
                EXPECT_LT(DrawnTextWidth(control, text), rect.right) << testing::PrintToString(text);
            }
            for (HWND control : plugintest::ChildrenOfClass(window, L"Static"))
            {
                std::wstring text = testsupport::WindowText(control);
                // Field labels, which carry a mnemonic, are one line beside their field.
                if (text.find(L'&') == std::wstring::npos)
                    continue;
                RECT rect = {};
                GetClientRect(control, &rect);
                EXPECT_LE(DrawnTextWidth(control, tessmoor::WithoutMnemonic(text)), rect.right)
                    << testing::PrintToString(text);
            }
            for (HWND list : plugintest::ChildrenOfClass(window, WC_LISTVIEWW))
            {
                for (int column = 0; column < ColumnCount(list); ++column)
                {
                    wchar_t title[128] = {};
                    LVCOLUMNW header = {};
                    header.mask = LVCF_TEXT;
                    header.pszText = title;
                    header.cchTextMax = 128;
                    ListView_GetColumn(list, column, &header);
                    EXPECT_LT(ListView_GetStringWidth(list, title), ListView_GetColumnWidth(list, column))
                        << testing::PrintToString(std::wstring(title));
                }
                // The first column holds the labels of the facts.
                for (int row = 0; row < ListView_GetItemCount(list); ++row)
                {
                    wchar_t label[128] = {};
                    ListView_GetItemText(list, row, 0, label, 128);
                    EXPECT_LT(ListView_GetStringWidth(list, label), ListView_GetColumnWidth(list, 0))
                        << testing::PrintToString(std::wstring(label));
                }
            }
        }
    }
}

namespace
{
bool HasExStyle(HWND window, DWORD style)
{
    return (GetWindowLongW(window, GWL_EXSTYLE) & style) != 0;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The window's own edits, in creation order (not those inside its combo boxes).
std::vector<HWND> OwnEdits(HWND window)
{
    std::vector<HWND> edits;
    for (HWND child : Children(window))
    {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (_wcsicmp(className, L"Edit") == 0)
            edits.push_back(child);
    }
    return edits;
}

// The tools' read-only boxes: those that hold the tool's own sentences read
// in the tool's direction, those that show a console program's output read
// left to right as the program writes.
const struct TextBox
{
    const wchar_t* folder;
    const wchar_t* library;
    size_t edit; // among the window's edits, in creation order
    bool toolSentences;
} kTextBoxes[] = {
    {L"backup-files", L"BackupFiles.dll", 1, true}, {L"boot-repair", L"BootRepair.dll", 0, true},
    {L"load-driver", L"LoadDriver.dll", 1, false},  {L"network", L"Network.dll", 0, false},
    {L"check-disk", L"CheckDisk.dll", 0, false},
};

// True for a box of kTextBoxes that holds the tool's own sentences.
bool HoldsToolSentences(const wchar_t* folder, HWND window, HWND control)
{
    for (const TextBox& box : kTextBoxes)
    {
        if (!box.toolSentences || lstrcmpW(box.folder, folder) != 0)
            continue;
        const std::vector<HWND> edits = OwnEdits(window);
        if (box.edit < edits.size() && edits[box.edit] == control)
            return true;
    }
    return false;
}
} // namespace

// Under Arabic every tool's window is mirrored (the host view does not pass
// its layout on): its controls follow, sentences (labels, buttons, the boxes
// of the tool's own results) read from the right, and other edits keep paths
// and command lines left to right. Under English nothing is.
TEST(ToolLanguages, EveryToolIsMirroredUnderArabicOnly)
{
    for (const wchar_t* tag : {L"ar", L"en", L"de"})
    {
        const bool rightToLeft = lstrcmpW(tag, L"ar") == 0;
        for (const plugintest::Tool& tool : plugintest::BundledDllTools())
        {
            SCOPED_TRACE(testing::Message() << tool.folder << " " << tag);
            PluginTestHost host(tool.folder, tool.library);
            host.SetLanguage(tag);
            HWND window = host.CreatePluginWindow();
            ASSERT_NE(nullptr, window);
            EXPECT_EQ(rightToLeft, HasExStyle(window, WS_EX_LAYOUTRTL)) << "the tool's window";
            EXPECT_FALSE(HasExStyle(host.HostView(), WS_EX_LAYOUTRTL)) << "the host's view is the shell's";
            for (HWND control : Children(window))
            {
                wchar_t className[64] = {};
                GetClassNameW(control, className, 64);
                SCOPED_TRACE(testing::Message()
                             << className << " " << testing::PrintToString(testsupport::WindowText(control)));
                EXPECT_EQ(rightToLeft, HasExStyle(control, WS_EX_LAYOUTRTL));
                const bool sentence = _wcsicmp(className, L"Static") == 0 || _wcsicmp(className, L"Button") == 0 ||
                                      HoldsToolSentences(tool.folder, window, control);
                EXPECT_EQ(rightToLeft && sentence, HasExStyle(control, WS_EX_RTLREADING));
            }
        }
    }
}

// The boxes with the tool's own sentences (Back Up Files' result, Boot
// Repair's report) read from the right under Arabic, so a sentence that starts
// with a Latin word or a value is in order; console output boxes stay left to
// right in every language.
TEST(ToolLanguages, ResultBoxesReadInTheToolsDirectionAndConsoleOutputLeftToRight)
{
    for (const wchar_t* tag : {L"ar", L"en"})
    {
        for (const TextBox& box : kTextBoxes)
        {
            SCOPED_TRACE(testing::Message() << box.folder << " " << tag);
            PluginTestHost host(box.folder, box.library);
            host.SetLanguage(tag);
            HWND window = host.CreatePluginWindow();
            ASSERT_NE(nullptr, window);
            const std::vector<HWND> edits = OwnEdits(window);
            ASSERT_LT(box.edit, edits.size());
            HWND control = edits[box.edit];
            EXPECT_NE(0, GetWindowLongW(control, GWL_STYLE) & ES_READONLY) << "a read-only box";
            const bool arabic = lstrcmpW(tag, L"ar") == 0;
            EXPECT_EQ(arabic && box.toolSentences, HasExStyle(control, WS_EX_RTLREADING));
        }
    }
}

// What the eye sees: in Arabic Restart is right of Shut Down, a list's first
// column starts at its right edge, and a drive letter keeps its order.
TEST(ToolLanguages, MirroredWindowsReadFromTheRight)
{
    const struct
    {
        const wchar_t* tag;
        const wchar_t* restart;
        const wchar_t* shutDown;
    } cases[] = {{L"en", L"&Restart", L"&Shut Down"}, {L"ar", L"إعادة ال&تشغيل", L"إي&قاف التشغيل"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tag);
        PluginTestHost host(L"restart-shutdown", L"RestartShutdown.dll");
        host.SetLanguage(c.tag);
        HWND window = host.CreatePluginWindow();
        ASSERT_NE(nullptr, window);
        HWND restart = ChildWithText(window, c.restart);
        HWND shutDown = ChildWithText(window, c.shutDown);
        ASSERT_TRUE(restart && shutDown);
        RECT first = {}, second = {};
        GetWindowRect(restart, &first);
        GetWindowRect(shutDown, &second);
        const bool arabic = lstrcmpW(c.tag, L"ar") == 0;
        EXPECT_EQ(arabic, first.left > second.left) << "Restart comes first in reading order";
    }
    for (const wchar_t* tag : {L"en", L"ar"})
    {
        SCOPED_TRACE(testing::Message() << tag);
        PluginTestHost host(L"system-info", L"SystemInformation.dll");
        host.SetLanguage(tag);
        HWND window = host.CreatePluginWindow();
        ASSERT_NE(nullptr, window);
        std::vector<HWND> lists = plugintest::ChildrenOfClass(window, WC_LISTVIEWW);
        ASSERT_FALSE(lists.empty());
        HWND header = ListView_GetHeader(lists[0]);
        RECT column = {}, list = {};
        ASSERT_TRUE(Header_GetItemRect(header, 0, &column));
        MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&column), 2);
        GetWindowRect(lists[0], &list);
        const int fromLeft = std::min(column.left, column.right) - list.left;
        const int fromRight = list.right - std::max(column.left, column.right);
        if (lstrcmpW(tag, L"ar") == 0)
            EXPECT_LT(fromRight, fromLeft) << "the first column is at the right";
        else
            EXPECT_LT(fromLeft, fromRight) << "the first column is at the left";
        // A drive letter reads "C:", not ":C", in the mirrored list.
        ASSERT_GE(lists.size(), 2u);
        ASSERT_GE(ListView_GetItemCount(lists[1]), 1);
        const std::wstring letter = plugintest::ListText(lists[1], 0, 0);
        if (lstrcmpW(tag, L"ar") == 0)
            EXPECT_EQ(L"\u200EC:\u200E", letter);
        else
            EXPECT_EQ(L"C:", letter);
    }
}

// Alt and a letter presses one control: no two controls of a tool's window
// share an access key, in any language.
TEST(ToolLanguages, NoTwoControlsOfAToolShareAnAccessKey)
{
    for (const wchar_t* tag : kShippedTags)
    {
        for (const plugintest::Tool& tool : plugintest::BundledDllTools())
        {
            SCOPED_TRACE(testing::Message() << tool.folder << " " << tag);
            PluginTestHost host(tool.folder, tool.library);
            host.SetLanguage(tag);
            HWND window = host.CreatePluginWindow();
            ASSERT_NE(nullptr, window);
            const std::vector<std::wstring> texts = testsupport::AccessKeyTexts(window);
            EXPECT_GE(texts.size(), 1u);
            EXPECT_EQ(std::vector<std::string>(), testsupport::SharedAccessKeys(texts));
        }
    }
}
