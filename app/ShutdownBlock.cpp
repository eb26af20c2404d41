#include "app/ShutdownBlock.h"

void CShutdownBlock::Set(HWND window, const CString& reason)
{
    if (m_bSet && reason == m_strReason)
        return;
    // Windows without the reason list (or Wine, which lacks it) still get the
    // refusal itself; the reason is kept as what the window gives.
    ::ShutdownBlockReasonCreate(window, reason);
    m_bSet = true;
    m_strReason = reason;
}

void CShutdownBlock::Clear(HWND window)
{
    if (!m_bSet)
        return;
    ::ShutdownBlockReasonDestroy(window);
    m_bSet = false;
    m_strReason.Empty();
}
