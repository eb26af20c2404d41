#include "plugins/check-disk/CheckDiskWindow.h"

#include <algorithm>

#include "plugins/check-disk/CheckDiskText.h"
#include "plugins/check-disk/ChkdskCommand.h"
#include "plugins/common/Drives.h"
#include "plugins/common/SystemPlace.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdVolumeLabel = 100,
    IdVolume,
    IdCheck,
    IdStop,
    IdExplanation,
    IdOutput,
    IdStatus,
    IdClose,
    IdOutputName,
};
} // namespace

CheckDiskWindow::CheckDiskWindow(const TessmoorHost* host, CheckDiskPlace place)
    : ConsoleRunWindow(host, ToolText(IDS_CHECKDISK_NAME)), m_place(std::move(place))
{
}

std::wstring CheckDiskWindow::Chkdsk() const
{
    return ChkdskPath(m_place.systemFolder);
}

void CheckDiskWindow::OnCreate()
{
    AddLabel(ToolText(IDS_CHECKDISK_VOLUME_LABEL).c_str(), IdVolumeLabel);
    AddControl(L"ComboBox", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IdVolume);
    AddButton(ToolText(IDS_CHECKDISK_CHECK).c_str(), IdCheck);
    AddButton(ToolText(IDS_CHECKDISK_STOP).c_str(), IdStop);
    EnableWindow(Control(IdStop), FALSE);
    AddText(ToolText(IDS_CHECKDISK_EXPLANATION).c_str(), IdExplanation);
    AddOutputBox(ToolText(IDS_CHECKDISK_OUTPUT_NAME), IdOutputName, IdOutput);
    AddStatus(IdStatus);
    AddButton(ToolText(IDS_CHECKDISK_CLOSE).c_str(), IdClose);
    FillVolumes();
    ChkdskExists();
    SetDialogButtons(IdCheck, IdClose);
}

void CheckDiskWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    int inner = width - 2 * m.margin;
    int labelWidth = TextWidth(WithoutMnemonic(ToolText(IDS_CHECKDISK_VOLUME_LABEL))) + m.gap;
    int checkWidth = ButtonWidth(Control(IdCheck));
    int stopWidth = ButtonWidth(Control(IdStop));
    int comboWidth = std::max(m.lineHeight * 10, inner - labelWidth - checkWidth - stopWidth - 2 * m.gap);
    int y = m.margin;
    Place(Control(IdVolumeLabel), m.margin, y + (m.editHeight - m.labelHeight) / 2, labelWidth, m.labelHeight);
    Place(Control(IdVolume), m.margin + labelWidth, y, comboWidth, m.editHeight * 10);
    int x = m.margin + labelWidth + comboWidth + m.gap;
    Place(Control(IdCheck), x, y, checkWidth, m.buttonHeight);
    Place(Control(IdStop), x + checkWidth + m.gap, y, stopWidth, m.buttonHeight);
    y += std::max(m.editHeight, m.buttonHeight) + m.gap;
    Place(Control(IdExplanation), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap;
    int closeTop = height - m.margin - m.buttonHeight;
    int statusTop = closeTop - m.gap - m.labelHeight * 2;
    Place(Control(IdOutput), m.margin, y, inner, statusTop - m.gap - y);
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight * 2);
    int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, closeTop, closeWidth, m.buttonHeight);
}

void CheckDiskWindow::OnCommand(int id, int)
{
    switch (id)
    {
    case IdCheck: StartCheck(); break;
    case IdStop: StopProgram(); break;
    case IdClose:
        if (!Host().IsRunning())
            CloseTool();
        break;
    }
}

void CheckDiskWindow::FillVolumes()
{
    HWND combo = Control(IdVolume);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    m_volumes.clear();
    for (const DriveInfo& drive : ListDrives({DRIVE_FIXED}))
    {
        if (!drive.hasMedia)
            continue;
        CheckableVolume volume;
        volume.letter = drive.Letter();
        volume.runningSystem =
            !m_place.windowsPE && _wcsnicmp(m_place.windowsFolder.c_str(), drive.root.c_str(), 2) == 0;
        volume.windowsPeOwn = m_place.windowsPE && IsWindowsPeVolume(drive.root);
        volume.holdsWindows = FileExists(drive.root + L"Windows\\System32\\config\\SYSTEM");
        m_volumes.push_back(volume);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DescribeDrive(drive).c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(VolumeToOfferFirst(m_volumes)), 0);
}

bool CheckDiskWindow::ChkdskExists()
{
    std::wstring path = Chkdsk();
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    std::wstring text = FormatToolText(IDS_CHECKDISK_MISSING, {path});
    SetWindowTextW(Control(IdOutput), text.c_str());
    SetStatus(text);
    return false;
}

void CheckDiskWindow::StartCheck()
{
    if (Host().IsRunning() || !ChkdskExists())
        return;
    LRESULT index = SendMessageW(Control(IdVolume), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= m_volumes.size())
    {
        Ask(ToolText(IDS_CHECKDISK_CHOOSE_VOLUME), MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_checked = m_volumes[static_cast<size_t>(index)];
    std::wstring program = Chkdsk();
    SetWindowTextW(Control(IdOutput), L"");
    DWORD error = StartProgram(program, BuildChkdskCommandLine(program, m_checked.letter), m_place.systemFolder);
    if (error != ERROR_SUCCESS)
    {
        std::wstring text = FormatToolText(IDS_CHECKDISK_START_FAILED, {program, SystemErrorText(error)});
        SetStatus(text);
        Ask(text, MB_OK | MB_ICONERROR);
        return;
    }
    SetStatus(FormatToolText(IDS_CHECKDISK_CHECKING, {m_checked.letter}));
    SetRunningState(true);
}

void CheckDiskWindow::OnProgramEnded(const std::wstring& output, DWORD exitCode)
{
    ShowInOutputBox(output);
    SetStatus(DescribeChkdskExit(exitCode, m_checked.letter, m_checked.runningSystem));
    SetRunningState(false);
}

void CheckDiskWindow::SetRunningState(bool running)
{
    // While chkdsk runs, Stop has the focus, also when the check was started
    // by Enter in the volume box; afterwards Check has it.
    SetRunControls(running, IdStop, {IdVolume, IdCheck, IdClose}, IdCheck);
}
} // namespace tessmoor
