// The runner's texts, from its string table.
#pragma once

#include <windows.h>

#include <string>

// String id of the runner's table, with "%s" replaced by argument.
std::wstring RunnerText(UINT id, const std::wstring& argument = std::wstring());
