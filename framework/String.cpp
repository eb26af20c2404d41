#include "framework/String.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "framework/ResourceLanguage.h"
#include "framework/SystemFunctions.h"
#include "framework/WinApp.h"

namespace
{
std::wstring FromAnsi(LPCSTR psz, int nLength = -1)
{
    std::wstring result;
    if (psz == nullptr || nLength == 0)
        return result;
    int n = MultiByteToWideChar(CP_ACP, 0, psz, nLength, nullptr, 0);
    if (n <= 0)
        return result;
    result.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, psz, nLength, &result[0], n);
    if (nLength < 0 && !result.empty() && result.back() == L'\0')
        result.pop_back();
    return result;
}

bool IsInSet(wchar_t ch, LPCWSTR pszSet)
{
    return pszSet != nullptr && std::wcschr(pszSet, ch) != nullptr && ch != L'\0';
}

// One conversion of a format string: %[flags][width][.precision][length]type
struct FormatSpec
{
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length; // "", "h", "hh", "l", "ll", "L", "I", "I32", "I64", "z", "j", "t", "w"
    wchar_t type = 0;
};

void AppendPadded(std::wstring& out, const std::wstring& text, const FormatSpec& spec)
{
    bool leftAlign = spec.flags.find('-') != std::string::npos;
    size_t pad = spec.width > 0 && size_t(spec.width) > text.size() ? size_t(spec.width) - text.size() : 0;
    if (!leftAlign)
        out.append(pad, L' ');
    out += text;
    if (leftAlign)
        out.append(pad, L' ');
}

void AppendNarrowNumber(std::wstring& out, const char* buffer)
{
    for (const char* p = buffer; *p != '\0'; ++p)
        out += wchar_t(static_cast<unsigned char>(*p));
}

std::string NarrowSpec(const FormatSpec& spec, const char* length, char type)
{
    std::string fmt = "%" + spec.flags;
    if (spec.width >= 0)
        fmt += std::to_string(spec.width);
    if (spec.precision >= 0)
        fmt += "." + std::to_string(spec.precision);
    fmt += length;
    fmt += type;
    return fmt;
}

template <typename T> void AppendSnprintf(std::wstring& out, const std::string& fmt, T value)
{
    char buffer[512];
    int n = std::snprintf(buffer, sizeof(buffer), fmt.c_str(), value);
    if (n < 0)
        return;
    if (size_t(n) < sizeof(buffer))
    {
        AppendNarrowNumber(out, buffer);
        return;
    }
    std::string big(size_t(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), fmt.c_str(), value);
    AppendNarrowNumber(out, big.c_str());
}

bool Is64BitLength(const std::string& length)
{
    return length == "ll" || length == "I64" || length == "q" || length == "I" || length == "z" || length == "j" ||
           length == "t";
}

