#include "plugins/backup-files/BackupWindow.h"

#include <commctrl.h>
#include <dbt.h>

#include <algorithm>

#include "plugins/backup-files/BackupFilesText.h"
#include "plugins/common/FolderPicker.h"
#include "plugins/backup-files/LongPath.h"
#include "plugins/backup-files/UserProfiles.h"
#include "plugins/common/Drives.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdSourceLabel = 100,
    IdSource,
    IdBrowseSource,
    IdProfiles,
    IdDestinationLabel,
    IdDestination,
    IdExplanation,
    IdStart,
    IdCancel,
    IdProgress,
    IdStatus,
    IdCurrentFile,
    IdSummary,
    IdClose,
    IdProgressName,
    IdSummaryName,
};

// Posted by the worker when the backup ended, with the run's number.
const UINT kFinishedMessage = WM_APP + 2;
// The progress is shown about ten times a second, however fast files go.
const UINT_PTR kProgressTimer = 1;
const UINT kProgressInterval = 100;
// Posted to itself when "Browse..." is chosen, so the folder picker opens
// after the combo box has finished its selection change.
const UINT kBrowseDestinationMessage = WM_APP + 3;
const int kProgressRange = 1000;

std::wstring EditText(HWND edit)
{
    int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], length + 1)));
    size_t first = text.find_first_not_of(L" \t\"");
    size_t last = text.find_last_not_of(L" \t\"");
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

std::wstring ItemText(HWND combo, size_t index)
{
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length < 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
    return text;
}
} // namespace

BackupWindow::BackupWindow(const TessmoorHost* host) : PluginWindow(host, ToolText(IDS_BACKUP_NAME))
{
}

BackupWindow::~BackupWindow()
{
    StopWorker();
}

void BackupWindow::OnCreate()
{
    AddLabel(ToolText(IDS_BACKUP_SOURCE_LABEL).c_str(), IdSourceLabel);
    AddControl(L"Edit", L"", WS_TABSTOP | ES_AUTOHSCROLL, IdSource, WS_EX_CLIENTEDGE);
    AddButton(ToolText(IDS_BACKUP_BROWSE_SOURCE).c_str(), IdBrowseSource);
    AddButton(ToolText(IDS_BACKUP_PROFILES).c_str(), IdProfiles);
    AddLabel(ToolText(IDS_BACKUP_DESTINATION_LABEL).c_str(), IdDestinationLabel);
    // A drop-down with an edit field: a drive from the list, a folder from
    // "Browse...", or a folder typed in when no picker is available.
    AddControl(L"ComboBox", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, IdDestination);
    AddText(ToolText(IDS_BACKUP_EXPLANATION).c_str(), IdExplanation);
    AddButton(ToolText(IDS_BACKUP_START).c_str(), IdStart);
    AddButton(ToolText(IDS_BACKUP_CANCEL).c_str(), IdCancel);
    EnableWindow(Control(IdCancel), FALSE);
    // A progress bar shows no text: screen readers read its text, or the
    // label just before it, as its name.
    const std::wstring progressName = ToolText(IDS_BACKUP_PROGRESS_NAME);
    AddNameLabel(progressName, IdProgressName);
    AddControl(PROGRESS_CLASSW, progressName.c_str(), 0, IdProgress);
    SendMessageW(Control(IdProgress), PBM_SETRANGE32, 0, kProgressRange);
    AddStatus(IdStatus);
    AddControl(L"Static", L"", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, IdCurrentFile);
    AddNameLabel(ToolText(IDS_BACKUP_RESULT_NAME), IdSummaryName);
    // The result is the tool's own sentences, with the paths in it kept left
    // to right: it reads in the tool's direction.
    AddControl(L"Edit", L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, IdSummary,
               WS_EX_CLIENTEDGE | ToolReadingStyle());
    AddButton(ToolText(IDS_BACKUP_CLOSE).c_str(), IdClose);
    RefreshDestinations();
    SetDialogButtons(IdStart, IdClose);
}

void BackupWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    int inner = width - 2 * m.margin;
    int labelWidth = std::max(TextWidth(WithoutMnemonic(ToolText(IDS_BACKUP_SOURCE_LABEL))),
                              TextWidth(WithoutMnemonic(ToolText(IDS_BACKUP_DESTINATION_LABEL)))) +
                     m.gap;
    int browseWidth = ButtonWidth(Control(IdBrowseSource));
    int profilesWidth = ButtonWidth(Control(IdProfiles));
    int fieldLeft = m.margin + labelWidth;
    int fieldWidth = inner - labelWidth - browseWidth - profilesWidth - 2 * m.gap;
    int y = m.margin;
    int labelOffset = (m.editHeight - m.labelHeight) / 2;
    Place(Control(IdSourceLabel), m.margin, y + labelOffset, labelWidth, m.labelHeight);
    Place(Control(IdSource), fieldLeft, y, fieldWidth, m.editHeight);
    Place(Control(IdBrowseSource), fieldLeft + fieldWidth + m.gap, y + (m.editHeight - m.buttonHeight) / 2, browseWidth,
          m.buttonHeight);
    Place(Control(IdProfiles), fieldLeft + fieldWidth + browseWidth + 2 * m.gap,
          y + (m.editHeight - m.buttonHeight) / 2, profilesWidth, m.buttonHeight);
    y += m.editHeight + m.gap;
    Place(Control(IdDestinationLabel), m.margin, y + labelOffset, labelWidth, m.labelHeight);
    // A drop-down list's height includes its list.
    Place(Control(IdDestination), fieldLeft, y, fieldWidth, m.editHeight * 10);
    y += m.editHeight + m.gap;
    Place(Control(IdExplanation), m.margin, y, inner, m.labelHeight * 2);
    y += m.labelHeight * 2 + m.gap;
    int startWidth = ButtonWidth(Control(IdStart));
    Place(Control(IdStart), m.margin, y, startWidth, m.buttonHeight);
    Place(Control(IdCancel), m.margin + startWidth + m.gap, y, ButtonWidth(Control(IdCancel)), m.buttonHeight);
    y += m.buttonHeight + m.gap;
    Place(Control(IdProgress), m.margin, y, inner, m.lineHeight + 4);
    y += m.lineHeight + 4 + m.gap;
    Place(Control(IdStatus), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight;
    Place(Control(IdCurrentFile), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap;
    int closeTop = height - m.margin - m.buttonHeight;
    Place(Control(IdSummary), m.margin, y, inner, closeTop - m.gap - y);
    int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, closeTop, closeWidth, m.buttonHeight);
}

void BackupWindow::OnCommand(int id, int code)
{
    switch (id)
    {
    case IdBrowseSource: BrowseSource(); break;
    case IdProfiles: ChooseProfile(); break;
    case IdDestination:
        // CBN_SELENDOK: an item picked from the open list (a click, or Enter),
        // not the arrow keys passing over it in the closed box.
        if (code == CBN_SELENDOK)
            OnDestinationChosen();
        else if (code == CBN_EDITCHANGE)
            m_chosenDestination = DestinationInCombo();
        break;
    case IdStart: Start(); break;
    case IdCancel:
        if (m_job)
        {
            m_job->Cancel();
            EnableWindow(Control(IdCancel), FALSE);
            SetStatus(ToolText(IDS_BACKUP_CANCELLING));
        }
        break;
    case IdClose:
        if (!m_job)
            CloseTool();
        break;
    }
}

bool BackupWindow::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message)
    {
    case WM_DEVICECHANGE:
        // A drive came or went: the destinations follow.
        RefreshDestinations();
        result = TRUE;
        return true;
    case WM_TIMER:
        if (wParam != kProgressTimer)
            return false;
        ShowProgress();
        return true;
    case kFinishedMessage: OnFinished(wParam); return true;
    case kBrowseDestinationMessage:
        // Only while "Browse..." is the chosen item: a notice from elsewhere
        // opens nothing.
        if (SendMessageW(Control(IdDestination), CB_GETCURSEL, 0, 0) == static_cast<LRESULT>(m_destinations.size()))
            BrowseDestination();
        return true;
    default: return false;
    }
}

