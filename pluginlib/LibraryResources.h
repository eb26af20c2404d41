// Resource ids of PluginLibrary.dll. Included by its resource script and code.
#pragma once

#define IDS_PROGRAM_RUNNING 1 // "%s is running. Close it to return to the list."
