#include "framework/Framework.h"

CCommandLineInfo::CCommandLineInfo() : m_nShellCommand(FileNew)
{
}

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL)
{
    // Printing, DDE and registration are not offered: flags change nothing.
    if (bFlag || !pszParam || !m_strFileName.IsEmpty())
        return;
    m_strFileName = pszParam;
    if (m_nShellCommand == FileNew)
        m_nShellCommand = FileOpen;
}
