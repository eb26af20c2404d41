// Keeps the system from asking for a disk while a drive without media, or a
// device that is not ready, is queried on this thread.
#pragma once

#include <windows.h>

namespace tessmoor
{
class NoCriticalErrorBoxes
{
public:
    NoCriticalErrorBoxes() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &m_previous); }
    ~NoCriticalErrorBoxes() { SetThreadErrorMode(m_previous, nullptr); }
    NoCriticalErrorBoxes(const NoCriticalErrorBoxes&) = delete;
    NoCriticalErrorBoxes& operator=(const NoCriticalErrorBoxes&) = delete;

private:
    DWORD m_previous = 0;
};
} // namespace tessmoor
