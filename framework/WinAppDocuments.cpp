// CWinApp's members about documents, templates, the command line and the
// profile.
#include "framework/Framework.h"

#include <cstdlib>
#include <iterator>

namespace
{
// A template position is its index in the list plus one, so that null ends the walk.
POSITION TemplatePosition(size_t index)
{
    return reinterpret_cast<POSITION>(index + 1);
}

// The profile's key for a section, HKCU\Software\<registry key>\<profile name>\<section>.
CString ProfileSectionKey(LPCTSTR lpszRegistryKey, LPCTSTR lpszProfileName, LPCTSTR lpszSection)
{
    CString key = L"Software\\";
    key += lpszRegistryKey;
    key += L"\\";
    key += lpszProfileName ? lpszProfileName : L"";
    key += L"\\";
    key += lpszSection;
    return key;
}
} // namespace

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.empty() ? nullptr : TemplatePosition(0);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    if (!pos)
        return nullptr;
    size_t index = reinterpret_cast<size_t>(pos) - 1;
    if (index >= m_templateList.size())
    {
        pos = nullptr;
        return nullptr;
    }
    pos = index + 1 < m_templateList.size() ? TemplatePosition(index + 1) : nullptr;
    return *std::next(m_templateList.begin(), std::ptrdiff_t(index));
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (m_templateList.empty())
        return nullptr;
    return m_templateList.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew()
{
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // Our documents read no files: there is nothing to choose or open.
}

void CWinApp::DeleteDocTemplates()
{
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
}

// ---- Command line -----------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // CommandLineToArgvW reads its first word by the rules of a program
    // name; a stand-in first word leaves the arguments their own rules.
    // Without arguments there is nothing to read (and no shell32.dll to load).
    if (!m_lpCmdLine || m_lpCmdLine[0] == L'\0')
        return;
    CString line = L"program ";
    line += m_lpCmdLine;
    int argc = 0;
    LPWSTR* argv = AfxCommandLineToArgv(line, &argc);
    if (!argv)
        return;
    for (int i = 1; i < argc; ++i)
    {
        LPCWSTR pszArg = argv[i];
        BOOL bFlag = pszArg[0] == L'-' || pszArg[0] == L'/';
        rCmdInfo.ParseParam(bFlag ? pszArg + 1 : pszArg, bFlag, i == argc - 1);
    }
    ::LocalFree(argv);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
        // Through the message map, so that the program's own ID_FILE_NEW handler runs.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        break;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            return FALSE;
        break;
    default: break;
    }
    return m_pMainWnd != nullptr;
}

// ---- Profile ----------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    free(const_cast<LPTSTR>(m_pszRegistryKey));
    m_pszRegistryKey = lpszRegistryKey ? _wcsdup(lpszRegistryKey) : nullptr;
    // With a registry key the profile is a key named after the application.
    free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = m_pszAppName ? _wcsdup(m_pszAppName) : nullptr;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // No recent-file list is kept: our documents read no files.
    m_nMaxMRU = nMaxMRU;
}

void CWinApp::SaveStdProfileSettings()
{
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (!lpszSection || !lpszEntry)
        return CString(lpszDefault);
    if (!m_pszRegistryKey)
    {
        wchar_t buffer[4096];
        ::GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault ? lpszDefault : L"", buffer,
                                   DWORD(std::size(buffer)), m_pszProfileName);
        return CString(buffer);
    }
    CString key = ProfileSectionKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
    DWORD cbData = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, lpszEntry, RRF_RT_REG_SZ, nullptr, nullptr, &cbData) != ERROR_SUCCESS ||
        cbData < sizeof(wchar_t))
        return CString(lpszDefault);
    CString value;
    LPWSTR pBuffer = value.GetBuffer(int(cbData / sizeof(wchar_t)));
    LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, key, lpszEntry, RRF_RT_REG_SZ, nullptr, pBuffer, &cbData);
    value.ReleaseBuffer();
    return status == ERROR_SUCCESS ? value : CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);

    CString key = ProfileSectionKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
    if (!lpszEntry) // no entry: the whole section goes
        return ::RegDeleteTreeW(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
    HKEY hKey = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    LSTATUS status;
    if (lpszValue)
        status = ::RegSetValueExW(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                  DWORD((lstrlenW(lpszValue) + 1) * sizeof(wchar_t)));
    else
        status = ::RegDeleteValueW(hKey, lpszEntry);
    ::RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    CString value = GetProfileString(lpszSection, lpszEntry, nullptr);
    if (value.IsEmpty())
        return UINT(nDefault);
    return UINT(wcstol(value, nullptr, 10));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    wchar_t buffer[16];
    swprintf(buffer, std::size(buffer), L"%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, buffer);
}
