/* Calling a DLL plug-in's creation function so that a Visual C++ exception
   that leaves it ends the call, not Tessmoor. Visual C++ throws through the
   structured exception 0xE06D7363, which GCC's catch clauses never see. */
#ifndef PLUGINLIB_GUARDED_CALL_H
#define PLUGINLIB_GUARDED_CALL_H

#include <windows.h>

#include "sdk/TessmoorPlugin.h"

#ifdef __cplusplus
extern "C"
{
#endif

/* The code of the structured exception that a Visual C++ throw raises. */
#define PLUGINLIB_VISUAL_CPP_EXCEPTION 0xE06D7363u

    /* Returns create(hwndHost, host). A Visual C++ exception that no frame of
       the plug-in catches is stopped here: the plug-in's frames are unwound,
       the result is NULL and *exceptionCode holds the code. Otherwise
       *exceptionCode is 0, and every other exception (a GCC C++ exception
       among them) passes on unchanged. */
    HWND CallCreatePluginWindow(TessmoorCreatePluginWindowProc create, HWND hwndHost, const TessmoorHost* host,
                                DWORD* exceptionCode);

#ifdef __cplusplus
}
#endif

#endif /* PLUGINLIB_GUARDED_CALL_H */
