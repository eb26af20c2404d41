// The string tables of a module, language by language, for the tests that
// check that every text is in every language the program ships.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport
{
struct ShippedLanguage
{
    const char* tag;
    LANGID id;
};

// The ten languages of the program's resources, English first.
const std::vector<ShippedLanguage>& ShippedLanguages();

// Every string of the module's string table in exactly that language, by id;
// empty entries are not listed.
std::map<UINT, std::wstring> StringTable(HMODULE module, LANGID language);
} // namespace testsupport