void BackupWindow::OnDestroy()
{
    StopWorker();
}

void BackupWindow::StopWorker()
{
    if (m_job)
        m_job->Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void BackupWindow::RefreshDestinations()
{
    HWND combo = Control(IdDestination);
    m_destinations.clear();
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const DriveInfo& drive : ListDrives({DRIVE_REMOVABLE, DRIVE_FIXED}))
    {
        if (!drive.hasMedia)
            continue;
        m_destinations.push_back(drive.root);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DescribeDrive(drive).c_str()));
    }
    for (const std::wstring& folder : m_pickedFolders)
    {
        m_destinations.push_back(folder);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    }
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToolText(IDS_BACKUP_BROWSE_ITEM).c_str()));
    // What was chosen or typed stays, as long as it is not a drive that went away.
    auto chosen = std::find(m_destinations.begin(), m_destinations.end(), m_chosenDestination);
    if (chosen != m_destinations.end())
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen - m_destinations.begin()), 0);
    else if (m_chosenDestination.size() > 3)
        SetWindowTextW(combo, m_chosenDestination.c_str());
    else
        m_chosenDestination.clear();
}

std::wstring BackupWindow::DestinationInCombo() const
{
    HWND combo = Control(IdDestination);
    std::wstring text = EditText(combo);
    for (size_t index = 0; index < m_destinations.size(); ++index)
    {
        if (ItemText(combo, index) == text)
            return m_destinations[index];
    }
    return text == ToolText(IDS_BACKUP_BROWSE_ITEM) ? std::wstring() : text;
}

void BackupWindow::OnDestinationChosen()
{
    LRESULT index = SendMessageW(Control(IdDestination), CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<size_t>(index) < m_destinations.size())
        m_chosenDestination = m_destinations[static_cast<size_t>(index)];
    else if (index >= 0)
        PostMessageW(Window(), kBrowseDestinationMessage, 0, 0);
}

void BackupWindow::BrowseDestination()
{
    std::wstring folder;
    if (PickFolder(GetAncestor(Window(), GA_ROOT), ToolText(IDS_BACKUP_PICK_DESTINATION).c_str(), folder))
    {
        if (std::find(m_pickedFolders.begin(), m_pickedFolders.end(), folder) == m_pickedFolders.end())
            m_pickedFolders.push_back(folder);
        m_chosenDestination = folder;
    }
    RefreshDestinations();
}

void BackupWindow::ChooseProfile()
{
    std::vector<std::wstring> roots;
    for (const DriveInfo& drive : ListDrives({DRIVE_FIXED, DRIVE_REMOVABLE}))
    {
        if (drive.hasMedia)
            roots.push_back(drive.root);
    }
    std::vector<std::wstring> profiles = FindUserProfiles(roots);
    if (profiles.empty())
    {
        Ask(ToolText(IDS_BACKUP_NO_PROFILES), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A menu below the button, which the keyboard works as well as the mouse.
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < profiles.size(); ++i)
        AppendMenuW(menu, MF_STRING, i + 1, profiles[i].c_str());
    RECT button = {};
    GetWindowRect(Control(IdProfiles), &button);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                           button.left, button.bottom, Window(), nullptr));
    DestroyMenu(menu);
    if (chosen > 0 && chosen <= profiles.size())
    {
        SetWindowTextW(Control(IdSource), profiles[chosen - 1].c_str());
        SetFocus(Control(IdSource));
    }
}

void BackupWindow::BrowseSource()
{
    std::wstring folder;
    if (PickFolder(GetAncestor(Window(), GA_ROOT), ToolText(IDS_BACKUP_PICK_SOURCE).c_str(), folder))
        SetWindowTextW(Control(IdSource), folder.c_str());
}

