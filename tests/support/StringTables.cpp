#include "tests/support/StringTables.h"

namespace testsupport
{
const std::vector<ShippedLanguage>& ShippedLanguages()
{
    static const std::vector<ShippedLanguage> languages = {
        {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
        {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
        {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
        {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
        {"it", MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN)},
        {"pt-BR", MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN)},
        {"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA)},
        {"ja", MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)},
        {"zh-CN", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)},
        {"ar", MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_EGYPT)},
    };
    return languages;
}

std::map<UINT, std::wstring> StringTable(HMODULE module, LANGID language)
{
    std::map<UINT, std::wstring> strings;
    for (UINT block = 1; block <= 4096; ++block)
    {
        HRSRC resource = ::FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), language);
        if (!resource)
            continue;
        const WORD* entry = static_cast<const WORD*>(::LockResource(::LoadResource(module, resource)));
        for (UINT index = 0; index < 16; ++index)
        {
            if (*entry != 0)
                strings[(block - 1) * 16 + index] = std::wstring(reinterpret_cast<const wchar_t*>(entry + 1), *entry);
            entry += 1 + *entry;
        }
    }
    return strings;
}
} // namespace testsupport
