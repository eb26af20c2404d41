// The plug-ins of one plug-in folder: read once, in display order.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pluginlib/DiagnosticsLog.h"
#include "pluginlib/PluginRecord.h"

namespace pluginlib
{
class PluginCatalog
{
public:
    // Reads pluginsFolder (full path). Each plug-in left out (an essential
    // line), each ignored entry and each icon replaced by the generic one adds
    // a sentence to problems. False, with the reason in problems, when the
    // folder is missing.
    bool Read(const std::wstring& pluginsFolder, std::vector<DiagnosticLine>& problems);

    PluginRecord* Find(const CString& id) const; // null for an unknown id
    const std::list<CString>& Order() const { return m_order; }
    const CString& Autostart() const { return m_autostart; } // empty: none

private:
    std::vector<std::unique_ptr<PluginRecord>> m_records; // in display order
    std::unordered_map<std::wstring, PluginRecord*> m_byId;
    std::list<CString> m_order;
    CString m_autostart;
};
} // namespace pluginlib
