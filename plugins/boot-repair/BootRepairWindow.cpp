#include "plugins/boot-repair/BootRepairWindow.h"

#include <algorithm>

#include "plugins/boot-repair/BootRepairText.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
enum ControlId {
    IdExplanation = 100,
    IdFirmware,
    IdInstallationLabel,
    IdInstallation,
    IdPartition,
    IdLocked,
    IdRepair,
    IdStop,
    IdOutput,
    IdStatus,
    IdRefresh,
    IdCopy,
    IdSave,
    IdClose,
    IdOutputName,
};

std::wstring InstallationText(const WindowsInstallation& installation)
{
    return installation.version.empty() ? installation.windowsFolder
                                        : installation.windowsFolder + L" (" + installation.version + L")";
}

// Where the installation starts from, or why Boot Repair cannot repair it.
std::wstring PartitionText(const WindowsInstallation& installation, FirmwareKind firmware)
{
    const std::wstring disk = std::to_wstring(installation.disk);
    const std::wstring partition = std::to_wstring(installation.systemPartition);
    switch (installation.block)
    {
    case RepairBlock::None:
        return FormatToolText(IDS_BOOTREPAIR_PARTITION,
                              {disk, partition, FormatByteSize(installation.systemPartitionBytes),
                               installation.systemRoot.empty() ? ToolText(IDS_BOOTREPAIR_NO_LETTER)
                                                               : installation.systemRoot.substr(0, 2)});
    case RepairBlock::NoSystemPartition:
        return FormatToolText(firmware == FirmwareKind::Uefi ? IDS_BOOTREPAIR_NO_ESP : IDS_BOOTREPAIR_NO_ACTIVE,
                              {disk});
    case RepairBlock::SystemPartitionUnusable: return FormatToolText(IDS_BOOTREPAIR_NO_VOLUME, {disk, partition});
    case RepairBlock::NoDriveLetter: return ToolText(IDS_BOOTREPAIR_WINDOWS_NO_LETTER);
    case RepairBlock::NotOnADisk: return ToolText(IDS_BOOTREPAIR_NOT_ON_DISK);
    }
    return std::wstring();
}

std::wstring LockedText(const std::vector<LockedVolume>& locked)
{
    std::wstring text;
    for (const LockedVolume& volume : locked)
    {
        std::wstring name = FormatToolText(
            IDS_BOOTREPAIR_LOCKED_PLACE,
            {std::to_wstring(volume.disk), std::to_wstring(volume.partition), FormatByteSize(volume.sizeBytes)});
        if (!volume.root.empty())
            name = volume.root.substr(0, 2) + L" " + name;
        text += (text.empty() ? L"" : L"\r\n") + FormatToolText(IDS_BOOTREPAIR_LOCKED, {name});
    }
    return text;
}
} // namespace

BootRepairWindow::BootRepairWindow(const TessmoorHost* host, std::wstring systemFolder,
                                   std::unique_ptr<StorageSource> storage, std::unique_ptr<BootVolumes> volumes,
                                   std::unique_ptr<FirmwareStore> firmware)
    : ConsoleRunWindow(host, ToolText(IDS_BOOTREPAIR_NAME)),
      m_systemFolder(std::move(systemFolder)),
      m_storage(std::move(storage)),
      m_volumes(std::move(volumes)),
      m_firmware(std::move(firmware))
{
}

void BootRepairWindow::OnCreate()
{
    AddText(ToolText(IDS_BOOTREPAIR_EXPLANATION).c_str(), IdExplanation);
    AddText(L"", IdFirmware);
    AddLabel(ToolText(IDS_BOOTREPAIR_INSTALLATION_LABEL).c_str(), IdInstallationLabel);
    AddControl(L"ComboBox", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IdInstallation);
    AddText(L"", IdPartition);
    AddText(L"", IdLocked);
    AddButton(ToolText(IDS_BOOTREPAIR_REPAIR).c_str(), IdRepair);
    AddButton(ToolText(IDS_BOOTREPAIR_STOP).c_str(), IdStop);
    EnableWindow(Control(IdStop), FALSE);
    // The report is the tool's own sentences with bcdboot's lines among them:
    // it reads in the tool's direction, and bcdboot's lines are kept left to
    // right in it.
    AddOutputBox(ToolText(IDS_BOOTREPAIR_REPORT_NAME), IdOutputName, IdOutput, ToolReadingStyle());
    AddStatus(IdStatus);
    AddButton(ToolText(IDS_BOOTREPAIR_REFRESH).c_str(), IdRefresh);
    AddButton(ToolText(IDS_BOOTREPAIR_COPY).c_str(), IdCopy);
    AddButton(ToolText(IDS_BOOTREPAIR_SAVE).c_str(), IdSave);
    AddButton(ToolText(IDS_BOOTREPAIR_CLOSE).c_str(), IdClose);
    Refresh();
    SetDialogButtons(IdRepair, IdClose);
}

void BootRepairWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    const int inner = width - 2 * m.margin;
    int y = m.margin;
    // Room for the longer languages' explanation.
    Place(Control(IdExplanation), m.margin, y, inner, m.labelHeight * 3);
    y += m.labelHeight * 3 + m.gap;
    Place(Control(IdFirmware), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap;
    Place(Control(IdInstallationLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    // A drop-down list's height includes its open list.
    Place(Control(IdInstallation), m.margin, y, inner, m.editHeight * 8);
    y += m.editHeight + m.gap;
    Place(Control(IdPartition), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap;
    Place(Control(IdLocked), m.margin, y, inner, m.labelHeight * 3);
    y += m.labelHeight * 3 + m.gap;
    const int repairWidth = ButtonWidth(Control(IdRepair));
    Place(Control(IdRepair), m.margin, y, repairWidth, m.buttonHeight);
    Place(Control(IdStop), m.margin + repairWidth + m.gap, y, ButtonWidth(Control(IdStop)), m.buttonHeight);
    y += m.buttonHeight + m.gap;
    const int buttonsTop = height - m.margin - m.buttonHeight;
    const int statusTop = buttonsTop - m.gap - m.labelHeight * 2;
    Place(Control(IdOutput), m.margin, y, inner, std::max(m.lineHeight * 3, statusTop - m.gap - y));
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight * 2);
    int x = m.margin;
    for (int id : {IdRefresh, IdCopy, IdSave})
    {
        const int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, buttonsTop, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    const int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, buttonsTop, closeWidth, m.buttonHeight);
}

void BootRepairWindow::OnCommand(int id, int code)
{
    // A bcdboot that hangs would leave the tool, and the shell, with no way out.
    if (id == IdStop)
    {
        if (ProgramRunning())
        {
            m_stopped = true;
            StopProgram();
        }
        return;
    }
    if (Host().IsRunning())
        return;
    switch (id)
    {
    case IdInstallation:
        if (code == CBN_SELCHANGE)
            ShowSelection();
        break;
    case IdRepair: StartRepair(); break;
    case IdRefresh:
        Refresh();
        SetStatus(ToolText(IDS_BOOTREPAIR_READ_AGAIN));
        break;
    case IdCopy: CopyReport(m_report, IDS_BOOTREPAIR_COPIED, IDS_BOOTREPAIR_COPY_FAILED); break;
    case IdSave:
        SaveReport(m_report, {IDS_BOOTREPAIR_SAVE_TITLE, IDS_BOOTREPAIR_FILTER_TEXT, IDS_BOOTREPAIR_FILTER_ALL,
                              IDS_BOOTREPAIR_SAVED, IDS_BOOTREPAIR_SAVE_FAILED});
        break;
    case IdClose: CloseTool(); break;
    }
}

void BootRepairWindow::Refresh()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DWORD firmwareError = ERROR_SUCCESS;
    const FirmwareKind firmware = m_firmware->Firmware(firmwareError);
    m_survey = SurveyBoot(ReadStorage(*m_storage), firmware);
    m_survey.firmwareError = firmwareError;
    SetCursor(previous);
    m_firmwareText = firmware == FirmwareKind::Unknown
                         ? FormatToolText(IDS_BOOTREPAIR_FIRMWARE_UNKNOWN,
                                          {firmwareError == ERROR_SUCCESS ? ToolText(IDS_BOOTREPAIR_FIRMWARE_NOT_TOLD)
                                                                          : SystemErrorText(firmwareError)})
                         : FormatToolText(IDS_BOOTREPAIR_FIRMWARE, {FirmwareArgument(firmware)});
    SetWindowTextW(Control(IdFirmware), m_firmwareText.c_str());
    HWND list = Control(IdInstallation);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const WindowsInstallation& installation : m_survey.installations)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(InstallationText(installation).c_str()));
    // The first one that can be repaired is the likeliest choice.
    auto repairable = std::find_if(m_survey.installations.begin(), m_survey.installations.end(),
                                   [](const WindowsInstallation& one) { return one.block == RepairBlock::None; });
    if (!m_survey.installations.empty())
        SendMessageW(list, CB_SETCURSEL,
                     repairable == m_survey.installations.end() ? 0 : repairable - m_survey.installations.begin(), 0);
    SetWindowTextW(Control(IdLocked), LockedText(m_survey.lockedVolumes).c_str());
    ShowSelection();
}

