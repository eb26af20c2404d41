// The reason that Windows shows while the main window refuses to let the
// session end: set while a tool is at work, gone once it has stopped.
#pragma once

#include "framework/Framework.h"

class CShutdownBlock
{
public:
    // Gives Windows the reason for window (ShutdownBlockReasonCreate); a
    // reason set before is replaced.
    void Set(HWND window, const CString& reason);
    // Takes the reason back, if one is set.
    void Clear(HWND window);

    bool IsSet() const { return m_bSet; }
    const CString& Reason() const { return m_strReason; }

private:
    bool m_bSet = false;
    CString m_strReason;
};
