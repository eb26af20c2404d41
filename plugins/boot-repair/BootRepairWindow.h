// Boot Repair: lists the Windows installations with the partition the
// firmware starts each from, shows the steps of a repair one sentence each,
// and on confirmation gives the system partition a drive letter when it has
// none, backs its boot configuration store up, runs bcdboot, takes the letter
// back and reports each step's outcome. The report can be copied and saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugins/boot-repair/BootSurvey.h"
#include "plugins/boot-repair/BootVolumes.h"
#include "plugins/boot-repair/RepairPlan.h"
#include "plugins/common/ConsoleRunWindow.h"
#include "plugins/common/FirmwareStore.h"
#include "plugins/disks/StorageSource.h"

namespace tessmoor
{
class BootRepairWindow : public ConsoleRunWindow
{
public:
    // systemFolder: where bcdboot.exe is run from.
    BootRepairWindow(const TessmoorHost* host, std::wstring systemFolder, std::unique_ptr<StorageSource> storage,
                     std::unique_ptr<BootVolumes> volumes, std::unique_ptr<FirmwareStore> firmware);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;
    void OnProgramOutput(const std::wstring& output) override;
    void OnProgramEnded(const std::wstring& output, DWORD exitCode) override;

    void Refresh();
    // The installation chosen in the list; null when there is none.
    const WindowsInstallation* Selected() const;
    // Shows what a repair of the selected installation would do, or why it cannot be done.
    void ShowSelection();
    void StartRepair();
    // The step numbered from 1 of the running plan, as the report names it.
    std::wstring StepHeading(size_t index) const;
    // Ends the run after a failed step: says which step, why, and what was left as it was.
    void FailStep(size_t index, const std::wstring& reason, const std::wstring& leftAsItWas);
    // Takes the letter back when the tool gave it, notes the outcome and ends the run.
    void Finish(const std::wstring& result);
    void SetBusy(bool busy);

    std::wstring m_systemFolder;
    std::unique_ptr<StorageSource> m_storage;
    std::unique_ptr<BootVolumes> m_volumes;
    std::unique_ptr<FirmwareStore> m_firmware;
    BootSurvey m_survey;
    std::wstring m_firmwareText; // the firmware line as shown
    RepairPlan m_plan;
    std::vector<RepairStep> m_steps;
    bool m_storeBackedUp = false;
    bool m_stopped = false; // Stop was pressed during the run
    std::wstring m_report;  // the run's report so far; what Copy and Save take
};
} // namespace tessmoor