const WindowsInstallation* BootRepairWindow::Selected() const
{
    const LRESULT row = SendMessageW(Control(IdInstallation), CB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<size_t>(row) >= m_survey.installations.size())
        return nullptr;
    return &m_survey.installations[static_cast<size_t>(row)];
}

void BootRepairWindow::ShowSelection()
{
    const WindowsInstallation* installation = Selected();
    SetWindowTextW(Control(IdPartition), installation ? PartitionText(*installation, m_survey.firmware).c_str() : L"");
    bool repairable =
        installation && installation->block == RepairBlock::None && m_survey.firmware != FirmwareKind::Unknown;
    std::wstring text;
    if (!installation)
    {
        text = ToolText(IDS_BOOTREPAIR_NONE_FOUND);
    }
    else if (repairable)
    {
        SYSTEMTIME now = {};
        GetLocalTime(&now);
        RepairPlan plan;
        if (MakeRepairPlan(*installation, m_survey.firmware, m_volumes->UsedDriveLetters(), m_systemFolder, now, plan))
        {
            text = FormatToolText(IDS_BOOTREPAIR_PLAN_HEADER, {installation->windowsFolder});
            const std::vector<RepairStep> steps = PlanSteps(plan);
            for (size_t i = 0; i < steps.size(); ++i)
                text += L"\r\n" + std::to_wstring(i + 1) + L". " + DescribeStep(plan, steps[i]);
        }
        else
        {
            text = ToolText(IDS_BOOTREPAIR_NO_FREE_LETTER);
            repairable = false;
        }
    }
    else
    {
        text = FormatToolText(IDS_BOOTREPAIR_CANNOT,
                              {installation->windowsFolder, m_survey.firmware == FirmwareKind::Unknown
                                                                ? m_firmwareText
                                                                : PartitionText(*installation, m_survey.firmware)});
    }
    EnableWindow(Control(IdRepair), repairable ? TRUE : FALSE);
    m_report = text;
    ShowInOutputBox(text);
}

