// TessmoorPluginRunner.exe <plug-in folder>: hosts one plug-in outside
// Tessmoor, with the real PluginLibrary.dll, for the plug-in's author.
#include <windows.h>

#include <shellapi.h>

#include "framework/Framework.h"
#include "sdk/runner/RunnerResource.h"
#include "sdk/runner/RunnerText.h"
#include "sdk/runner/RunnerWindow.h"

namespace
{
// The full path of the one argument, without a trailing backslash; empty
// when there is not exactly one argument.
std::wstring PluginFolderArgument()
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring folder;
    if (arguments && count == 2)
    {
        wchar_t full[MAX_PATH * 4];
        const DWORD length = ::GetFullPathNameW(arguments[1], DWORD(sizeof(full) / sizeof(full[0])), full, nullptr);
        if (length > 0 && length < sizeof(full) / sizeof(full[0]))
            folder = full;
        while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
            folder.pop_back();
    }
    ::LocalFree(arguments);
    return folder;
}

class CRunnerApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        const std::wstring folder = PluginFolderArgument();
        if (folder.empty())
        {
            ::MessageBoxW(nullptr, RunnerText(IDS_RUNNER_USAGE).c_str(), RunnerText(IDS_RUNNER_TITLE, L"").c_str(),
                          MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            ::MessageBoxW(nullptr, RunnerText(IDS_RUNNER_NOT_A_FOLDER, folder).c_str(),
                          RunnerText(IDS_RUNNER_TITLE, folder).c_str(), MB_OK | MB_ICONERROR);
            return FALSE;
        }
        auto* pWindow = new CRunnerWindow(folder);
        m_pMainWnd = pWindow;
        if (!pWindow->CreateAndLoad())
        {
            m_pMainWnd = nullptr;
            delete pWindow;
            return FALSE;
        }
        return TRUE;
    }
};
} // namespace

CRunnerApp theApp;
