// The library's texts that reach the user's screen: sentences of its string
// table (LibraryResources.h) with positional inserts ("%1", "%2", ...), so
// that each language places the names where its grammar wants them. Each is
// made twice: in the language the shell put in force (AfxSetResourceLanguage)
// for the user, and in English for the diagnostics log, which support reads
// whatever the image's language.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace pluginlib
{
struct TextPair
{
    TextPair() = default;
    // A name, path or number: the same in both languages.
    TextPair(const std::wstring& text) : shown(text), logged(text) {}
    TextPair(std::wstring shownText, std::wstring loggedText)
        : shown(std::move(shownText)), logged(std::move(loggedText))
    {
    }

    std::wstring shown;  // in the language in force
    std::wstring logged; // in English
};

// PluginLibrary.dll, whose resources hold the texts.
HINSTANCE LibraryInstance();

// Sentence id of the string table with "%1" to "%n" replaced by the inserts,
// in order. Inserts are put in as they are: a "%" in a file name stays.
TextPair LibraryText(UINT id, std::initializer_list<TextPair> inserts = {});

// Windows' own description of a Win32 error code, in the language in force
// where Windows has it and in English for the log. A description that names
// its file as "%1" gets fileName, quoted, there.
TextPair SystemErrorTexts(DWORD error, const std::wstring& fileName = std::wstring());
} // namespace pluginlib