void BootRepairWindow::StartRepair()
{
    const WindowsInstallation* installation = Selected();
    if (!installation || installation->block != RepairBlock::None || m_survey.firmware == FirmwareKind::Unknown)
        return;
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    if (!MakeRepairPlan(*installation, m_survey.firmware, m_volumes->UsedDriveLetters(), m_systemFolder, now, m_plan))
    {
        Ask(ToolText(IDS_BOOTREPAIR_NO_FREE_LETTER), MB_OK | MB_ICONERROR);
        return;
    }
    m_steps = PlanSteps(m_plan);
    std::wstring steps;
    for (size_t i = 0; i < m_steps.size(); ++i)
        steps += (i ? L"\n" : L"") + std::to_wstring(i + 1) + L". " + DescribeStep(m_plan, m_steps[i]);
    if (Ask(FormatToolText(IDS_BOOTREPAIR_CONFIRM, {installation->windowsFolder, steps}),
            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;

    SetBusy(true);
    m_storeBackedUp = false;
    m_stopped = false;
    m_report = FormatToolText(IDS_BOOTREPAIR_REPORT_HEADER,
                              {m_plan.installation.windowsFolder, FirmwareArgument(m_plan.firmware),
                               std::to_wstring(m_plan.installation.disk),
                               std::to_wstring(m_plan.installation.systemPartition)}) +
               L"\r\n";
    size_t step = 0;
    if (m_plan.addsLetter)
    {
        m_report += StepHeading(step) + L"\r\n";
        const DWORD error = m_volumes->AddDriveLetter(m_plan.systemRoot, m_plan.installation.systemVolume);
        if (error != ERROR_SUCCESS)
        {
            // Nothing was given, so there is nothing to take back.
            m_plan.addsLetter = false;
            FailStep(step, SystemErrorText(error), ToolText(IDS_BOOTREPAIR_LEFT_NOTHING));
            return;
        }
        m_report += ToolText(IDS_BOOTREPAIR_DONE) + L"\r\n";
        ++step;
    }

    m_report += StepHeading(step) + L"\r\n";
    if (m_volumes->FileExists(m_plan.StorePath()))
    {
        const DWORD error = m_volumes->CopyToNewFile(m_plan.StorePath(), m_plan.BackupPath());
        if (error != ERROR_SUCCESS)
        {
            FailStep(step, SystemErrorText(error), ToolText(IDS_BOOTREPAIR_LEFT_BOOT_FILES));
            return;
        }
        m_storeBackedUp = true;
        m_report += FormatToolText(IDS_BOOTREPAIR_BACKED_UP, {m_plan.BackupPath()}) + L"\r\n";
    }
    else
    {
        m_report += ToolText(IDS_BOOTREPAIR_NO_STORE) + L"\r\n";
    }
    ++step;

    m_report += StepHeading(step) + L"\r\n";
    if (!m_volumes->FileExists(m_plan.program))
    {
        FailStep(step, FormatToolText(IDS_BOOTREPAIR_BCDBOOT_MISSING, {m_plan.program}),
                 ToolText(IDS_BOOTREPAIR_LEFT_BOOT_FILES));
        return;
    }
    SetStatus(ToolText(IDS_BOOTREPAIR_RUNNING));
    const DWORD error = StartProgram(m_plan.program, m_plan.commandLine, m_systemFolder);
    if (error != ERROR_SUCCESS)
        FailStep(step, SystemErrorText(error), ToolText(IDS_BOOTREPAIR_LEFT_BOOT_FILES));
    else
        ShowInOutputBox(m_report);
}

std::wstring BootRepairWindow::StepHeading(size_t index) const
{
    return FormatToolText(IDS_BOOTREPAIR_STEP_HEADING, {std::to_wstring(index + 1), std::to_wstring(m_steps.size()),
                                                        DescribeStep(m_plan, m_steps[index])});
}

void BootRepairWindow::OnProgramOutput(const std::wstring& output)
{
    ShowInOutputBox(m_report + LeftToRightValue(output));
}

void BootRepairWindow::OnProgramEnded(const std::wstring& programOutput, DWORD exitCode)
{
    std::wstring output = programOutput;
    if (!output.empty() && (output.size() < 2 || output.compare(output.size() - 2, 2, L"\r\n") != 0))
        output += L"\r\n";
    m_report += LeftToRightValue(output);
    const size_t step = m_plan.addsLetter ? 2 : 1;
    if (exitCode != 0)
    {
        // bcdboot may have written part of the files before it stopped.
        const bool stopped = m_stopped && exitCode == ERROR_CANCELLED;
        FailStep(step,
                 stopped ? ToolText(IDS_BOOTREPAIR_BCDBOOT_STOPPED)
                         : FormatToolText(IDS_BOOTREPAIR_BCDBOOT_FAILED, {std::to_wstring(exitCode)}),
                 m_storeBackedUp
                     ? FormatToolText(IDS_BOOTREPAIR_LEFT_BACKUP, {std::to_wstring(m_plan.installation.disk),
                                                                   std::to_wstring(m_plan.installation.systemPartition),
                                                                   m_plan.BackupOnPartition()})
                     : ToolText(IDS_BOOTREPAIR_LEFT_NO_STORE));
        return;
    }
    m_report += ToolText(IDS_BOOTREPAIR_DONE) + L"\r\n";
    Finish(m_storeBackedUp
               ? FormatToolText(IDS_BOOTREPAIR_RESULT_DONE,
                                {m_plan.installation.windowsFolder, std::to_wstring(m_plan.installation.disk),
                                 std::to_wstring(m_plan.installation.systemPartition), m_plan.BackupOnPartition()})
               : FormatToolText(IDS_BOOTREPAIR_RESULT_DONE_NO_STORE, {m_plan.installation.windowsFolder}));
}

void BootRepairWindow::FailStep(size_t index, const std::wstring& reason, const std::wstring& leftAsItWas)
{
    const std::wstring failure = FormatToolText(
        IDS_BOOTREPAIR_STEP_FAILED, {std::to_wstring(index + 1), StepName(m_steps[index]), reason, leftAsItWas});
    m_report += failure + L"\r\n";
    Finish(failure);
}

void BootRepairWindow::Finish(const std::wstring& result)
{
    std::wstring outcome = result;
    if (m_plan.addsLetter)
    {
        const size_t last = m_steps.size() - 1;
        m_report += StepHeading(last) + L"\r\n";
        const std::wstring letter = m_plan.systemRoot.substr(0, 2);
        const DWORD error = m_volumes->RemoveDriveLetter(m_plan.systemRoot);
        const std::wstring removal = error == ERROR_SUCCESS ? FormatToolText(IDS_BOOTREPAIR_LETTER_REMOVED, {letter})
                                                            : FormatToolText(IDS_BOOTREPAIR_LETTER_NOT_REMOVED,
                                                                             {letter, SystemErrorText(error)});
        m_report += removal + L"\r\n";
        outcome += L" " + removal;
    }
    m_report += L"\r\n" + outcome + L"\r\n";
    ShowInOutputBox(m_report);
    SetStatus(outcome);
    SetBusy(false);
}

void BootRepairWindow::SetBusy(bool busy)
{
    // While the repair runs, Stop has the focus; afterwards Copy, for the report.
    SetRunControls(busy, IdStop, {IdInstallation, IdRepair, IdRefresh, IdCopy, IdSave, IdClose}, IdCopy);
}
} // namespace tessmoor
