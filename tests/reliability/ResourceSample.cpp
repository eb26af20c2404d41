/*
 * Reads the process's counters one after another into a sample and formats a sample as one line of
 * text. The readings are not one atomic snapshot, so the process should be at rest when samples
 * are to be compared. If the memory query fails, both memory figures stay 0.
 */
#include "tests/reliability/ResourceSample.h"

#include <psapi.h>

#include <cstdio>

#include "framework/Gdi.h"
#include "tests/support/TestSupport.h"

namespace reliability
{
ResourceSample TakeResourceSample()
{
    ResourceSample sample;
    sample.windows = testsupport::CountProcessWindows();
    const AFX_GDI_OBJECT_COUNTS counts = AfxGetGdiObjectCounts();
    sample.gdiObjectsAlive = counts.alive;
    sample.gdiObjectsCreated = counts.created;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    // The size tells the call that it got the extended structure, the one that has PrivateUsage.
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory)))
    {
        sample.workingSet = memory.WorkingSetSize;
        sample.privateUsage = memory.PrivateUsage;
    }
    sample.guiGdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    sample.guiUserObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    GetProcessHandleCount(GetCurrentProcess(), &sample.handles);
    return sample;
}

std::string Describe(const ResourceSample& sample)
{
    char text[256];
    // Dividing by 1048576.0 keeps the fraction: 1572864 bytes print as 1.5 MB. Text past 255
    // characters would be cut.
    std::snprintf(text, sizeof(text),
                  "windows %d, framework GDI objects alive %ld (created %ld), working set %.1f MB, "
                  "private %.1f MB, GetGuiResources GDI %lu USER %lu, handles %lu",
                  sample.windows, sample.gdiObjectsAlive, sample.gdiObjectsCreated, sample.workingSet / 1048576.0,
                  sample.privateUsage / 1048576.0, static_cast<unsigned long>(sample.guiGdiObjects),
                  static_cast<unsigned long>(sample.guiUserObjects), static_cast<unsigned long>(sample.handles));
    return text;
}
} // namespace reliability
