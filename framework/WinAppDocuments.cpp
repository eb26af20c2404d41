// CWinApp's members about documents, templates, the command line and the
// profile. First version: placeholders that keep the framework linkable.
#include "framework/Framework.h"

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    pos = nullptr;
    return nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR)
{
    return nullptr;
}

void CWinApp::SetRegistryKey(LPCTSTR) {}
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) { m_nMaxMRU = nMaxMRU; }
void CWinApp::SaveStdProfileSettings() {}
void CWinApp::ParseCommandLine(CCommandLineInfo&) {}
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo&) { return FALSE; }
UINT CWinApp::GetProfileInt(LPCTSTR, LPCTSTR, int nDefault) { return UINT(nDefault); }
BOOL CWinApp::WriteProfileInt(LPCTSTR, LPCTSTR, int) { return FALSE; }
CString CWinApp::GetProfileString(LPCTSTR, LPCTSTR, LPCTSTR lpszDefault) { return CString(lpszDefault); }
BOOL CWinApp::WriteProfileString(LPCTSTR, LPCTSTR, LPCTSTR) { return FALSE; }
void CWinApp::OnFileNew() {}
void CWinApp::OnFileOpen() {}

// Templates cannot be deleted here until CDocTemplate exists; the list is dropped.
void CWinApp::DeleteDocTemplates()
{
    m_templateList.clear();
}
