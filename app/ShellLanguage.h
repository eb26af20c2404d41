// The language the shell shows. The plug-in library decides which one
// (PluginManager::GetShellLanguage); the shell puts it in force before it
// makes its first window, so that every window, text and layout follows it.
#pragma once

#include "framework/Framework.h"

struct ShellLanguage
{
    CString tag;             // BCP 47, as "de" or "pt-BR"
    LANGID resourceLanguage; // the language id the resources are looked up by
    bool rightToLeft;        // the language's script reads right to left
};

// What Windows knows of a language tag; US English for a tag it does not know.
ShellLanguage DescribeShellLanguage(const CString& tag);

// Puts the language in force for this process: the framework finds the
// program's strings and dialogs in it, the system's own texts (message box
// buttons) follow it where Windows lets a thread choose, and for a
// right-to-left language every window made from now on is mirrored.
void ApplyShellLanguage(const ShellLanguage& language);
