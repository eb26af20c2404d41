// What the plug-in framework knows of one plug-in. Objects are owned by the
// library (the manager that handed them out); the program only reads them.
#pragma once

#include <windows.h>

#include <functional>
#include <list>

#include "framework/Framework.h"

// The values a library fills in when it builds a PluginMetadata.
struct PluginMetadataFields
{
    CString id;
    CString name;
    CString description; // lines separated by line feeds; the first is a summary
    CString captionText;
    HICON icon = nullptr; // owned by the library, never destroyed by the program
    CString iconFile;     // full path of the .ico file icon was read from; empty for the generic icon
    // When set, gives the icon in place of icon: the library reads an icon
    // from its file only when it is first asked for.
    std::function<HICON()> iconLoader;
    std::list<CString> requiredPlugins;
    std::list<CString> recommendedPlugins;
    bool showCaptionTextOnlyFirstPage = false;
};

class PluginMetadata
{
public:
    explicit PluginMetadata(const PluginMetadataFields& fields) : m_fields(fields) {}

    CString GetID() const { return m_fields.id; }
    CString GetName() const { return m_fields.name; }
    CString GetDescription() const { return m_fields.description; }
    CString GetCaptionText() const { return m_fields.captionText; }
    HICON GetIcon() const { return m_fields.iconLoader ? m_fields.iconLoader() : m_fields.icon; }
    // The .ico file of GetIcon, which holds its images of other sizes; empty
    // when the icon came from elsewhere.
    CString GetIconFile() const { return m_fields.iconFile; }
    std::list<CString> GetRequiredPlugins() const { return m_fields.requiredPlugins; }
    std::list<CString> GetRecommendedPlugins() const { return m_fields.recommendedPlugins; }
    // True: a switch to any screen but the chooser hides the caption band.
    bool IsShowCaptionTextOnlyFirstPage() const { return m_fields.showCaptionTextOnlyFirstPage; }

    const PluginMetadataFields& Fields() const { return m_fields; }

private:
    PluginMetadataFields m_fields;
};
