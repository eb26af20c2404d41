#include "plugins/network/NetworkWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "plugins/common/ListViewRows.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"
#include "plugins/network/NetworkText.h"
#include "plugins/common/SecretText.h"
#include "plugins/network/ShareDialog.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdAdaptersLabel = 100,
    IdAdapters,
    IdRefresh,
    IdStartNetworking,
    IdStopNetworking,
    IdDrivesLabel,
    IdDrives,
    IdConnect,
    IdDisconnect,
    IdOutput,
    IdStatus,
    IdClose,
    IdOutputName,
};

// While wpeutil waits for an address, the adapters are read this often, so
// that an address shows when it arrives.
const UINT_PTR kAdapterTimer = 1;
const UINT kAdapterTimerMs = 3000;

// Column widths in lines of text.
const int kAdapterColumnWidths[] = {8, 5, 9, 8, 14, 7, 9};

std::wstring WpeutilPath(const std::wstring& systemFolder)
{
    return systemFolder.empty() ? std::wstring() : systemFolder + L"\\wpeutil.exe";
}
} // namespace

NetworkWindow::NetworkWindow(const TessmoorHost* host, NetworkPlace place, AdapterReader readAdapters,
                             std::unique_ptr<ShareConnector> connector)
    : ConsoleRunWindow(host, ToolText(IDS_NETWORK_NAME)),
      m_place(std::move(place)),
      m_readAdapters(std::move(readAdapters)),
      m_connector(std::move(connector))
{
}

void NetworkWindow::OnCreate()
{
    const DWORD listStyle = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    const int unit = Metrics().lineHeight;
    AddText(ToolText(IDS_NETWORK_ADAPTERS_LABEL).c_str(), IdAdaptersLabel);
    HWND adapters = AddControl(WC_LISTVIEWW, ToolText(IDS_NETWORK_ADAPTERS_LABEL).c_str(), listStyle, IdAdapters);
    const std::vector<std::wstring> columns = AdapterColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        AddColumn(adapters, static_cast<int>(i), columns[i], unit * kAdapterColumnWidths[i]);
    AddButton(ToolText(IDS_NETWORK_REFRESH).c_str(), IdRefresh);
    if (m_place.windowsPE)
    {
        AddButton(ToolText(IDS_NETWORK_START).c_str(), IdStartNetworking);
        AddButton(ToolText(IDS_NETWORK_STOP).c_str(), IdStopNetworking);
        EnableWindow(Control(IdStopNetworking), FALSE);
    }
    AddText(ToolText(IDS_NETWORK_DRIVES_LABEL).c_str(), IdDrivesLabel);
    HWND drives = AddControl(WC_LISTVIEWW, ToolText(IDS_NETWORK_DRIVES_LABEL).c_str(), listStyle, IdDrives);
    AddColumn(drives, 0, ToolText(IDS_NETWORK_COLUMN_DRIVE), unit * 5);
    AddColumn(drives, 1, ToolText(IDS_NETWORK_COLUMN_SHARE), unit * 30);
    for (HWND list : {adapters, drives})
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    AddButton(ToolText(IDS_NETWORK_CONNECT).c_str(), IdConnect);
    AddButton(ToolText(IDS_NETWORK_DISCONNECT).c_str(), IdDisconnect);
    AddOutputBox(ToolText(IDS_NETWORK_OUTPUT_NAME), IdOutputName, IdOutput);
    AddStatus(IdStatus);
    AddButton(ToolText(IDS_NETWORK_CLOSE).c_str(), IdClose);
    Refresh();
    SetDialogButtons(IdRefresh, IdClose);
}

void NetworkWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    const int inner = width - 2 * m.margin;
    const int closeTop = height - m.margin - m.buttonHeight;
    const int statusTop = closeTop - m.gap - m.labelHeight * 2;
    const int outputHeight = m.lineHeight * 5;
    const int outputTop = statusTop - m.gap - outputHeight;
    int y = m.margin;
    Place(Control(IdAdaptersLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    // Room for both lists, two rows of buttons and the drives' label.
    const int lists = outputTop - y - 2 * (m.buttonHeight + 2 * m.gap) - m.labelHeight - m.gap;
    const int adaptersHeight = std::max(m.lineHeight * 4, lists * 3 / 5);
    Place(Control(IdAdapters), m.margin, y, inner, adaptersHeight);
    y += adaptersHeight + m.gap;
    int x = m.margin;
    for (int id : {IdRefresh, IdStartNetworking, IdStopNetworking})
    {
        if (!Control(id))
            continue;
        const int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, y, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    y += m.buttonHeight + m.gap * 2;
    Place(Control(IdDrivesLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    const int drivesHeight = std::max(m.lineHeight * 3, outputTop - 2 * m.gap - m.buttonHeight - y);
    Place(Control(IdDrives), m.margin, y, inner, drivesHeight);
    y += drivesHeight + m.gap;
    x = m.margin;
    for (int id : {IdConnect, IdDisconnect})
    {
        const int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, y, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    Place(Control(IdOutput), m.margin, outputTop, inner, outputHeight);
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight * 2);
    const int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, closeTop, closeWidth, m.buttonHeight);
}

void NetworkWindow::OnCommand(int id, int)
{
    if (id == IdStopNetworking)
    {
        StopNetworking();
        return;
    }
    if (Host().IsRunning())
        return;
    switch (id)
    {
    case IdRefresh: Refresh(); break;
    case IdStartNetworking: StartNetworking(); break;
    case IdConnect: ConnectShare(); break;
    case IdDisconnect: DisconnectDrive(); break;
    case IdClose: CloseTool(); break;
    }
}

DWORD NetworkWindow::ReadLists(size_t& adapterCount)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::vector<AdapterFacts> adapters;
    const DWORD error = m_readAdapters(adapters);
    HWND list = Control(IdAdapters);
    ListView_DeleteAllItems(list);
    for (const AdapterFacts& adapter : adapters)
        AddRow(list, AdapterCells(adapter));
    FitColumns(list);
    FillDrives();
    SetCursor(previous);
    adapterCount = adapters.size();
    return error;
}

void NetworkWindow::Refresh()
{
    size_t adapters = 0;
    const DWORD error = ReadLists(adapters);
    if (error != ERROR_SUCCESS)
        SetStatus(FormatToolText(IDS_NETWORK_ADAPTERS_FAILED, {SystemErrorText(error)}));
    else if (adapters == 0)
        SetStatus(ToolText(IDS_NETWORK_NO_ADAPTERS));
    else
        SetStatus(FormatToolText(IDS_NETWORK_ADAPTERS_FOUND, {std::to_wstring(adapters)}));
}

void NetworkWindow::FillDrives()
{
    m_drives = m_connector->Connections();
    HWND list = Control(IdDrives);
    ListView_DeleteAllItems(list);
    for (const DriveConnection& drive : m_drives)
        AddRow(list, {drive.local, drive.remote});
    FitColumns(list);
}

void NetworkWindow::StartNetworking()
{
    const std::wstring program = WpeutilPath(m_place.systemFolder);
    if (!FileExists(program))
    {
        const std::wstring message = FormatToolText(IDS_NETWORK_WPEUTIL_MISSING, {program});
        SetStatus(message);
        Ask(message, MB_OK | MB_ICONERROR);
        return;
    }
    if (Ask(ToolText(IDS_NETWORK_CONFIRM_START), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SetWindowTextW(Control(IdOutput), L"");
    const DWORD error = StartProgram(program, L"\"" + program + L"\" InitializeNetwork", m_place.systemFolder);
    if (error != ERROR_SUCCESS)
    {
        const std::wstring message = FormatToolText(IDS_NETWORK_START_FAILED, {program, SystemErrorText(error)});
        SetStatus(message);
        Ask(message, MB_OK | MB_ICONERROR);
        return;
    }
    m_stopped = false;
    SetStatus(ToolText(IDS_NETWORK_STARTING));
    SetBusy(true);
    SetTimer(Window(), kAdapterTimer, kAdapterTimerMs, nullptr);
}

void NetworkWindow::StopNetworking()
{
    if (!ProgramRunning())
        return;
    m_stopped = true;
    StopProgram();
}

bool NetworkWindow::OnToolMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&)
{
    if (message != WM_TIMER || wParam != kAdapterTimer)
        return false;
    size_t adapters = 0;
    if (ProgramRunning())
        ReadLists(adapters);
    return true;
}

void NetworkWindow::OnProgramEnded(const std::wstring& output, DWORD exitCode)
{
    KillTimer(Window(), kAdapterTimer);
    ShowInOutputBox(output);
    SetBusy(false);
    Refresh();
    if (exitCode == 0)
        SetStatus(ToolText(IDS_NETWORK_STARTED));
    else if (m_stopped && exitCode == ERROR_CANCELLED)
        SetStatus(ToolText(IDS_NETWORK_START_STOPPED));
    else
        SetStatus(FormatToolText(IDS_NETWORK_START_ENDED, {std::to_wstring(exitCode)}));
}

void NetworkWindow::ConnectShare()
{
    const std::vector<std::wstring> free = FreeDriveLetters(m_connector->UsedDriveLetters());
    if (free.empty())
    {
        Ask(ToolText(IDS_NETWORK_NO_FREE_LETTER), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ShareRequest request;
    SecretText password;
    if (!ShareDialog::Ask(GetAncestor(Window(), GA_ROOT), free, request, password))
        return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const DWORD result = m_connector->Connect(request.remote, request.local, request.user, password.Text());
    password.Wipe();
    SetCursor(previous);
    FillDrives();
    if (result == ERROR_SUCCESS)
    {
        SetStatus(FormatToolText(IDS_NETWORK_CONNECTED, {request.remote, request.local}));
        return;
    }
    std::wstring message =
        FormatToolText(IDS_NETWORK_CONNECT_FAILED, {request.remote, request.local, SystemErrorText(result)});
    const std::wstring provider = m_connector->ProviderErrorText();
    if (!provider.empty())
        message += L"\n" + provider;
    SetStatus(message);
    Ask(message, MB_OK | MB_ICONERROR);
}

void NetworkWindow::DisconnectDrive()
{
    const int row = ListView_GetNextItem(Control(IdDrives), -1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_drives.size())
    {
        Ask(ToolText(IDS_NETWORK_NONE_SELECTED), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const DriveConnection drive = m_drives[static_cast<size_t>(row)];
    if (Ask(FormatToolText(IDS_NETWORK_CONFIRM_DISCONNECT, {drive.local, drive.remote}), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    const DWORD result = m_connector->Disconnect(drive.local);
    FillDrives();
    if (result == ERROR_SUCCESS)
    {
        SetStatus(FormatToolText(IDS_NETWORK_DISCONNECTED, {drive.local}));
        return;
    }
    std::wstring message = FormatToolText(IDS_NETWORK_DISCONNECT_FAILED, {drive.local, SystemErrorText(result)});
    const std::wstring provider = m_connector->ProviderErrorText();
    if (!provider.empty())
        message += L"\n" + provider;
    SetStatus(message);
    Ask(message, MB_OK | MB_ICONERROR);
}

void NetworkWindow::SetBusy(bool busy)
{
    // While wpeutil starts networking, Stop has the focus; afterwards Refresh.
    SetRunControls(busy, IdStopNetworking, {IdRefresh, IdStartNetworking, IdConnect, IdDisconnect, IdClose}, IdRefresh);
}
} // namespace tessmoor
