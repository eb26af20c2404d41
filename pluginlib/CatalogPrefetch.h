// The plug-in folder read on a thread of its own, started before the
// program makes its first windows (PluginManager::BeginReading), so that the
// reading of every manifest and icon header overlaps the making of the
// windows. The manager's Initialize takes what was read. User-interface
// thread only; the read itself touches nothing but its own catalog.
#pragma once

#include <string>
#include <vector>

#include "pluginlib/DiagnosticsLog.h"
#include "pluginlib/PluginCatalog.h"

namespace pluginlib
{
class CatalogPrefetch
{
public:
    // Starts reading pluginsFolder (with onlyId, only that subfolder), unless
    // a read is started already and not yet taken.
    static void Start(const std::wstring& pluginsFolder, const std::wstring& onlyId);

    // What the read started for this folder and id gave, once it has ended:
    // the catalog, the problems it found and whether the folder was there
    // (PluginCatalog::Read's result). False, with nothing taken, when no
    // read was started for them. A read started for another folder is
    // dropped.
    static bool Take(const std::wstring& pluginsFolder, const std::wstring& onlyId, PluginCatalog& catalog,
                     std::vector<DiagnosticLine>& problems, bool& read);
};
} // namespace pluginlib
