/*
 * Finds resources in a chosen language by collecting candidates in order of preference. The
 * language is shared by all callers in the process, and AfxFindResource takes the first candidate.
 */
#include "framework/Framework.h"

#include <algorithm>

namespace
{
LANGID g_resourceLanguage = 0;

struct LanguageSearch
{
    WORD primary;
    std::vector<LANGID> found;
};

// Returns TRUE so that the enumeration goes on through all languages of the resource.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    auto* search = reinterpret_cast<LanguageSearch*>(param);
    if (PRIMARYLANGID(language) == search->primary)
        search->found.push_back(language);
    return TRUE;
}
} // namespace

void AfxSetResourceLanguage(LANGID language)
{
    g_resourceLanguage = language;
}

LANGID AfxGetResourceLanguage()
{
    return g_resourceLanguage;
}

std::vector<HRSRC> AfxFindResourceCandidates(HINSTANCE hInst, LPCWSTR lpszName, LPCWSTR lpszType)
{
    std::vector<HRSRC> candidates;
    // Skips misses and copies already listed, so the exact language, which the enumeration finds
    // again, keeps its first place.
    auto add = [&candidates](HRSRC hResource) {
        if (hResource != nullptr && std::find(candidates.begin(), candidates.end(), hResource) == candidates.end())
            candidates.push_back(hResource);
    };
    if (g_resourceLanguage != 0)
    {
        // FindResourceExW takes the type before the name, the reverse of FindResourceW.
        add(::FindResourceExW(hInst, lpszType, lpszName, g_resourceLanguage));
        LanguageSearch search = {PRIMARYLANGID(g_resourceLanguage), {}};
        ::EnumResourceLanguagesW(hInst, lpszType, lpszName, &CollectLanguage, reinterpret_cast<LONG_PTR>(&search));
        for (LANGID language : search.found)
            add(::FindResourceExW(hInst, lpszType, lpszName, language));
        add(::FindResourceExW(hInst, lpszType, lpszName, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));
    }
    // With no language set, this is the only lookup made.
    add(::FindResourceW(hInst, lpszName, lpszType));
    return candidates;
}

HRSRC AfxFindResource(HINSTANCE hInst, LPCWSTR lpszName, LPCWSTR lpszType)
{
    const std::vector<HRSRC> candidates = AfxFindResourceCandidates(hInst, lpszName, lpszType);
    return candidates.empty() ? nullptr : candidates.front();
}
