#include "plugins/load-driver/LoadDriverWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "plugins/common/FolderPicker.h"
#include "plugins/common/LineBreaks.h"
#include "plugins/common/OpenFileDialog.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"
#include "plugins/load-driver/InfSearch.h"
#include "plugins/load-driver/LoadDriverText.h"
#include "plugins/load-driver/StorageChanges.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdPathLabel = 100,
    IdPath,
    IdAdd,
    IdChooseFile,
    IdChooseFolder,
    IdListLabel,
    IdList,
    IdNote,
    IdLoad,
    IdStop,
    IdOutput,
    IdStatus,
    IdCompare,
    IdClose,
    IdOutputName,
};

std::wstring ListOfFiles(const std::vector<std::wstring>& files)
{
    std::wstring text;
    for (const std::wstring& file : files)
        text += (text.empty() ? L"" : L"\n") + file;
    return text;
}
} // namespace

LoadDriverWindow::LoadDriverWindow(const TessmoorHost* host, DriverPlace place, std::unique_ptr<StorageSource> storage)
    : ConsoleRunWindow(host, ToolText(IDS_LOADDRIVER_NAME)), m_place(std::move(place)), m_storage(std::move(storage))
{
}

DriverInstaller LoadDriverWindow::Installer() const
{
    return InstallerFor(m_place.windowsPE, m_place.windowsBuild);
}

void LoadDriverWindow::OnCreate()
{
    AddLabel(ToolText(IDS_LOADDRIVER_PATH_LABEL).c_str(), IdPathLabel);
    AddControl(L"Edit", L"", WS_TABSTOP | ES_AUTOHSCROLL, IdPath, WS_EX_CLIENTEDGE);
    AddButton(ToolText(IDS_LOADDRIVER_ADD).c_str(), IdAdd);
    AddButton(ToolText(IDS_LOADDRIVER_CHOOSE_FILE).c_str(), IdChooseFile);
    AddButton(ToolText(IDS_LOADDRIVER_CHOOSE_FOLDER).c_str(), IdChooseFolder);
    AddLabel(ToolText(IDS_LOADDRIVER_LIST_LABEL).c_str(), IdListLabel);
    // A list's text is not shown: screen readers read it as the list's name.
    HWND list = AddControl(WC_LISTVIEWW, WithoutMnemonic(ToolText(IDS_LOADDRIVER_LIST_LABEL)).c_str(),
                           WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS, IdList);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    const std::wstring title = ToolText(IDS_LOADDRIVER_LIST_COLUMN);
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = Metrics().lineHeight * 45;
    ListView_InsertColumn(list, 0, &column);
    AddText(m_place.windowsPE ? ToolText(IDS_LOADDRIVER_PE_NOTE).c_str()
                              : FormatToolText(IDS_LOADDRIVER_WINDOWS_NOTE, {m_place.windowsFolder}).c_str(),
            IdNote);
    AddButton(ToolText(m_place.windowsPE ? IDS_LOADDRIVER_LOAD : IDS_LOADDRIVER_INSTALL).c_str(), IdLoad);
    AddButton(ToolText(IDS_LOADDRIVER_STOP).c_str(), IdStop);
    EnableWindow(Control(IdStop), FALSE);
    AddOutputBox(ToolText(IDS_LOADDRIVER_OUTPUT_NAME), IdOutputName, IdOutput);
    AddStatus(IdStatus);
    AddButton(ToolText(IDS_LOADDRIVER_COMPARE).c_str(), IdCompare);
    EnableWindow(Control(IdCompare), FALSE);
    AddButton(ToolText(IDS_LOADDRIVER_CLOSE).c_str(), IdClose);
    SetDialogButtons(IdLoad, IdClose);
}

int LoadDriverWindow::EnterButtonFor(HWND focus) const
{
    return focus != nullptr && focus == Control(IdPath) ? IdAdd : PluginWindow::EnterButtonFor(focus);
}

void LoadDriverWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    const int inner = width - 2 * m.margin;
    int y = m.margin;
    Place(Control(IdPathLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    int buttonsWidth = 0;
    for (int id : {IdAdd, IdChooseFile, IdChooseFolder})
        buttonsWidth += ButtonWidth(Control(id)) + m.gap;
    const int editWidth = std::max(m.lineHeight * 10, inner - buttonsWidth);
    Place(Control(IdPath), m.margin, y, editWidth, m.editHeight);
    int x = m.margin + editWidth + m.gap;
    for (int id : {IdAdd, IdChooseFile, IdChooseFolder})
    {
        const int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, y, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    y += std::max(m.editHeight, m.buttonHeight) + m.gap;
    Place(Control(IdListLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    const int closeTop = height - m.margin - m.buttonHeight;
    const int statusTop = closeTop - m.gap - m.labelHeight * 2;
    // The list and the output share the room left, the output a little more.
    const int room = statusTop - m.gap - y - (m.labelHeight * 2 + m.buttonHeight + 3 * m.gap);
    const int listHeight = std::max(m.lineHeight * 4, room * 2 / 5);
    Place(Control(IdList), m.margin, y, inner, listHeight);
    y += listHeight + m.gap;
    Place(Control(IdNote), m.margin, y, inner, m.labelHeight * 2);
    y += m.labelHeight * 2 + m.gap;
    const int loadWidth = ButtonWidth(Control(IdLoad));
    Place(Control(IdLoad), m.margin, y, loadWidth, m.buttonHeight);
    Place(Control(IdStop), m.margin + loadWidth + m.gap, y, ButtonWidth(Control(IdStop)), m.buttonHeight);
    y += m.buttonHeight + m.gap;
    Place(Control(IdOutput), m.margin, y, inner, statusTop - m.gap - y);
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight * 2);
    Place(Control(IdCompare), m.margin, closeTop, ButtonWidth(Control(IdCompare)), m.buttonHeight);
    const int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, closeTop, closeWidth, m.buttonHeight);
}

void LoadDriverWindow::OnCommand(int id, int)
{
    if (id == IdStop)
    {
        StopLoading();
        return;
    }
    if (Host().IsRunning())
        return;
    switch (id)
    {
    case IdAdd: AddTypedPath(); break;
    case IdChooseFile: ChooseFile(); break;
    case IdChooseFolder: ChooseFolder(); break;
    case IdLoad: StartLoading(); break;
    case IdCompare:
        ShowChanges();
        SetStatus(ToolText(IDS_LOADDRIVER_COMPARED));
        break;
    case IdClose: CloseTool(); break;
    }
}

void LoadDriverWindow::AddTypedPath()
{
    const int length = GetWindowTextLengthW(Control(IdPath));
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(Control(IdPath), &path[0], length + 1);
    path.resize(static_cast<size_t>(length));
    const size_t first = path.find_first_not_of(L' ');
    const size_t last = path.find_last_not_of(L' ');
    path = first == std::wstring::npos ? std::wstring() : path.substr(first, last - first + 1);
    if (path.empty())
    {
        Ask(ToolText(IDS_LOADDRIVER_EMPTY_PATH), MB_OK | MB_ICONINFORMATION);
        return;
    }
    AddPath(path);
}

void LoadDriverWindow::ChooseFile()
{
    std::wstring path;
    if (!ChooseOpenFile(GetAncestor(Window(), GA_ROOT),
                        {ToolText(IDS_LOADDRIVER_FILE_TITLE), ToolText(IDS_LOADDRIVER_FILTER_INF), L"*.inf",
                         ToolText(IDS_LOADDRIVER_FILTER_ALL)},
                        path))
        return;
    SetWindowTextW(Control(IdPath), path.c_str());
    AddPath(path);
}

void LoadDriverWindow::ChooseFolder()
{
    std::wstring folder;
    if (!PickFolder(GetAncestor(Window(), GA_ROOT), ToolText(IDS_LOADDRIVER_FOLDER_TITLE).c_str(), folder))
        return;
    SetWindowTextW(Control(IdPath), folder.c_str());
    AddPath(folder);
}

bool LoadDriverWindow::RefusePath(const std::wstring& path, InfCheck check)
{
    UINT text = 0;
    switch (check)
    {
    case InfCheck::Usable: return false;
    case InfCheck::NotFullPath: text = IDS_LOADDRIVER_NOT_FULL_PATH; break;
    case InfCheck::UnsafeCharacters: text = IDS_LOADDRIVER_UNSAFE; break;
    case InfCheck::NotAnInf: text = IDS_LOADDRIVER_NOT_INF; break;
    case InfCheck::NotFound: text = IDS_LOADDRIVER_NOT_FOUND; break;
    }
    const std::wstring message = FormatToolText(text, {path});
    SetStatus(message);
    Ask(message, MB_OK | MB_ICONWARNING);
    return true;
}

void LoadDriverWindow::AddPath(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!folder)
    {
        if (RefusePath(path, CheckInfPath(path)))
            return;
        AddToList(path);
        SetStatus(FormatToolText(IDS_LOADDRIVER_ADDED, {std::to_wstring(m_listed.size())}));
        return;
    }
    std::vector<std::wstring> found;
    const DWORD error = FindInfFiles(path, found);
    if (error != ERROR_SUCCESS)
    {
        Ask(FormatToolText(IDS_LOADDRIVER_FOLDER_UNREADABLE, {path, SystemErrorText(error)}), MB_OK | MB_ICONERROR);
        return;
    }
    size_t leftOut = 0;
    for (const std::wstring& inf : found)
    {
        if (CheckInfPath(inf) == InfCheck::Usable)
            AddToList(inf);
        else
            ++leftOut;
    }
    if (found.empty())
    {
        const std::wstring message = FormatToolText(IDS_LOADDRIVER_NONE_IN_FOLDER, {path});
        SetStatus(message);
        Ask(message, MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::wstring status = FormatToolText(IDS_LOADDRIVER_ADDED, {std::to_wstring(m_listed.size())});
    if (leftOut > 0)
        status += L" " + FormatToolText(IDS_LOADDRIVER_LEFT_OUT, {std::to_wstring(leftOut)});
    SetStatus(status);
}

void LoadDriverWindow::AddToList(const std::wstring& inf)
{
    const bool listed = std::any_of(m_listed.begin(), m_listed.end(), [&](const std::wstring& other) {
        return _wcsicmp(other.c_str(), inf.c_str()) == 0;
    });
    if (listed)
        return;
    HWND list = Control(IdList);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(m_listed.size());
    item.pszText = const_cast<wchar_t*>(inf.c_str());
    const int row = ListView_InsertItem(list, &item);
    ListView_SetCheckState(list, row, TRUE);
    m_listed.push_back(inf);
}

std::vector<std::wstring> LoadDriverWindow::CheckedDrivers() const
{
    std::vector<std::wstring> checked;
    HWND list = Control(IdList);
    for (size_t row = 0; row < m_listed.size(); ++row)
    {
        if (ListView_GetCheckState(list, static_cast<int>(row)))
            checked.push_back(m_listed[row]);
    }
    return checked;
}

void LoadDriverWindow::StartLoading()
{
    std::vector<std::wstring> drivers = CheckedDrivers();
    if (drivers.empty())
    {
        Ask(ToolText(IDS_LOADDRIVER_NONE_CHECKED), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::wstring program = InstallerPath(m_place.systemFolder, Installer());
    if (!FileExists(program))
    {
        const std::wstring message = FormatToolText(IDS_LOADDRIVER_MISSING_PROGRAM, {program});
        SetStatus(message);
        Ask(message, MB_OK | MB_ICONERROR);
        return;
    }
    // The files may have gone or changed since they were listed.
    for (const std::wstring& inf : drivers)
    {
        if (RefusePath(inf, CheckInfPath(inf)))
            return;
    }
    if (Ask(Confirmation(drivers), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_before = ReadStorage(*m_storage);
    SetCursor(previous);
    m_queue = drivers;
    m_next = 0;
    m_succeeded = 0;
    m_stopped = false;
    m_finishedText.clear();
    SetWindowTextW(Control(IdOutput), L"");
    EnableWindow(Control(IdCompare), FALSE);
    SetBusy(true);
    StartNext();
}

void LoadDriverWindow::StartNext()
{
    if (m_next >= m_queue.size())
    {
        FinishAll();
        return;
    }
    const std::wstring& inf = m_queue[m_next];
    const std::wstring program = InstallerPath(m_place.systemFolder, Installer());
    const std::wstring commandLine = BuildDriverCommandLine(program, Installer(), inf);
    m_finishedText += FormatToolText(IDS_LOADDRIVER_COMMAND, {commandLine}, TextUse::Stored) + L"\r\n";
    SetStatus(FormatToolText(IDS_LOADDRIVER_RUNNING, {InstallerFileName(Installer()), inf}));
    const DWORD error = StartProgram(program, commandLine, m_place.systemFolder);
    if (error != ERROR_SUCCESS)
    {
        m_finishedText += FormatToolText(IDS_LOADDRIVER_START_FAILED, {program, SystemErrorText(error)}) + L"\r\n\r\n";
        ++m_next;
        StartNext();
    }
}

std::wstring LoadDriverWindow::Confirmation(const std::vector<std::wstring>& drivers) const
{
    // Half the work area's width leaves the box's margins, icon and border
    // room on the screen.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(Window(), MONITOR_DEFAULTTONEAREST), &monitor);
    const int maxWidth = (monitor.rcWork.right - monitor.rcWork.left) / 2;
    const std::wstring files = BreakToWidth(
        ListOfFiles(drivers), maxWidth, [this](const std::wstring& line) { return TextWidth(line); }, L"    ");
    if (m_place.windowsPE)
        return FormatToolText(IDS_LOADDRIVER_CONFIRM_PE, {files});
    return FormatToolText(IDS_LOADDRIVER_CONFIRM_WINDOWS, {m_place.windowsFolder, files});
}

void LoadDriverWindow::StopLoading()
{
    if (!ProgramRunning())
        return;
    m_stopped = true;
    SetStatus(ToolText(IDS_LOADDRIVER_STOPPING));
    StopProgram();
}

void LoadDriverWindow::OnProgramOutput(const std::wstring& output)
{
    ShowInOutputBox(m_finishedText + output);
}

void LoadDriverWindow::OnProgramEnded(const std::wstring& programOutput, DWORD exitCode)
{
    if (m_next >= m_queue.size())
        return; // no driver of a run was under way
    std::wstring output = programOutput;
    if (output.empty())
        output = ToolText(IDS_LOADDRIVER_NO_OUTPUT);
    if (output.size() < 2 || output.compare(output.size() - 2, 2, L"\r\n") != 0)
        output += L"\r\n";
    const std::wstring& inf = m_queue[m_next];
    std::wstring outcome;
    // Ended by Stop: not a failure of the driver.
    const bool stoppedHere = m_stopped && exitCode == ERROR_CANCELLED;
    switch (stoppedHere ? DriverResult::Failed : ClassifyDriverExit(Installer(), exitCode))
    {
    case DriverResult::Done:
        outcome = FormatToolText(IDS_LOADDRIVER_RESULT_DONE, {inf});
        ++m_succeeded;
        break;
    case DriverResult::DoneRestartNeeded:
        outcome = FormatToolText(IDS_LOADDRIVER_RESULT_RESTART, {inf});
        ++m_succeeded;
        break;
    case DriverResult::DoneRestartStarted:
        outcome = FormatToolText(IDS_LOADDRIVER_RESULT_RESTARTING, {inf});
        ++m_succeeded;
        break;
    case DriverResult::AddedNoDevice:
        outcome = FormatToolText(IDS_LOADDRIVER_RESULT_NO_DEVICE, {inf});
        ++m_succeeded;
        break;
    case DriverResult::Failed:
        outcome = stoppedHere ? FormatToolText(IDS_LOADDRIVER_RESULT_STOPPED, {inf})
                              : FormatToolText(IDS_LOADDRIVER_RESULT_FAILED, {inf, std::to_wstring(exitCode)});
        break;
    }
    m_finishedText += output + outcome + L"\r\n\r\n";
    ++m_next;
    ShowInOutputBox(m_finishedText);
    if (m_stopped)
        FinishAll();
    else
        StartNext();
}

void LoadDriverWindow::FinishAll()
{
    SetBusy(false);
    ShowChanges();
    EnableWindow(Control(IdCompare), TRUE);
    const std::wstring succeeded = std::to_wstring(m_succeeded), all = std::to_wstring(m_queue.size());
    SetStatus(m_stopped ? FormatToolText(IDS_LOADDRIVER_STOPPED, {succeeded, all})
                        : FormatToolText(IDS_LOADDRIVER_FINISHED, {succeeded, all}));
}

void LoadDriverWindow::ShowChanges()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const StorageChanges changes = CompareStorage(m_before, ReadStorage(*m_storage));
    SetCursor(previous);
    const std::wstring text = m_finishedText + WithCrLf(DescribeStorageChanges(changes));
    SetWindowTextW(Control(IdOutput), text.c_str());
}

void LoadDriverWindow::SetBusy(bool busy)
{
    // While the driver program runs, Stop has the focus; afterwards Load does.
    SetRunControls(busy, IdStop, {IdPath, IdAdd, IdChooseFile, IdChooseFolder, IdList, IdLoad, IdClose}, IdLoad);
}
} // namespace tessmoor
