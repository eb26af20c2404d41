// Counts, while it lives, what this thread's windows go through: windows
// created, sizes and moves, paints, and all messages sent, from the record of
// a testsupport::MessageRecorder. For the profile lines of the benchmarks; the
// recorder's hooks slow every message down, so no timing is taken while one
// lives.
#pragma once

#include <string>

#include "tests/support/MessageRecorder.h"

namespace bench
{
struct MessageCounts
{
    long created = 0;
    long sized = 0;   // WM_SIZE
    long moved = 0;   // WM_WINDOWPOSCHANGED
    long painted = 0; // WM_PAINT taken from the queue
    long sent = 0;    // every message sent to a window procedure
};

class MessageCounter
{
public:
    MessageCounter();

    MessageCounts Counts() const;
    // "18 windows created, 47 WM_SIZE, ..."
    static std::string Describe(const MessageCounts& counts);

private:
    testsupport::MessageRecorder m_recorder;
};
} // namespace bench
