// Included by the tools' .rc files in place of <windows.h>. The resource
// compiler's reading of the mingw-w64 headers lacks two of the sub-language
// ids of the shipped languages; their documented values are given here.
#pragma once

#include <windows.h>

#ifndef SUBLANG_RUSSIAN_RUSSIA
#define SUBLANG_RUSSIAN_RUSSIA 0x01
#endif
#ifndef SUBLANG_JAPANESE_JAPAN
#define SUBLANG_JAPANESE_JAPAN 0x01
#endif
