#include "bench/MessageCounter.h"

namespace bench
{
namespace
{
// One counter at a time, on the thread that made it.
MessageCounts g_counts;

LRESULT CALLBACK CountCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        ++g_counts.created;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CountSent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0)
    {
        const UINT message = reinterpret_cast<const CWPSTRUCT*>(lParam)->message;
        ++g_counts.sent;
        if (message == WM_SIZE)
            ++g_counts.sized;
        else if (message == WM_WINDOWPOSCHANGED)
            ++g_counts.moved;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CountQueued(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && wParam == PM_REMOVE && reinterpret_cast<const MSG*>(lParam)->message == WM_PAINT)
        ++g_counts.painted;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

MessageCounter::MessageCounter()
{
    g_counts = MessageCounts();
    const DWORD thread = GetCurrentThreadId();
    m_cbtHook = SetWindowsHookExW(WH_CBT, CountCreation, nullptr, thread);
    m_sentHook = SetWindowsHookExW(WH_CALLWNDPROC, CountSent, nullptr, thread);
    m_queueHook = SetWindowsHookExW(WH_GETMESSAGE, CountQueued, nullptr, thread);
}

MessageCounter::~MessageCounter()
{
    for (HHOOK hook : {m_cbtHook, m_sentHook, m_queueHook})
    {
        if (hook)
            UnhookWindowsHookEx(hook);
    }
}

const MessageCounts& MessageCounter::Counts() const
{
    return g_counts;
}

std::string MessageCounter::Describe(const MessageCounts& counts)
{
    return std::to_string(counts.created) + " windows created, " + std::to_string(counts.sized) + " WM_SIZE, " +
           std::to_string(counts.moved) + " WM_WINDOWPOSCHANGED, " + std::to_string(counts.painted) + " WM_PAINT, " +
           std::to_string(counts.sent) + " messages sent";
}
} // namespace bench