// Formats with the Windows conventions for wide strings, whatever the C
// runtime's own printf family does with %s.
void FormatInto(std::wstring& out, LPCWSTR pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return;
    for (LPCWSTR p = pszFormat; *p != L'\0'; ++p)
    {
        if (*p != L'%')
        {
            out += *p;
            continue;
        }
        LPCWSTR start = p;
        ++p;
        if (*p == L'%')
        {
            out += L'%';
            continue;
        }
        FormatSpec spec;
        while (*p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0')
            spec.flags += char(*p++);
        if (*p == L'*')
        {
            spec.width = va_arg(args, int);
            if (spec.width < 0)
            {
                spec.flags += '-';
                spec.width = -spec.width;
            }
            ++p;
        }
        else
        {
            while (*p >= L'0' && *p <= L'9')
                spec.width = (spec.width < 0 ? 0 : spec.width * 10) + (*p++ - L'0');
        }
        if (*p == L'.')
        {
            ++p;
            spec.precision = 0;
            if (*p == L'*')
            {
                spec.precision = va_arg(args, int);
                ++p;
            }
            else
            {
                while (*p >= L'0' && *p <= L'9')
                    spec.precision = spec.precision * 10 + (*p++ - L'0');
            }
        }
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
        {
            spec.length = "I64";
            p += 3;
        }
        else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')
        {
            spec.length = "I32";
            p += 3;
        }
        else if ((p[0] == L'h' && p[1] == L'h') || (p[0] == L'l' && p[1] == L'l'))
        {
            spec.length = std::string(2, char(p[0]));
            p += 2;
        }
        else if (*p == L'h' || *p == L'l' || *p == L'L' || *p == L'I' || *p == L'z' || *p == L'j' || *p == L't' ||
                 *p == L'w' || *p == L'q')
        {
            spec.length = std::string(1, char(*p++));
        }
        spec.type = *p;
        switch (spec.type)
        {
        case L's':
        case L'S':
        {
            bool wide = spec.type == L's' ? spec.length != "h" : (spec.length == "l" || spec.length == "w");
            std::wstring text;
            if (wide)
            {
                LPCWSTR psz = va_arg(args, LPCWSTR);
                if (psz == nullptr)
                    psz = L"(null)";
                text = spec.precision >= 0 ? std::wstring(psz, wcsnlen(psz, size_t(spec.precision))) : psz;
            }
            else
            {
                LPCSTR psz = va_arg(args, LPCSTR);
                if (psz == nullptr)
                    psz = "(null)";
                text = FromAnsi(psz);
                if (spec.precision >= 0 && text.size() > size_t(spec.precision))
                    text.resize(size_t(spec.precision));
            }
            AppendPadded(out, text, spec);
            break;
        }
        case L'c':
        case L'C':
        {
            int value = va_arg(args, int);
            bool wide = spec.type == L'c' ? spec.length != "h" : (spec.length == "l" || spec.length == "w");
            std::wstring text;
            if (wide)
                text = std::wstring(1, wchar_t(value));
            else
            {
                char ch = char(value);
                text = FromAnsi(&ch, 1);
            }
            AppendPadded(out, text, spec);
            break;
        }
        case L'd':
        case L'i':
        {
            long long value;
            if (Is64BitLength(spec.length))
                value = va_arg(args, long long);
            else
                value = va_arg(args, int); // long is 32 bits on Windows
            if (spec.length == "h")
                value = short(value);
            else if (spec.length == "hh")
                value = static_cast<signed char>(value);
            AppendSnprintf(out, NarrowSpec(spec, "ll", 'd'), value);
            break;
        }
        case L'u':
        case L'o':
        case L'x':
        case L'X':
        {
            unsigned long long value;
            if (Is64BitLength(spec.length))
                value = va_arg(args, unsigned long long);
            else
                value = va_arg(args, unsigned int);
            if (spec.length == "h")
                value = static_cast<unsigned short>(value);
            else if (spec.length == "hh")
                value = static_cast<unsigned char>(value);
            AppendSnprintf(out, NarrowSpec(spec, "ll", char(spec.type)), value);
            break;
        }
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
        {
            double value = spec.length == "L" ? double(va_arg(args, long double)) : va_arg(args, double);
            AppendSnprintf(out, NarrowSpec(spec, "", char(spec.type)), value);
            break;
        }
        case L'p':
        {
            void* value = va_arg(args, void*);
            wchar_t buffer[2 * sizeof(void*) + 1];
            uintptr_t bits = reinterpret_cast<uintptr_t>(value);
            for (int i = int(2 * sizeof(void*)) - 1; i >= 0; --i, bits >>= 4)
                buffer[i] = L"0123456789ABCDEF"[bits & 0xF];
            buffer[2 * sizeof(void*)] = L'\0';
            AppendPadded(out, buffer, spec);
            break;
        }
        case L'n':
            // Writing through an argument is never done.
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: keep the text as written.
            out.append(start, size_t(p - start) + (*p != L'\0' ? 1 : 0));
            if (*p == L'\0')
                return;
            break;
        }
    }
}

// Entry nID of one string-table block. Blocks hold 16 counted strings; block
// n+1 holds ids 16n to 16n+15. False when the entry is missing or empty.
bool ReadStringEntry(HINSTANCE hInstance, HRSRC hResource, UINT nID, std::wstring& text)
{
    HGLOBAL hData = LoadResource(hInstance, hResource);
    const WORD* p = hData != nullptr ? static_cast<const WORD*>(LockResource(hData)) : nullptr;
    if (p == nullptr)
        return false;
    const WORD* end = p + SizeofResource(hInstance, hResource) / sizeof(WORD);
    for (UINT index = nID & 15; index > 0 && p < end; --index)
        p += 1 + *p;
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return false;
    text.assign(reinterpret_cast<const wchar_t*>(p + 1), size_t(*p));
    return true;
}
} // namespace

