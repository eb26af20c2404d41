// What the process holds at one moment: its windows (by enumeration), the
// GDI objects that the framework's wrappers hold, its working set, and the
// figures that Windows keeps but Wine answers with 0 (reported, not relied on).
#pragma once

#include <windows.h>

#include <string>

namespace reliability
{
struct ResourceSample
{
    int windows = 0;
    long gdiObjectsAlive = 0;   // obtained by the framework's wrappers and not given back
    long gdiObjectsCreated = 0; // ever obtained by them
    SIZE_T workingSet = 0;
    SIZE_T privateUsage = 0; // 0 under Wine
    DWORD guiGdiObjects = 0; // GetGuiResources; 0 under Wine
    DWORD guiUserObjects = 0;
    DWORD handles = 0;
};

ResourceSample TakeResourceSample();
std::string Describe(const ResourceSample& sample);
} // namespace reliability
