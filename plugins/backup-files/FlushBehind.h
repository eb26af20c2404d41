// Flushes a file that is being written, a part at a time on a thread of its
// own, so that the medium writes while the copy goes on and the flush that
// ends the copy waits only for the last part.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessmoor
{
class FlushBehind
{
public:
    explicit FlushBehind(HANDLE file);
    // Waits for a flush under way.
    ~FlushBehind();
    FlushBehind(const FlushBehind&) = delete;
    FlushBehind& operator=(const FlushBehind&) = delete;

    // The bytes written so far.
    void Written(ULONGLONG bytes);

private:
    void Work();

    HANDLE m_file;
    std::mutex m_lock;
    std::condition_variable m_changed;
    ULONGLONG m_written = 0;
    bool m_stop = false;
    std::thread m_thread;
};
} // namespace tessmoor
