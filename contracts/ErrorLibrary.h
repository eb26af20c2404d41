// Result codes of PluginManager::Initialize and PluginManager::LoadPlugin.
#pragma once

class ErrorLibrary
{
public:
    static constexpr int SUCCESSFUL = 0;
    // Failures; the text of the last one is PluginManager::GetLastPluginFramworkError.
    static constexpr int PLUGIN_FOLDER_MISSING = 1;
    static constexpr int UNKNOWN_PLUGIN = 2;
    static constexpr int PLUGIN_ALREADY_LOADED = 3;
    static constexpr int LOAD_FAILED = 4;
    static constexpr int INVALID_ARGUMENT = 5;
};
