#include "tests/support/TestSupport.h"

#include <algorithm>

namespace testsupport
{
namespace
{
HHOOK g_hook = nullptr;
std::vector<MessageBoxCatcher::Box>* g_boxes = nullptr;
// The boxes read so far and not yet destroyed: a box that loses and regains
// the activation before it closes (a loaded machine) is read once.
std::vector<HWND> g_openBoxes;
int g_answer = 0;
UINT g_answerKey = 0;

// Appends the text of each static control to the string behind param, one per line. Statics
// without text add nothing, so no blank lines appear.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM param)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (lstrcmpiW(className, L"Static") == 0)
    {
        std::wstring text = WindowText(child);
        if (!text.empty())
        {
            auto* collected = reinterpret_cast<std::wstring*>(param);
            if (!collected->empty())
                collected->append(L"\n");
            collected->append(text);
        }
    }
    return TRUE;
}

// A dialog box that is about to be shown is read and closed. WM_INITDIALOG has
// already run when the box activates, so its texts are in place.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND)
    {
        const HWND hwnd = reinterpret_cast<HWND>(wParam);
        g_openBoxes.erase(std::remove(g_openBoxes.begin(), g_openBoxes.end(), hwnd), g_openBoxes.end());
    }
    if (code == HCBT_ACTIVATE && g_boxes)
    {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        wchar_t className[32] = {};
        GetClassNameW(hwnd, className, 32);
        const bool alreadyRead = std::find(g_openBoxes.begin(), g_openBoxes.end(), hwnd) != g_openBoxes.end();
        if (lstrcmpW(className, L"#32770") == 0 && !alreadyRead)
        {
            g_openBoxes.push_back(hwnd);
            MessageBoxCatcher::Box box;
            box.caption = WindowText(hwnd);
            GetWindowRect(hwnd, &box.rect);
            EnumChildWindows(hwnd, CollectStaticText, reinterpret_cast<LPARAM>(&box.text));
            g_boxes->push_back(box);
            if (g_answerKey != 0)
            {
                // Taken by the box's own loop once its focus is set: the key
                // goes through IsDialogMessage, as a typed key does.
                const LPARAM scan = LPARAM(MapVirtualKeyW(g_answerKey, MAPVK_VK_TO_VSC)) << 16;
                PostMessageW(hwnd, WM_KEYDOWN, g_answerKey, 1 | scan);
                PostMessageW(hwnd, WM_KEYUP, g_answerKey, 1 | scan | (1u << 30) | (1u << 31));
            }
            else if (g_answer != 0)
            {
                PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED), 0);
            }
            else
            {
                PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}
} // namespace

void PumpMessages(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. With 0 milliseconds the loop ends after emptying the queue once.
        if (GetTickCount() - start >= milliseconds)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        PumpMessages();
        // Tested after pumping and before the time check, so it is tried at least once even with a
        // timeout of 0.
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        // Wakes after 10 ms even without a message, so that a condition changed by another thread
        // or process is noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

MessageBoxCatcher::MessageBoxCatcher(int answer)
{
    g_answer = answer;
    g_answerKey = 0;
    g_boxes = new std::vector<Box>();
    g_openBoxes.clear();
    g_hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
}

MessageBoxCatcher::MessageBoxCatcher(AnswerKey key) : MessageBoxCatcher(0)
{
    g_answerKey = key.virtualKey;
}

MessageBoxCatcher::~MessageBoxCatcher()
{
    // The hook goes first, so that CbtHook cannot run with a list that is already deleted.
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    delete g_boxes;
    g_boxes = nullptr;
}

const std::vector<MessageBoxCatcher::Box>& MessageBoxCatcher::Boxes() const
{
    // The reference is valid only while the catcher lives, as the destructor deletes the list.
    return *g_boxes;
}

std::vector<std::wstring> MessageBoxCatcher::Texts() const
{
    std::vector<std::wstring> texts;
    for (const Box& box : *g_boxes)
        texts.push_back(box.text);
    return texts;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted: one wide "é" gives 2 bytes.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

std::wstring WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(hwnd, &text[0], length + 1);
    // The reported length can be larger than the text, so the string is cut to what was copied,
    // which also drops the terminator.
    text.resize(static_cast<size_t>(copied));
    return text;
}

namespace
{
BOOL CALLBACK CountChild(HWND, LPARAM param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId())
    {
        ++*reinterpret_cast<int*>(param);
        // EnumChildWindows visits children of children too, so CountChild need not recurse. A
        // window with three controls adds 4.
        EnumChildWindows(hwnd, CountChild, param);
    }
    return TRUE;
}
} // namespace

int CountProcessWindows()
{
    int count = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

void RemoveFolderTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                RemoveFolderTree(path);
            }
            else
            {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, because an open search keeps it in use.
        // RemoveDirectoryW takes only an empty folder, hence the contents go first.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring ReadUtf16File(const std::wstring& path)
{
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    // Whole UTF-16 units only: a file of 7 bytes gives 3. A byte order mark, if there is one,
    // stays as the first character.
    std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    if (!text.empty())
        ReadFile(file, &text[0], DWORD(text.size() * sizeof(wchar_t)), &read, nullptr);
    CloseHandle(file);
    text.resize(read / sizeof(wchar_t));
    return text;
}

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? folder : folder.substr(0, slash);
}
std::string IconFileBytes(const std::vector<std::pair<int, COLORREF>>& images)
{
    std::string data;
    auto put = [&data](const void* bytes, size_t count) { data.append(static_cast<const char*>(bytes), count); };
    const WORD header[3] = {0, 1, WORD(images.size())};
    put(header, sizeof(header));
    DWORD offset = DWORD(6 + 16 * images.size());
    std::vector<std::vector<BYTE>> bitmaps;
    for (const auto& [size, colour] : images)
    {
        std::vector<BYTE> image;
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = size;
        info.biHeight = size * 2;
        info.biPlanes = 1;
        info.biBitCount = 32;
        image.insert(image.end(), reinterpret_cast<BYTE*>(&info), reinterpret_cast<BYTE*>(&info) + sizeof(info));
        for (int i = 0; i < size * size; ++i)
        {
            const BYTE pixel[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0xFF};
            image.insert(image.end(), pixel, pixel + 4);
        }
        image.insert(image.end(), size_t(((size + 31) / 32) * 4 * size), BYTE(0)); // AND mask: opaque
        const BYTE entry[8] = {BYTE(size), BYTE(size), 0, 0, 1, 0, 32, 0};
        put(entry, sizeof(entry));
        const DWORD length = DWORD(image.size());
        put(&length, 4);
        put(&offset, 4);
        offset += length;
        bitmaps.push_back(std::move(image));
    }
    for (const auto& image : bitmaps)
        put(image.data(), image.size());
    return data;
}

void WriteIconFile(const std::wstring& path, const std::vector<std::pair<int, COLORREF>>& images)
{
    const std::string data = IconFileBytes(images);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, data.data(), DWORD(data.size()), &written, nullptr);
    ::CloseHandle(file);
}
} // namespace testsupport
