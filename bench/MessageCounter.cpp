/*
 * Keeps no running tally: each Counts call walks the recorder's entries so far and sorts them into
 * totals, which Describe turns into text without touching the recorder.
 */
#include "bench/MessageCounter.h"

namespace bench
{
MessageCounter::MessageCounter()
{
    m_recorder.WatchAll([](HWND) { return std::wstring(L"window"); });
}

MessageCounts MessageCounter::Counts() const
{
    MessageCounts counts;
    for (const testsupport::MessageEntry& entry : m_recorder.Entries())
    {
        // Posted entries stop here, so a WM_PAINT from the queue adds to painted but not to sent,
        // while one that was sent adds to sent alone.
        if (entry.flags & testsupport::kPosted)
        {
            if (entry.message == WM_PAINT)
                ++counts.painted;
            continue;
        }
        ++counts.sent;
        if (entry.message == WM_NCCREATE)
            ++counts.created;
        else if (entry.message == WM_SIZE)
            ++counts.sized;
        else if (entry.message == WM_WINDOWPOSCHANGED)
            ++counts.moved;
    }
    return counts;
}

std::string MessageCounter::Describe(const MessageCounts& counts)
{
    return std::to_string(counts.created) + " windows created, " + std::to_string(counts.sized) + " WM_SIZE, " +
           std::to_string(counts.moved) + " WM_WINDOWPOSCHANGED, " + std::to_string(counts.painted) + " WM_PAINT, " +
           std::to_string(counts.sent) + " messages sent";
}
} // namespace bench
