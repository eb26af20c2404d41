// TessmoorPluginRunner.exe [--language TAG] [--smoke] <plug-in folder>: hosts
// one plug-in outside Tessmoor, with the real PluginLibrary.dll, for the
// plug-in's author; --smoke makes it a check for an OEM's build.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "framework/Framework.h"
#include "pluginlib/PluginLibraryRunner.h"
#include "sdk/runner/RunnerOutput.h"
#include "sdk/runner/RunnerResource.h"
#include "sdk/runner/RunnerText.h"
#include "sdk/runner/RunnerWindow.h"

namespace
{
// The exit codes of a run with --smoke (and of a wrong command line).
constexpr int kExitHosted = 0;
constexpr int kExitNotHosted = 1;
constexpr int kExitUsage = 2;

struct RunnerOptions
{
    std::wstring folder; // full path, no trailing backslash
    std::wstring language;
    bool smoke = false;
    bool help = false;
    bool valid = true;
};

std::wstring FullFolderPath(const wchar_t* argument)
{
    wchar_t full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameW(argument, DWORD(sizeof(full) / sizeof(full[0])), full, nullptr);
    std::wstring folder = length > 0 && length < sizeof(full) / sizeof(full[0]) ? full : L"";
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

RunnerOptions ReadCommandLine()
{
    RunnerOptions options;
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> words(arguments ? arguments + 1 : nullptr, arguments ? arguments + count : nullptr);
    ::LocalFree(arguments);
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::wstring& word = words[i];
        if (word == L"--help" || word == L"-h" || word == L"/?")
            options.help = true;
        else if (word == L"--smoke")
            options.smoke = true;
        else if (word == L"--language" && i + 1 < words.size() && ::LocaleNameToLCID(words[i + 1].c_str(), 0) != 0)
            options.language = words[++i];
        else if (word.size() > 1 && word[0] == L'-')
            options.valid = false; // an unknown option, or --language without a language Windows knows
        else if (options.folder.empty())
            options.folder = FullFolderPath(word.c_str());
        else
            options.valid = false;
    }
    if (options.folder.empty() && !options.help)
        options.valid = false;
    return options;
}

class CRunnerApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        const RunnerOptions options = ReadCommandLine();
        if (!options.language.empty())
        {
            // As Tessmoor puts its language in force: the runner's texts, the
            // library's, the plug-in's manifest texts and the language the
            // plug-in is told, and a mirrored layout for Arabic.
            AfxApplyLanguage(AfxDescribeLanguage(options.language.c_str()));
            PluginLibrary_UseLanguage(options.language.c_str());
        }
        if (options.help || !options.valid)
        {
            m_exitCode = options.help ? kExitHosted : kExitUsage;
            TellRunnerUser(RunnerText(IDS_RUNNER_USAGE), options.help ? MB_ICONINFORMATION : MB_ICONERROR);
            return FALSE;
        }
        m_exitCode = kExitNotHosted;
        const DWORD attributes = ::GetFileAttributesW(options.folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            TellRunnerUser(RunnerText(IDS_RUNNER_NOT_A_FOLDER, options.folder), MB_ICONERROR);
            return FALSE;
        }
        // The window object deletes itself when its window ends, and also
        // when no window could be made for it.
        auto* pWindow = new CRunnerWindow(options.folder, options.smoke);
        m_pMainWnd = pWindow;
        if (!pWindow->CreateAndLoad())
        {
            m_pMainWnd = nullptr;
            return FALSE;
        }
        return TRUE;
    }

    int ExitInstance() override
    {
        CWinApp::ExitInstance();
        return m_exitCode;
    }

    // The smoke run's verdict, set by the window before it closes itself.
    void SetExitCode(bool hosted) { m_exitCode = hosted ? kExitHosted : kExitNotHosted; }

private:
    int m_exitCode = kExitHosted;
};

CRunnerApp theApp;
} // namespace

void RunnerSmokeVerdict(bool hosted)
{
    theApp.SetExitCode(hosted);
}
