// For PluginLibrary's own test programs only. The product reads its plug-ins
// from the folder of the running executable and nothing else; a test program
// lives in the build folder and lays out its plug-in folders in temporary
// places, so it names the folder that stands in for the executable's here.
// Nothing outside the process (command line, environment, current directory,
// registry) can reach this.
#pragma once

#include "contracts/PluginLibraryApi.h"

extern "C"
{
    // folder replaces the executable's folder for the managers initialised from
    // now on: their plug-ins are read from folder\plugins. Null or "" goes back
    // to the executable's folder.
    PLUGINLIB_API void PluginLibrary_SetPluginRootForTesting(const wchar_t* folder);
}
