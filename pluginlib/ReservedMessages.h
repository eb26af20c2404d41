// The window messages that Tessmoor's main window handles itself and never
// passes on to a plug-in, whoever asks: the fixed ones of the manifest reader
// and the library's registered messages.
#pragma once

#include <vector>

#include "pluginlib/ManifestParser.h"

namespace pluginlib
{
const std::vector<pluginmanifest::ReservedMessage>& ShellReservedMessages();
} // namespace pluginlib
