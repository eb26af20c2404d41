// One available plug-in: what its manifest says, where its folder is, and the
// metadata object that the shell reads.
#pragma once

#include <windows.h>

#include <string>

#include "contracts/PluginMetadata.h"
#include "pluginlib/ManifestParser.h"

namespace pluginlib
{
class PluginRecord
{
public:
    // iconFile: the plug-in's own .ico file, read when the icon is first
    // asked for, or empty for the generic icon.
    PluginRecord(const pluginmanifest::PluginDefinition& definition, const std::wstring& folder,
                 const std::wstring& iconFile);
    ~PluginRecord();
    PluginRecord(const PluginRecord&) = delete;
    PluginRecord& operator=(const PluginRecord&) = delete;

    const pluginmanifest::PluginDefinition& Definition() const { return m_definition; }
    // Full path of the plug-in's folder, no trailing backslash.
    const std::wstring& Folder() const { return m_folder; }
    CString Id() const { return m_metadata.GetID(); }
    CString DisplayName() const { return m_displayName; }
    const PluginMetadata& Metadata() const { return m_metadata; }

    // The caption text while the plug-in is hosted and has changed it; the
    // manifest's caption comes back with RestoreCaption.
    void SetCaptionText(const std::wstring& text);
    void RestoreCaptionText();

private:
    // The plug-in's own icon, read on the first call and destroyed with the
    // record; the generic icon when there is none or it cannot be read.
    HICON Icon();

    pluginmanifest::PluginDefinition m_definition;
    std::wstring m_folder;
    std::wstring m_iconFile;
    HICON m_ownIcon = nullptr;
    bool m_iconRead = false;
    CString m_displayName;
    PluginMetadata m_metadata;
};
} // namespace pluginlib