CString::CString() = default;
CString::CString(const CString& other) = default;
CString::CString(CString&& other) noexcept : m_str(std::move(other.m_str))
{
}
CString::~CString() = default;

CString::CString(LPCWSTR psz)
{
    if (psz != nullptr && IS_INTRESOURCE(psz))
        LoadString(UINT(LOWORD(reinterpret_cast<ULONG_PTR>(psz))));
    else if (psz != nullptr)
        m_str = psz;
}

CString::CString(LPCWSTR pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str.assign(pch, size_t(nLength));
}

CString::CString(wchar_t ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(size_t(nRepeat), ch);
}

CString::CString(LPCSTR psz) : m_str(FromAnsi(psz))
{
}

CString& CString::operator=(const CString& other) = default;

CString& CString::operator=(CString&& other) noexcept
{
    m_str = std::move(other.m_str);
    return *this;
}

CString& CString::operator=(LPCWSTR psz)
{
    if (psz == nullptr)
        m_str.clear();
    else
        m_str = psz;
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    m_str = FromAnsi(psz);
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(LPCWSTR psz)
{
    if (psz != nullptr)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(wchar_t ch)
{
    m_str += ch;
    return *this;
}

void CString::Empty()
{
    m_str.clear();
}

wchar_t CString::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLength() ? m_str[size_t(nIndex)] : L'\0';
}

void CString::SetAt(int nIndex, wchar_t ch)
{
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[size_t(nIndex)] = ch;
}

int CString::Compare(LPCWSTR psz) const
{
    return std::wcscmp(m_str.c_str(), psz != nullptr ? psz : L"");
}

int CString::CompareNoCase(LPCWSTR psz) const
{
    return _wcsicmp(m_str.c_str(), psz != nullptr ? psz : L"");
}

int CString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    size_t pos = m_str.find(ch, size_t(nStart));
    return pos == std::wstring::npos ? -1 : int(pos);
}

int CString::Find(LPCWSTR pszSub, int nStart) const
{
    if (pszSub == nullptr || nStart < 0 || nStart > GetLength())
        return -1;
    size_t pos = m_str.find(pszSub, size_t(nStart));
    return pos == std::wstring::npos ? -1 : int(pos);
}

int CString::FindOneOf(LPCWSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    size_t pos = m_str.find_first_of(pszCharSet);
    return pos == std::wstring::npos ? -1 : int(pos);
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : int(pos);
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_str.data(), nCount < GetLength() ? nCount : GetLength());
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (nCount >= GetLength())
        return *this;
    return Mid(GetLength() - nCount);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= GetLength())
        return CString();
    if (nCount > GetLength() - nFirst)
        nCount = GetLength() - nFirst;
    return CString(m_str.data() + nFirst, nCount);
}

CString& CString::MakeUpper()
{
    if (!m_str.empty())
        CharUpperBuffW(&m_str[0], DWORD(m_str.size()));
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_str.empty())
        CharLowerBuffW(&m_str[0], DWORD(m_str.size()));
    return *this;
}

