#include "plugins/system-info/SystemInfoWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include "plugins/common/ListViewRows.h"
#include "plugins/common/TextFormat.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdFacts = 100,
    IdVolumesLabel,
    IdVolumes,
    IdStatus,
    IdRefresh,
    IdCopy,
    IdSave,
    IdClose,
};

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? std::wstring(name) : std::wstring();
}
} // namespace

SystemInfoWindow::SystemInfoWindow(const TessmoorHost* host) : PluginWindow(host, L"System Information")
{
}

void SystemInfoWindow::OnCreate()
{
    const DWORD listStyle = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    HWND facts = AddControl(WC_LISTVIEWW, L"System", listStyle, IdFacts);
    HWND volumes = AddControl(WC_LISTVIEWW, L"Volumes", listStyle, IdVolumes);
    for (HWND list : {facts, volumes})
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    int unit = Metrics().lineHeight;
    AddColumn(facts, 0, L"Item", unit * 8);
    AddColumn(facts, 1, L"Value", unit * 40);
    AddText(L"Volumes:", IdVolumesLabel);
    AddColumn(volumes, 0, L"Drive", unit * 4);
    AddColumn(volumes, 1, L"Label", unit * 9);
    AddColumn(volumes, 2, L"File system", unit * 6);
    AddColumn(volumes, 3, L"Type", unit * 8);
    AddColumn(volumes, 4, L"Size", unit * 6);
    AddColumn(volumes, 5, L"Free", unit * 6);
    AddText(L"", IdStatus);
    AddButton(L"&Refresh", IdRefresh);
    AddButton(L"&Copy", IdCopy);
    AddButton(L"&Save...", IdSave);
    AddButton(L"Close", IdClose);
    Refresh();
}

void SystemInfoWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    int inner = width - 2 * m.margin;
    // Room for the header and the five facts.
    int factsHeight = m.lineHeight * 7 + m.gap * 3;
    Place(Control(IdFacts), m.margin, m.margin, inner, factsHeight);
    int y = m.margin + factsHeight + m.gap;
    Place(Control(IdVolumesLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    int buttonsTop = height - m.margin - m.buttonHeight;
    int statusTop = buttonsTop - m.gap - m.labelHeight;
    Place(Control(IdVolumes), m.margin, y, inner, statusTop - m.gap - y);
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight);
    int x = m.margin;
    for (int id : {IdRefresh, IdCopy, IdSave})
    {
        int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, buttonsTop, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, buttonsTop, closeWidth, m.buttonHeight);
}

void SystemInfoWindow::OnCommand(int id, int)
{
    switch (id)
    {
    case IdRefresh:
        Refresh();
        SetStatus(L"The information was read again.");
        break;
    case IdCopy: Copy(); break;
    case IdSave: Save(); break;
    case IdClose: CloseTool(); break;
    }
}

void SystemInfoWindow::Refresh()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_facts = GatherSystemFacts();
    HWND facts = Control(IdFacts);
    ListView_DeleteAllItems(facts);
    for (const auto& [label, value] : DescribeSystem(m_facts))
        AddRow(facts, {label, value});
    HWND volumes = Control(IdVolumes);
    ListView_DeleteAllItems(volumes);
    for (const DriveInfo& volume : m_facts.volumes)
    {
        if (volume.hasMedia)
            AddRow(volumes, {volume.Letter(), volume.label, volume.fileSystem, DriveTypeName(volume.type),
                             FormatByteSize(volume.totalBytes), FormatByteSize(volume.freeBytes)});
        else
            AddRow(volumes, {volume.Letter(), L"no media", L"", DriveTypeName(volume.type), L"", L""});
    }
    SetCursor(previous);
}

void SystemInfoWindow::Copy()
{
    DWORD error = CopyTextToClipboard(Window(), FormatSystemReport(m_facts));
    if (error == ERROR_SUCCESS)
        SetStatus(L"The system information is on the clipboard.");
    else
        Ask(L"The system information could not be put on the clipboard: " + SystemErrorText(error),
            MB_OK | MB_ICONERROR);
}

void SystemInfoWindow::Save()
{
    std::wstring suggested = L"System Information";
    std::wstring computer = ComputerName();
    if (!computer.empty())
        suggested += L" " + computer;
    suggested += L".txt";
    wchar_t path[32768] = {};
    suggested.copy(path, suggested.size());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = GetAncestor(Window(), GA_ROOT);
    dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof(path) / sizeof(path[0]);
    dialog.lpstrTitle = L"Save the system information";
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog))
        return;
    DWORD error = WriteUtf8TextFile(path, FormatSystemReport(m_facts));
    if (error == ERROR_SUCCESS)
        SetStatus(std::wstring(L"Saved to ") + path);
    else
        Ask(std::wstring(L"The system information could not be saved to ") + path + L": " + SystemErrorText(error),
            MB_OK | MB_ICONERROR);
}

void SystemInfoWindow::SetStatus(const std::wstring& text)
{
    SetWindowTextW(Control(IdStatus), text.c_str());
}
} // namespace tessmoor

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    if (!tessmoor::PluginHost::IsUsable(host))
        return nullptr;
    return tessmoor::PluginWindow::Create(std::make_unique<tessmoor::SystemInfoWindow>(host), hwndHost);
}
