// The bundled tools' own texts: each tool keeps its strings in its own string
// table, one LANGUAGE block per shipped language, and shows them in the
// language the shell shows.
#pragma once

#include <string>

#include "sdk/TessmoorPlugin.h"

namespace tessmoor
{
// Chooses the language of this tool's texts from the host's language tag;
// English when the host is older than the tag or names a language the tool
// does not ship. Called once, in the tool's create function.
void SetToolLanguage(const TessmoorHost* host);

// The language id that SetToolLanguage chose (English until it is called).
LANGID ToolLanguage();

// True when that language reads right to left (Arabic): the tool's windows
// and dialogs are then mirrored, and their texts read from the right.
bool ToolReadsRightToLeft();
// WS_EX_LAYOUTRTL for a tool's top-level or hosted window in such a language
// (its children inherit it), else 0.
DWORD ToolLayoutStyle();
// WS_EX_RTLREADING for a control that shows the tool's sentences, so that one
// starting with a Latin word or a placeholder reads in the right order.
DWORD ToolReadingStyle();
// MessageBoxW in the tool's direction: reading from the right and aligned
// to the right in a language that reads right to left.
int ToolMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
// A path, number or command line put into a sentence: kept left to right
// inside right-to-left text by left-to-right marks on both sides.
std::wstring LeftToRight(const std::wstring& text);
// A value shown in the tool's right-to-left text (a path, a drive letter, a
// share, a number): each of its lines without Arabic or Hebrew letters is
// kept left to right, so "C:\" does not read as "\:C". A line with such
// letters is left to the reading order of its own words. In a left-to-right
// language the text comes back unchanged.
std::wstring LeftToRightValue(const std::wstring& text);

// Maps a BCP 47 tag to the language id of one of the shipped languages:
// the exact tag, then its language ("de-CH" gives German, "pt-PT" Brazilian
// Portuguese), else English.
LANGID LanguageIdForTag(const wchar_t* tag);

// The module this code is linked into: the tool's DLL (or a test program),
// which holds the tool's resources, dialogs and controls.
HMODULE ToolModule();

// String `id` of this module's string table in the chosen language, else in
// English; empty when neither has it.
std::wstring ToolText(UINT id);
} // namespace tessmoor
