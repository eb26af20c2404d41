// The language of the program's own resources. Windows picks a resource's
// language by rules of its own (and Wine by others); a program that shows
// one chosen language asks for it by name here. Strings, dialog templates
// and property pages of the framework are all found through these functions.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/Export.h"

// The language to take resources in; 0 (the start) leaves the choice to
// Windows.
FRAMEWORK_API void AfxSetResourceLanguage(LANGID language);
FRAMEWORK_API LANGID AfxGetResourceLanguage();

// Every copy of one resource, best first: the resource language, then a
// language with the same primary language (German for Swiss German), then US
// English, then the one Windows picks. Empty when the module has none.
FRAMEWORK_API std::vector<HRSRC> AfxFindResourceCandidates(HINSTANCE hInst, LPCWSTR lpszName, LPCWSTR lpszType);
// The best of them, or null.
FRAMEWORK_API HRSRC AfxFindResource(HINSTANCE hInst, LPCWSTR lpszName, LPCWSTR lpszType);
