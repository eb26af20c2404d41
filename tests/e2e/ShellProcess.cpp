#include "tests/e2e/ShellProcess.h"

#include <shlobj.h>

namespace e2e
{
namespace
{
struct WindowSearch
{
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->processId && IsWindowVisible(hwnd))
        search->found.push_back(hwnd);
    return TRUE;
}

struct ControlSearch
{
    int id;
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (!IsWindowVisible(hwnd))
        return TRUE;
    bool match = search->text ? TextOf(hwnd) == *search->text : GetDlgCtrlID(hwnd) == search->id;
    if (match) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

bool CopyFolderTree(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring source = from + L"\\" + name;
        std::wstring target = to + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyFolderTree(source, target) && ok;
        else
            ok = CopyFileW(source.c_str(), target.c_str(), FALSE) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

void RemoveFolderTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolderTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}
} // namespace

ShellProcess::~ShellProcess()
{
    Kill();
}

bool ShellProcess::Start(const std::wstring& folder, const std::wstring& arguments)
{
    Kill();
    std::wstring exe = folder + L"\\Tessmoor.exe";
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    m_mainWindow = nullptr;
    return CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &m_process) != FALSE;
}

std::vector<HWND> ShellProcess::TopLevelWindows() const
{
    WindowSearch search{m_process.dwProcessId, {}};
    if (m_process.hProcess)
        EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShellProcess::WaitForMainWindow(DWORD timeoutMs)
{
    WaitUntil([this] {
        for (HWND hwnd : TopLevelWindows()) {
            if (GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) {
                wchar_t className[64] = {};
                GetClassNameW(hwnd, className, 64);
                if (lstrcmpW(className, L"#32770") != 0) {
                    m_mainWindow = hwnd;
                    return true;
                }
            }
        }
        return !IsRunning();
    }, timeoutMs);
    return m_mainWindow;
}

bool ShellProcess::IsRunning() const
{
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool ShellProcess::WaitForExit(DWORD timeoutMs, DWORD* exitCode)
{
    if (!m_process.hProcess)
        return true;
    bool ended = WaitUntil([this] { return !IsRunning(); }, timeoutMs);
    if (ended && exitCode)
        GetExitCodeProcess(m_process.hProcess, exitCode);
    return ended;
}

void ShellProcess::Close(DWORD timeoutMs)
{
    if (m_mainWindow && IsWindow(m_mainWindow))
        PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
    WaitForExit(timeoutMs);
    Kill();
}

void ShellProcess::Kill()
{
    if (m_process.hProcess) {
        if (IsRunning()) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, 5000);
        }
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
    m_process = {};
    m_mainWindow = nullptr;
}

HWND FindControl(HWND parent, int id)
{
    ControlSearch search{id, nullptr, nullptr};
    EnumChildWindows(parent, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindControlByText(HWND parent, const std::wstring& text)
{
    ControlSearch search{0, &text, nullptr};
    EnumChildWindows(parent, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

std::wstring TextOf(HWND hwnd)
{
    wchar_t buffer[1024] = {};
    // WM_GETTEXT works across processes; GetWindowText does not for controls.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return buffer;
}

void Click(HWND button)
{
    PostMessageW(button, BM_CLICK, 0, 0);
}

bool SaveWindowPicture(HWND hwnd, const std::wstring& bmpPath)
{
    RECT rect;
    if (!GetWindowRect(hwnd, &rect))
        return false;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        SelectObject(memory, previous);
        GdiFlush();
        DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
        DWORD imageSize = stride * static_cast<DWORD>(height);
        BITMAPFILEHEADER header = {};
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        header.bfSize = header.bfOffBits + imageSize;
        HANDLE file = CreateFileW(bmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ok = WriteFile(file, &header, sizeof(header), &written, nullptr) &&
                 WriteFile(file, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr) &&
                 WriteFile(file, bits, imageSize, &written, nullptr);
            CloseHandle(file);
        }
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

ShellFolder::ShellFolder(const std::wstring& distFolder)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    wchar_t name[64] = {};
    wsprintfW(name, L"TessmoorE2E-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    m_path = std::wstring(temp) + name;
    CreateDirectoryW(m_path.c_str(), nullptr);
    static const wchar_t* const kModules[] = {
        L"Tessmoor.exe",       L"TessmoorFramework.dll", L"PluginLibrary.dll", L"ZarnGUILibrary.dll",
        L"OSSystem.dll",       L"libstdc++-6.dll",       L"libgcc_s_seh-1.dll", L"libwinpthread-1.dll"};
    for (const wchar_t* module : kModules)
        CopyFileW((distFolder + L"\\" + module).c_str(), (m_path + L"\\" + module).c_str(), FALSE);
    CreateDirectoryW(PluginsPath().c_str(), nullptr);
}

ShellFolder::~ShellFolder()
{
    RemoveFolderTree(m_path);
}

bool ShellFolder::WriteFile(const std::wstring& relativePath, const std::string& utf8)
{
    std::wstring path = m_path + L"\\" + relativePath;
    size_t slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos)
        SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == utf8.size();
}

bool ShellFolder::CopyInto(const std::wstring& sourceFile, const std::wstring& relativeFolder)
{
    std::wstring folder = m_path + L"\\" + relativeFolder;
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    size_t slash = sourceFile.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? sourceFile : sourceFile.substr(slash + 1);
    return CopyFileW(sourceFile.c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
}

bool ShellFolder::CopyTree(const std::wstring& sourceFolder, const std::wstring& relativeFolder)
{
    return CopyFolderTree(sourceFolder, m_path + L"\\" + relativeFolder);
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? folder : folder.substr(0, slash);
}
} // namespace e2e
