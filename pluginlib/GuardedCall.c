/* A frame-based structured exception handler around one call. The handler
   of a frame is asked only after the frames of the plug-in have had their
   turn, so an exception that the plug-in catches itself never reaches it.
   C, not C++: the function must carry this handler and no C++ one. */
#include "pluginlib/GuardedCall.h"

/* Where the filter of the innermost guarded call stores the code. One
   thread (the user interface's) makes these calls. */
static DWORD* volatile s_exceptionCode;

static LONG StopVisualCppException(const EXCEPTION_POINTERS* exception)
{
    if (exception->ExceptionRecord->ExceptionCode != PLUGINLIB_VISUAL_CPP_EXCEPTION)
        return EXCEPTION_CONTINUE_SEARCH;
    *s_exceptionCode = exception->ExceptionRecord->ExceptionCode;
    return EXCEPTION_EXECUTE_HANDLER;
}

#if defined(_MSC_VER)

HWND CallCreatePluginWindow(TessmoorCreatePluginWindowProc create, HWND hwndHost, const TessmoorHost* host,
                            DWORD* exceptionCode)
{
    DWORD* const previous = s_exceptionCode;
    HWND window = NULL;
    *exceptionCode = 0;
    s_exceptionCode = exceptionCode;
    __try
    {
        window = create(hwndHost, host);
    }
    __except (StopVisualCppException(GetExceptionInformation()))
    {
        window = NULL;
    }
    s_exceptionCode = previous;
    return window;
}

#elif defined(__MINGW64__) && defined(__x86_64__)

/* The filter as the system's __C_specific_handler calls it. Named only from
   the scope table below. */
__attribute__((used)) static LONG GuardedCallFilter(EXCEPTION_POINTERS* exception, void* establisherFrame)
{
    (void)establisherFrame;
    return StopVisualCppException(exception);
}

/* mingw-w64 has no __try. As its excpt.h does for __try1, the scope table of
   __C_specific_handler is written by hand: one entry from
   .Lguarded_call_begin to .Lguarded_call_end whose filter is GuardedCallFilter
   and whose handler is the end label. When the filter picks an exception,
   the system unwinds the frames above this one and resumes at the end label,
   with this frame's registers restored; what the call would have returned
   is then never stored. noinline: the labels exist once. */
__attribute__((noinline)) HWND CallCreatePluginWindow(TessmoorCreatePluginWindowProc create, HWND hwndHost,
                                                      const TessmoorHost* host, DWORD* exceptionCode)
{
    DWORD* volatile const previous = s_exceptionCode;
    volatile HWND window = NULL;
    *exceptionCode = 0;
    s_exceptionCode = exceptionCode;
    __asm__ __volatile__(".Lguarded_call_begin:\n"
                         "\t.seh_handler __C_specific_handler, @except\n"
                         "\t.seh_handlerdata\n"
                         "\t.long 1\n"
                         "\t.rva .Lguarded_call_begin, .Lguarded_call_end, GuardedCallFilter, .Lguarded_call_end\n"
                         "\t.text\n" ::
                             : "memory");
    window = create(hwndHost, host);
    __asm__ __volatile__("\tnop\n"
                         ".Lguarded_call_end:\n"
                         "\tnop\n" ::
                             : "memory");
    s_exceptionCode = previous;
    return *exceptionCode ? NULL : window;
}

#else
#error "CallCreatePluginWindow needs Visual C++ or mingw-w64 for x86-64"
#endif
