#include "pluginlib/PluginRecord.h"

#include "pluginlib/TextConversion.h"

namespace pluginlib
{
namespace
{
CString ToCString(const std::string& utf8)
{
    return CString(WideFromUtf8(utf8).c_str());
}

// A name or caption as one line of text: control characters (C0, DEL and
// C1, tabs and line breaks among them) would be drawn as boxes.
CString AsOneLine(std::wstring line)
{
    for (wchar_t& c : line)
    {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            c = L' ';
    }
    return CString(line.c_str());
}

std::list<CString> ToCStringList(const std::vector<std::string>& items)
{
    std::list<CString> list;
    for (const std::string& item : items)
        list.push_back(ToCString(item));
    return list;
}

PluginMetadataFields MetadataFields(const pluginmanifest::PluginDefinition& definition, const std::wstring& folder,
                                    HICON icon)
{
    PluginMetadataFields fields;
    fields.id = ToCString(definition.id);
    fields.name = AsOneLine(WideFromUtf8(definition.name));
    fields.description = ToCString(definition.description);
    fields.captionText = AsOneLine(WideFromUtf8(definition.caption));
    // The generic icon is shared by the system and is never destroyed.
    fields.icon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
    // The file the icon came from, so that other sizes can be read from it.
    if (icon)
        fields.iconFile = CString((folder + L"\\" + WideFromUtf8(definition.icon)).c_str());
    fields.requiredPlugins = ToCStringList(definition.required);
    fields.recommendedPlugins = ToCStringList(definition.recommended);
    fields.showCaptionTextOnlyFirstPage = definition.captionOnlyOnFirstPage;
    return fields;
}
} // namespace

PluginRecord::PluginRecord(const pluginmanifest::PluginDefinition& definition, const std::wstring& folder, HICON icon)
    : m_definition(definition),
      m_folder(folder),
      m_ownIcon(icon),
      m_displayName(AsOneLine(WideFromUtf8(definition.shortName))),
      m_metadata(MetadataFields(definition, folder, icon))
{
}

PluginRecord::~PluginRecord()
{
    if (m_ownIcon)
        DestroyIcon(m_ownIcon);
}

void PluginRecord::SetCaptionText(const std::wstring& text)
{
    PluginMetadataFields fields = m_metadata.Fields();
    fields.captionText = AsOneLine(text);
    m_metadata = PluginMetadata(fields);
}

void PluginRecord::RestoreCaptionText()
{
    SetCaptionText(WideFromUtf8(m_definition.caption));
}
} // namespace pluginlib
