// CCommandLineInfo: what the program's command line asks for, as parsed by
// CWinApp::ParseCommandLine and carried out by CWinApp::ProcessShellCommand.
#pragma once

#include <windows.h>

#include "framework/Export.h"
#include "framework/Object.h"
#include "framework/String.h"

class FRAMEWORK_API CCommandLineInfo : public CObject
{
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand;

    CCommandLineInfo();
    ~CCommandLineInfo() override;

    // Overridable: read arguments of the program's own.
    // One argument, without its leading '/' or '-' when bFlag is set. The
    // first plain argument is the file to open; flags are not acted on.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    CString m_strFileName;
};