void BackupWindow::Start(BackupJob::Options options)
{
    if (m_job)
        return;
    std::wstring source = EditText(Control(IdSource));
    if (source.empty())
    {
        Ask(ToolText(IDS_BACKUP_ENTER_SOURCE), MB_OK | MB_ICONINFORMATION);
        SetFocus(Control(IdSource));
        return;
    }
    std::wstring destination = DestinationInCombo();
    if (destination.empty())
    {
        Ask(ToolText(IDS_BACKUP_ENTER_DESTINATION), MB_OK | MB_ICONINFORMATION);
        SetFocus(Control(IdDestination));
        return;
    }
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    m_startSource = source;
    m_startDestination = destination;
    m_job = std::make_unique<BackupJob>(source, destination, now, options);
    m_result = BackupResult();
    SetWindowTextW(Control(IdSummary), L"");
    SendMessageW(Control(IdProgress), PBM_SETPOS, 0, 0);
    SetRunningState(true);
    m_startTick = GetTickCount64();
    SetTimer(Window(), kProgressTimer, kProgressInterval, nullptr);
    HWND window = Window();
    BackupJob* job = m_job.get();
    const WPARAM run = ++m_run;
    m_workerDone = false;
    m_worker = std::thread([this, window, job, run] {
        m_result = job->Run([] {});
        m_workerDone = true;
        PostMessageW(window, kFinishedMessage, run, 0);
    });
}

void BackupWindow::ShowProgress()
{
    if (!m_job)
        return;
    BackupProgress progress = m_job->Progress();
    int position = 0;
    if (progress.totalBytes > 0)
        position = static_cast<int>(progress.doneBytes * kProgressRange / progress.totalBytes);
    else if (progress.totalFiles > 0)
        position = static_cast<int>(progress.doneFiles * kProgressRange / progress.totalFiles);
    SendMessageW(Control(IdProgress), PBM_SETPOS, static_cast<WPARAM>(std::min(position, kProgressRange)), 0);
    SetStatus(DescribeBackupProgress(progress, GetTickCount64() - m_startTick));
    SetWindowTextW(Control(IdCurrentFile), progress.currentFile.c_str());
}

void BackupWindow::OnFinished(WPARAM run)
{
    // A notice from elsewhere, or of an earlier run, is not the end of this
    // one; once the worker is done, joining it waits for nothing.
    if (!m_job || run != m_run || !m_workerDone)
        return;
    Finish();
}

void BackupWindow::Finish()
{
    KillTimer(Window(), kProgressTimer);
    if (m_worker.joinable())
        m_worker.join();
    ShowProgress();
    m_job.reset();
    SetWindowTextW(Control(IdCurrentFile), L"");
    const std::wstring result = DescribeBackupResult(m_result);
    SetWindowTextW(Control(IdSummary), WithCrLf(result).c_str());
    // The status line, which screen readers are told of as it changes, says
    // how the backup ended; the box has the details.
    SetStatus(result.substr(0, result.find(L'\n')));
    SetRunningState(false);
    if (!m_result.tooBigFiles.empty())
    {
        // The destination cannot hold some files: the user may leave them out.
        if (Ask(m_result.startError + L"\n\n" + ToolText(IDS_BACKUP_SKIP_TOO_BIG), MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            SetWindowTextW(Control(IdSource), m_startSource.c_str());
            BackupJob::Options options;
            options.skipTooBigFiles = true;
            Start(options);
        }
    }
    else if (!m_result.startError.empty())
    {
        Ask(m_result.startError, MB_OK | MB_ICONERROR);
    }
}

void BackupWindow::SetRunningState(bool running)
{
    // While copying, Cancel has the focus, so that the keyboard can stop the
    // backup; afterwards Start has it.
    SetRunControls(running, IdCancel, {IdSource, IdBrowseSource, IdProfiles, IdDestination, IdStart, IdClose}, IdStart);
}
} // namespace tessmoor

TESSMOOR_PLUGIN_EXPORT HWND WINAPI TessmoorCreatePluginWindow(HWND hwndHost, const TessmoorHost* host)
{
    return tessmoor::PluginWindow::CreateForHost(hwndHost, host, tessmoor::PluginWindow::Make<tessmoor::BackupWindow>);
}