CString& CString::MakeReverse()
{
    m_str.assign(m_str.rbegin(), m_str.rend());
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(wchar_t chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCWSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && std::iswspace(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(wchar_t chTarget)
{
    wchar_t set[2] = {chTarget, L'\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCWSTR pszTargets)
{
    size_t n = 0;
    while (n < m_str.size() && IsInSet(m_str[n], pszTargets))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_str.empty() && std::iswspace(m_str.back()))
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(wchar_t chTarget)
{
    wchar_t set[2] = {chTarget, L'\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCWSTR pszTargets)
{
    while (!m_str.empty() && IsInSet(m_str.back(), pszTargets))
        m_str.pop_back();
    return *this;
}

int CString::Replace(wchar_t chOld, wchar_t chNew)
{
    int count = 0;
    for (wchar_t& ch : m_str)
    {
        if (ch == chOld)
        {
            ch = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
    if (pszOld == nullptr || *pszOld == L'\0')
        return 0;
    std::wstring oldText(pszOld);
    std::wstring newText(pszNew != nullptr ? pszNew : L"");
    std::wstring result;
    int count = 0;
    size_t from = 0;
    for (size_t pos = m_str.find(oldText); pos != std::wstring::npos; pos = m_str.find(oldText, from))
    {
        result.append(m_str, from, pos - from);
        result += newText;
        from = pos + oldText.size();
        ++count;
    }
    if (count > 0)
    {
        result.append(m_str, from, std::wstring::npos);
        m_str = std::move(result);
    }
    return count;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_str.size();
    std::wstring result;
    for (wchar_t c : m_str)
    {
        if (c != ch)
            result += c;
    }
    m_str = std::move(result);
    return int(before - m_str.size());
}

int CString::Insert(int nIndex, wchar_t ch)
{
    wchar_t text[2] = {ch, L'\0'};
    return Insert(nIndex, text);
}

int CString::Insert(int nIndex, LPCWSTR psz)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > GetLength())
        nIndex = GetLength();
    if (psz != nullptr)
        m_str.insert(size_t(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(size_t(nIndex), size_t(nCount));
    return GetLength();
}

void CString::Format(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCWSTR pszFormat, va_list args)
{
    std::wstring result;
    FormatInto(result, pszFormat, args);
    m_str = std::move(result);
}

void CString::AppendFormat(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCWSTR pszFormat, va_list args)
{
    FormatInto(m_str, pszFormat, args);
}

CString LoadResourceString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

BOOL CString::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // A block of the resource language that lacks the string gives way to
    // the next language.
    m_str.clear();
    for (HRSRC hResource : AfxFindResourceCandidates(hInstance, MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6)))
    {
        if (ReadStringEntry(hInstance, hResource, nID, m_str))
            return TRUE;
    }
    return FALSE;
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID)
{
    m_str.clear();
    HRSRC hResource = ::FindResourceExW(hInstance, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW((nID >> 4) + 1), wLanguageID);
    return hResource != nullptr && ReadStringEntry(hInstance, hResource, nID, m_str);
}

LPWSTR CString::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength > GetLength())
        m_str.resize(size_t(nMinBufferLength), L'\0');
    return &m_str[0];
}

LPWSTR CString::GetBuffer()
{
    return &m_str[0];
}

LPWSTR CString::GetBufferSetLength(int nLength)
{
    m_str.resize(size_t(nLength > 0 ? nLength : 0), L'\0');
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        m_str.resize(wcsnlen(m_str.c_str(), m_str.size()));
    else if (size_t(nNewLength) <= m_str.size())
        m_str.resize(size_t(nNewLength));
}

BSTR CString::AllocSysString() const
{
    return AfxSysAllocStringLen(m_str.data(), UINT(m_str.size()));
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCWSTR b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCWSTR a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, wchar_t b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(wchar_t a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}
