#include "plugins/backup-files/FlushBehind.h"

namespace tessmoor
{
namespace
{
// Large enough that a flush is worth its journal write.
const ULONGLONG kFlushStep = 32ull << 20;
} // namespace

FlushBehind::FlushBehind(HANDLE file) : m_file(file), m_thread([this] { Work(); })
{
}

FlushBehind::~FlushBehind()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FlushBehind::Written(ULONGLONG bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_written = bytes;
    }
    m_changed.notify_all();
}

void FlushBehind::Work()
{
    ULONGLONG flushed = 0;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_changed.wait(hold, [&] { return m_stop || m_written - flushed >= kFlushStep; });
            if (m_stop)
                return;
            flushed = m_written;
        }
        // A failure here is not reported: what this flush did not write is
        // missing on the medium, and the read-back after the copy's last
        // flush, which decides, finds it.
        FlushFileBuffers(m_file);
    }
}
} // namespace tessmoor
