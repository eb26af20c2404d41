// CString: formatting with the Windows conventions, the search and edit
// members, buffers, and loading from the program's string table.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "CoreTestResources.h"
#include "framework/Framework.h"

namespace
{
// The copy takes GetLength characters instead of stopping at a terminator, so a wrong length or an
// embedded null shows up in the comparisons.
std::wstring W(const CString& s)
{
    return std::wstring(s.GetString(), size_t(s.GetLength()));
}

// A case holds a callable and not a finished string, so the formatting runs inside the test's
// loop, next to the name that a failure prints.
struct FormatCase
{
    const wchar_t* name;
    std::function<CString()> make;
    const wchar_t* expected;
};

// The arguments reach FormatV as a va_list, so nothing converts them to what the format expects. A
// case must pass the type its conversion reads, such as 4000000000u for %u or a long long for
// %I64d.
CString Fmt(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}
} // namespace

TEST(CStringFormat, ConversionsFollowTheWindowsMeanings)
{
    const std::vector<FormatCase> cases = {
        {L"wide %s and %d", [] { return Fmt(L"%s has %d plug-ins", L"Tessmoor", 3); }, L"Tessmoor has 3 plug-ins"},
        {L"negative %d", [] { return Fmt(L"[%d]", -42); }, L"[-42]"},
        {L"%u of a large value", [] { return Fmt(L"%u", 4000000000u); }, L"4000000000"},
        {L"%x and %X", [] { return Fmt(L"%x/%X", 0xbeefu, 0xbeefu); }, L"beef/BEEF"},
        {L"zero-padded width", [] { return Fmt(L"%05d", 42); }, L"00042"},
        {L"left-aligned string", [] { return Fmt(L"%-6s|", L"ab"); }, L"ab    |"},
        {L"right-aligned string", [] { return Fmt(L"%6s|", L"ab"); }, L"    ab|"},
        {L"precision cuts a string", [] { return Fmt(L"%.3s", L"abcdef"); }, L"abc"},
        {L"star width", [] { return Fmt(L"%*d", 4, 7); }, L"   7"},
        {L"wide %c", [] { return Fmt(L"%c%c", L'O', L'K'); }, L"OK"},
        {L"%ls is wide", [] { return Fmt(L"%ls", L"wide"); }, L"wide"},
        {L"%hs is narrow", [] { return Fmt(L"%hs", "narrow"); }, L"narrow"},
        {L"%S is narrow", [] { return Fmt(L"%S", "narrow"); }, L"narrow"},
        {L"percent sign", [] { return Fmt(L"100%% sure"); }, L"100% sure"},
        {L"64-bit %I64d", [] { return Fmt(L"%I64d", -9000000000LL); }, L"-9000000000"},
        {L"64-bit %lld", [] { return Fmt(L"%lld", 9000000000LL); }, L"9000000000"},
        {L"%ld is 32-bit", [] { return Fmt(L"%ld|%d", long(-5), 6); }, L"-5|6"},
        {L"null string", [] { return Fmt(L"%s", static_cast<LPCWSTR>(nullptr)); }, L"(null)"},
        {L"non-ASCII text", [] { return Fmt(L"%s \u00e9t\u00e9", L"\u00c9cole"); }, L"\u00c9cole \u00e9t\u00e9"},
        {L"fixed point", [] { return Fmt(L"%.2f", 3.14159); }, L"3.14"},
        {L"CString argument through LPCTSTR",
         [] {
             // The cast passes a pointer to the characters and not the object through the variadic
             // call. The pointer stays valid because a lives until Fmt has returned.
             CString a(L"x");
             return Fmt(L"<%s>", static_cast<LPCTSTR>(a));
         },
         L"<x>"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(W(c.make()), c.expected) << c.name;
}

TEST(CStringFormat, FormatReplacesAndAppendFormatAppends)
{
    CString s(L"old text");
    s.Format(L"%s - %s", L"Plug-in", L"Tessmoor");
    EXPECT_EQ(W(s), L"Plug-in - Tessmoor");
    s.AppendFormat(L" (%d)", 2);
    EXPECT_EQ(W(s), L"Plug-in - Tessmoor (2)");
    // A long result is not cut at some internal buffer size.
    CString big;
    // Both temporary strings live until the end of this statement, so their pointers hold while
    // Format copies 3000 + 3000 characters.
    big.Format(L"%s%s", static_cast<LPCWSTR>(CString(L'a', 3000)), static_cast<LPCWSTR>(CString(L'b', 3000)));
    EXPECT_EQ(big.GetLength(), 6000);
    EXPECT_EQ(big.Find(L'b'), 3000);
}

TEST(CStringMembers, ConstructionAndComparison)
{
    EXPECT_TRUE(CString().IsEmpty());
    // A null pointer gives an empty string, the same as the default constructor.
    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(W(CString(L"abcdef", 3)), L"abc");
    EXPECT_EQ(W(CString(L'-', 4)), L"----");
    EXPECT_EQ(W(CString("narrow")), L"narrow");

    CString a(L"Alpha");
    CString b(a);
    // The copy is changed after it was made; the original must keep its text whether or not the
    // two shared a buffer until then.
    b += L"!";
    EXPECT_EQ(W(a), L"Alpha") << "a copy is independent";
    EXPECT_TRUE(a == L"Alpha");
    EXPECT_TRUE(L"Alpha" == a);
    EXPECT_TRUE(a != b);
    // "Alpha" is a prefix of "Alpha!", and the shorter string sorts first.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a.Compare(L"Alpha"), 0);
    EXPECT_LT(a.Compare(L"Beta"), 0);
    EXPECT_NE(a.Compare(L"alpha"), 0);
    EXPECT_EQ(a.CompareNoCase(L"aLPHA"), 0);
    EXPECT_EQ(W(a + L"-" + b), L"Alpha-Alpha!");
    // A single character on the left must select the CString operator and not arithmetic on a
    // wchar_t.
    EXPECT_EQ(W(L'<' + a + L'>'), L"<Alpha>");
    EXPECT_EQ(a.GetLength(), 5);
    EXPECT_EQ(a[0], L'A');
    EXPECT_EQ(a.GetAt(4), L'a');
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CStringMembers, SearchingAndTaking)
{
    CString s(L"one,two,three");
    EXPECT_EQ(s.Find(L','), 3);
    // The start index is inclusive and the result counts from the start of the string, not from
    // the start index: the commas are at 3 and 7, so a search from 4 gives 7.
    EXPECT_EQ(s.Find(L',', 4), 7);
    EXPECT_EQ(s.Find(L',', 8), -1);
    EXPECT_EQ(s.Find(L"two"), 4);
    EXPECT_EQ(s.Find(L"two", 5), -1);
    EXPECT_EQ(s.Find(L"x"), -1);
    // A start beyond the 13 characters is answered as not found.
    EXPECT_EQ(s.Find(L',', 100), -1);
    EXPECT_EQ(s.ReverseFind(L','), 7);
    EXPECT_EQ(s.ReverseFind(L'x'), -1);

    EXPECT_EQ(W(s.Left(3)), L"one");
    EXPECT_EQ(W(s.Left(100)), L"one,two,three");
    // Counts out of range are clamped: a negative one takes nothing, one that is too large takes
    // the whole string.
    EXPECT_EQ(W(s.Left(-1)), L"");
    EXPECT_EQ(W(s.Right(5)), L"three");
    EXPECT_EQ(W(s.Right(100)), L"one,two,three");
    EXPECT_EQ(W(s.Mid(4)), L"two,three");
    EXPECT_EQ(W(s.Mid(4, 3)), L"two");
    // Only three characters are left from index 10, so the count of 100 is cut to 3.
    EXPECT_EQ(W(s.Mid(10, 100)), L"ree");
    EXPECT_EQ(W(s.Mid(100)), L"");
    // A negative start becomes 0 and the count is kept, so this takes three characters from the
    // front.
    EXPECT_EQ(W(s.Mid(-3, 3)), L"one");
}

TEST(CStringMembers, EditingInPlace)
{
    CString s(L"  \t Mixed Case \r\n");
    // Without an argument the whitespace set applies, which includes tab and line ends; the space
    // between the words stays.
    s.Trim();
    EXPECT_EQ(W(s), L"Mixed Case");
    EXPECT_EQ(W(CString(L"xxhixx").Trim(L'x')), L"hi");
    EXPECT_EQ(W(CString(L"--hi--").TrimLeft(L'-')), L"hi--");
    // The argument is a set of characters, not a suffix: '+' and then '-' are removed although the
    // set lists them the other way round.
    EXPECT_EQ(W(CString(L"--hi-+").TrimRight(L"+-")), L"--hi");
    EXPECT_EQ(W(CString(L"  hi  ").TrimLeft()), L"hi  ");
    EXPECT_EQ(W(CString(L"  hi  ").TrimRight()), L"  hi");

    s.MakeUpper();
    EXPECT_EQ(W(s), L"MIXED CASE");
    s.MakeLower();
    EXPECT_EQ(W(s), L"mixed case");
    EXPECT_EQ(W(CString(L"\u00e9cole").MakeUpper()), L"\u00c9COLE");

    CString path(L"C:\\Tools\\Tessmoor.exe");
    EXPECT_EQ(path.Replace(L".exe", L".ini"), 1);
    EXPECT_EQ(W(path), L"C:\\Tools\\Tessmoor.ini");
    EXPECT_EQ(path.Replace(L'\\', L'/'), 2);
    EXPECT_EQ(W(path), L"C:/Tools/Tessmoor.ini");
    CString repeated(L"aaaa");
    // Matches do not overlap: they are taken at 0 and 2, so the count is 2 and not 3.
    EXPECT_EQ(repeated.Replace(L"aa", L"b"), 2);
    EXPECT_EQ(W(repeated), L"bb");
    CString grows(L"a.b.c");
    // The replacement contains the searched text. The search has to go on behind what was
    // inserted, or it would keep finding its own dots.
    EXPECT_EQ(grows.Replace(L".", L"..."), 2);
    EXPECT_EQ(W(grows), L"a...b...c");
    // An empty search text counts as no match.
    EXPECT_EQ(grows.Replace(L"", L"x"), 0);
    EXPECT_EQ(grows.Replace(L"zzz", L"x"), 0);

    CString edit(L"abc");
    // Insert and Delete return the new length, 3 + 2 = 5 and then 5 - 2 = 3, while Remove returns
    // how many characters it took out.
    EXPECT_EQ(edit.Insert(1, L"XY"), 5);
    EXPECT_EQ(W(edit), L"aXYbc");
    EXPECT_EQ(edit.Delete(1, 2), 3);
    EXPECT_EQ(W(edit), L"abc");
    EXPECT_EQ(edit.Remove(L'b'), 1);
    EXPECT_EQ(W(edit), L"ac");
}

TEST(CStringMembers, BufferAccessAndSystemStrings)
{
    CString s;
    LPWSTR buffer = s.GetBuffer(MAX_PATH);
    ASSERT_NE(buffer, nullptr);
    lstrcpyW(buffer, L"written by an API");
    // Writing to the buffer does not update the length. Without an argument ReleaseBuffer finds it
    // from the terminator, here 17.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 17);
    EXPECT_EQ(W(s), L"written by an API");

    // Asking for less room than the text occupies keeps the text; the explicit length then cuts it
    // to its first seven characters.
    buffer = s.GetBuffer(4);
    s.ReleaseBuffer(7);
    EXPECT_EQ(W(s), L"written");

    // The BSTR is a separate allocation that outlives the temporary string, and the caller has to
    // free it.
    BSTR bstr = CString(L"as BSTR").AllocSysString();
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(SysStringLen(bstr), 7u);
    EXPECT_EQ(std::wstring(bstr), L"as BSTR");
    SysFreeString(bstr);

    LPCTSTR p = s;
    EXPECT_STREQ(p, L"written");
    EXPECT_STREQ(s.GetString(), L"written");
}

TEST(CStringMembers, UsableAsKeyInStandardContainers)
{
    // The second "a" is neither less nor greater than the first, so the set drops it and three
    // elements remain.
    std::set<CString> ordered = {CString(L"b"), CString(L"a"), CString(L"c"), CString(L"a")};
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(W(*ordered.begin()), L"a");
    std::unordered_set<CString> hashed = {CString(L"Plug-in A"), CString(L"Plug-in B")};
    EXPECT_EQ(hashed.count(CString(L"Plug-in A")), 1u);
    EXPECT_EQ(hashed.count(CString(L"plug-in a")), 0u);
}

TEST(CStringLoad, StringsComeFromTheProgramsStringTable)
{
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_CORE_GREETING));
    EXPECT_EQ(W(s), L"Hello from the string table");
    // String resources are stored in blocks of 16 and found by stepping over the entries before
    // them, so a late entry tests those steps.
    ASSERT_TRUE(s.LoadString(IDS_CORE_LAST_IN_BLOCK));
    EXPECT_EQ(W(s), L"Last of its block, with \"quotes\"");
    ASSERT_TRUE(s.LoadString(IDS_CORE_OTHER_BLOCK));
    EXPECT_EQ(W(s), L"Another block");
    ASSERT_TRUE(s.LoadString(AFX_IDS_APP_TITLE));
    EXPECT_EQ(W(s), L"Core Test App");

    // The old text makes it visible that a failed load empties the string.
    s = L"stale";
    EXPECT_FALSE(s.LoadString(IDS_CORE_MISSING)) << "an id of an existing block without a string";
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.LoadString(60000)) << "an id whose block does not exist";

    // MAKEINTRESOURCEW puts an id where a pointer is expected. The constructor must recognise it
    // and load the string, since the value is no address to read from.
    EXPECT_EQ(W(CString(MAKEINTRESOURCEW(IDS_CORE_GREETING))), L"Hello from the string table");
}
