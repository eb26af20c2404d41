#include "bench/PluginFolders.h"

#include <windows.h>

#include <cstdio>

#include "bench/Measurement.h"

namespace bench
{
const wchar_t kBenchPluginId[] = L"bench";
const wchar_t kWizardPluginId[] = L"bench-wizard";
const wchar_t kRequiredPluginId[] = L"bench-required";
const wchar_t kGeneratedIconFile[] = L"tool.ico";

namespace
{
std::string GeneratedManifest(int number, bool withIcon)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%04d", number);
    const std::string tool = std::string("Generated Tool ") + digits;
    std::string json = "{\n";
    json += "  \"name\": \"" + tool + "\",\n";
    json += "  \"shortName\": \"Tool " + std::string(digits) + "\",\n";
    json += "  \"description\": \"A generated plug-in for the benchmarks.\\nIt starts Notepad.\",\n";
    json += "  \"caption\": \"" + tool + " is ready\",\n";
    if (withIcon)
        json += "  \"icon\": \"" + Utf8(kGeneratedIconFile) + "\",\n";
    json += "  \"program\": \"notepad.exe\",\n";
    json += "  \"messages\": [\"WM_DEVICECHANGE\"]\n";
    json += "}\n";
    return json;
}

std::string BenchManifest()
{
    std::string messages;
    for (UINT i = 0; i < kForwardedMessageCount; ++i)
        messages += (i ? ", " : "") + std::to_string(kFirstForwardedMessage + i);
    return "{\n"
           "  \"name\": \"Benchmark Tool\",\n"
           "  \"shortName\": \"Benchmark\",\n"
           "  \"description\": \"The plug-in that the benchmarks load.\\nIt is the SDK's example.\",\n"
           "  \"caption\": \"The benchmark tool is hosted\",\n"
           "  \"library\": \"ExamplePlugin.dll\",\n"
           "  \"messages\": [" +
           messages +
           "]\n"
           "}\n";
}

const char kWizardManifest[] =
    "{\n"
    "  \"name\": \"Benchmark Wizard Tool\",\n"
    "  \"shortName\": \"Wizard Benchmark\",\n"
    "  \"description\": \"A plug-in with prerequisites.\\nStart shows the prerequisites wizard.\",\n"
    "  \"caption\": \"Benchmark tool with prerequisites\",\n"
    "  \"program\": \"notepad.exe\",\n"
    "  \"recommended\": [\"bench\"],\n"
    "  \"required\": [\"bench-required\"]\n"
    "}\n";

const char kRequiredManifest[] = "{\n"
                                 "  \"name\": \"Benchmark Required Tool\",\n"
                                 "  \"description\": \"What the wizard plug-in requires.\",\n"
                                 "  \"program\": \"notepad.exe\"\n"
                                 "}\n";
} // namespace

std::wstring GeneratedPluginId(int number)
{
    wchar_t id[32];
    std::swprintf(id, 32, L"gen-%04d", number);
    return id;
}

bool AddGeneratedPlugins(e2e::ShellFolder& folder, int count, const std::wstring& iconFile)
{
    const bool withIcon = !iconFile.empty() && FileExists(iconFile);
    for (int number = 1; number <= count; ++number)
    {
        const std::wstring relative = L"plugins\\" + GeneratedPluginId(number);
        if (!folder.WriteFile(relative + L"\\plugin.json", GeneratedManifest(number, withIcon)))
            return false;
        if (withIcon && !folder.Copy(iconFile, relative, kGeneratedIconFile))
            return false;
    }
    return true;
}

bool AddBenchPlugins(e2e::ShellFolder& folder, const std::wstring& pluginDll)
{
    const std::wstring plugins = L"plugins\\";
    return folder.WriteFile(plugins + kBenchPluginId + L"\\plugin.json", BenchManifest()) &&
           folder.Copy(pluginDll, plugins + kBenchPluginId) &&
           folder.WriteFile(plugins + kWizardPluginId + L"\\plugin.json", kWizardManifest) &&
           folder.WriteFile(plugins + kRequiredPluginId + L"\\plugin.json", kRequiredManifest);
}

std::wstring FindBundledIcon(const std::wstring& distFolder)
{
    WIN32_FIND_DATAW found;
    const std::wstring plugins = distFolder + L"\\plugins";
    HANDLE search = FindFirstFileW((plugins + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring icon;
    do
    {
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..")
            continue;
        const std::wstring candidate = plugins + L"\\" + name + L"\\" + name + L".ico";
        if (FileExists(candidate))
            icon = candidate;
    } while (icon.empty() && FindNextFileW(search, &found));
    FindClose(search);
    return icon;
}
} // namespace bench
