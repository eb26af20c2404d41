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
    // a sentence to problems. False, and nothing read, when the folder is
    // missing.
    // With onlyId, only that subfolder is read, and no plugins.json.
    bool Read(const std::wstring& pluginsFolder, std::vector<DiagnosticLine>& problems,
              const std::wstring& onlyId = std::wstring());

    // The shipped language the shell shows for the plug-in folder
    // pluginsFolder: the "language" its plugins.json forces, else the user's
    // interface language of Windows (the image's language in Windows PE).
    // A BCP 47 tag, as "de" or "pt-BR".
    static std::wstring ChooseLanguage(const std::wstring& pluginsFolder);

    PluginRecord* Find(const CString& id) const; // null for an unknown id
    const std::list<CString>& Order() const { return m_order; }
    const CString& Autostart() const { return m_autostart; } // empty: none
    // The language whose texts the records hold (see ChooseLanguage); the
    // string lives as long as the catalog.
    const std::wstring& Language() const { return m_language; }

private:
    std::vector<std::unique_ptr<PluginRecord>> m_records; // in display order
    std::unordered_map<std::wstring, PluginRecord*> m_byId;
    std::list<CString> m_order;
    CString m_autostart;
    std::wstring m_language = L"en";
};
} // namespace pluginlib
