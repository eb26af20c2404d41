// CString: a wide-character string with the members framework code uses.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <functional>
#include <string>

#include "framework/Export.h"

#ifdef _MSC_VER
#pragma warning(push)
#pragma warning(disable : 4251) // std::wstring member of an exported class
#endif

class FRAMEWORK_API CString
{
public:
    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    // null gives an empty string; MAKEINTRESOURCE(id) loads string id.
    CString(LPCWSTR psz);
    CString(LPCWSTR pch, int nLength); // the first nLength characters
    CString(wchar_t ch, int nRepeat = 1);
    CString(LPCSTR psz); // converted from the ANSI code page
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(LPCWSTR psz);
    CString& operator=(LPCSTR psz);
    CString& operator=(wchar_t ch);

    CString& operator+=(const CString& other);
    CString& operator+=(LPCWSTR psz);
    CString& operator+=(wchar_t ch);

    operator LPCWSTR() const { return m_str.c_str(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    int GetLength() const { return int(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty();

    wchar_t GetAt(int nIndex) const;
    void SetAt(int nIndex, wchar_t ch);
    wchar_t operator[](int nIndex) const { return GetAt(nIndex); }

    int Compare(LPCWSTR psz) const;
    int CompareNoCase(LPCWSTR psz) const;

    // Index of the first match at or after nStart, or -1.
    int Find(wchar_t ch, int nStart = 0) const;
    int Find(LPCWSTR pszSub, int nStart = 0) const;
    int FindOneOf(LPCWSTR pszCharSet) const;
    int ReverseFind(wchar_t ch) const;

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(wchar_t chTarget);
    CString& Trim(LPCWSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t chTarget);
    CString& TrimLeft(LPCWSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(wchar_t chTarget);
    CString& TrimRight(LPCWSTR pszTargets);

    // Number of replacements made.
    int Replace(wchar_t chOld, wchar_t chNew);
    int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
    int Remove(wchar_t ch);
    int Insert(int nIndex, wchar_t ch);
    int Insert(int nIndex, LPCWSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // printf-style formatting with the Windows meanings: %s and %c take wide
    // arguments, %S / %hs / %hc narrow ones, %ls / %lc wide ones.
    void Format(LPCWSTR pszFormat, ...);
    void FormatV(LPCWSTR pszFormat, va_list args);
    void AppendFormat(LPCWSTR pszFormat, ...);
    void AppendFormatV(LPCWSTR pszFormat, va_list args);

    // Loads the string-table entry from the resource module; FALSE (and the
    // string emptied) when there is none.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    // The entry of exactly that language (MAKELANGID), whatever language is
    // in force; FALSE when the module has none in it.
    BOOL LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID);

    // Writable buffer of at least nMinBufferLength characters plus the
    // terminator; ReleaseBuffer(-1) takes the length up to the first null.
    LPWSTR GetBuffer(int nMinBufferLength);
    LPWSTR GetBuffer();
    LPWSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);

    // A new BSTR with the string's contents; the caller frees it (SysFreeString).
    BSTR AllocSysString() const;

    const std::wstring& str() const { return m_str; }

private:
    std::wstring m_str;
};

#ifdef _MSC_VER
#pragma warning(pop)
#endif

FRAMEWORK_API CString operator+(const CString& a, const CString& b);
FRAMEWORK_API CString operator+(const CString& a, LPCWSTR b);
FRAMEWORK_API CString operator+(LPCWSTR a, const CString& b);
FRAMEWORK_API CString operator+(const CString& a, wchar_t b);
FRAMEWORK_API CString operator+(wchar_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(const CString& a, LPCWSTR b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(LPCWSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return a.Compare(b) != 0;
}
inline bool operator!=(const CString& a, LPCWSTR b)
{
    return a.Compare(b) != 0;
}
inline bool operator!=(LPCWSTR a, const CString& b)
{
    return b.Compare(a) != 0;
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, LPCWSTR b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(LPCWSTR a, const CString& b)
{
    return b.Compare(a) > 0;
}
// The string with this id in the resources (AfxGetResourceHandle); empty
// when there is none.
FRAMEWORK_API CString LoadResourceString(UINT nID);

inline bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
inline bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
inline bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}

namespace std
{
template <> struct hash<CString>
{
    size_t operator()(const CString& s) const noexcept { return hash<wstring>()(s.str()); }
};
} // namespace std
