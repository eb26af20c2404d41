// Import/export decoration of PluginLibrary.dll. The library itself (and the
// tests' stand-in, which takes its place) builds with PLUGINLIB_BUILD defined.
#pragma once

#if defined(PLUGINLIB_BUILD)
#define PLUGINLIB_API __declspec(dllexport)
#else
#define PLUGINLIB_API __declspec(dllimport)
#endif
