// BitLocker Unlock: lists the volumes BitLocker protects and unlocks a locked
// one with its recovery password, its password or its startup key file. The
// recovery password is checked group by group as it is typed; a key goes to
// Windows only, and every buffer that held it is wiped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugins/bitlocker-unlock/UnlockMessages.h"
#include "plugins/bitlocker-unlock/VolumeEncryption.h"
#include "plugins/common/PluginWindow.h"

namespace tessmoor
{
class BitLockerWindow : public PluginWindow
{
public:
    // The controls' ids, which tests find them by.
    enum ControlId {
        IdVolumesLabel = 100,
        IdVolumes,
        IdMethodRecovery,
        IdMethodPassword,
        IdMethodKeyFile,
        IdRecovery,
        IdRecoveryCheck,
        IdPassword,
        IdKeyFile,
        IdBrowse,
        IdUnlock,
        IdRefresh,
        IdNote,
        IdStatus,
        IdClose,
        IdRecoveryName,
        IdPasswordName,
        IdKeyFileName,
    };

    BitLockerWindow(const TessmoorHost* host, std::unique_ptr<VolumeEncryption> encryption);

private:
    void OnCreate() override;
    void OnLayout(int width, int height) override;
    void OnCommand(int id, int code) override;

    // Reads the volumes again and keeps the selection on the same volume.
    void Refresh();
    UnlockMethod ChosenMethod() const;
    // Only the chosen method's fields can be typed in.
    void EnableMethodFields();
    void ShowRecoveryCheck();
    void ChooseKeyFile();
    void Unlock();
    // Sends the key of the chosen method; false when there was nothing to
    // send (and the status says what is missing), else result is Windows'.
    bool SendKey(const EncryptedVolume& volume, UnlockMethod method, HRESULT& result);
    // The selected row's volume; null when none is selected.
    const EncryptedVolume* SelectedVolume() const;

    std::unique_ptr<VolumeEncryption> m_encryption;
    std::vector<EncryptedVolume> m_volumes;       // the list's rows
    std::map<std::wstring, int> m_failedAttempts; // by volume id, wrong keys only
    bool m_providerAnswered = false;
};
} // namespace tessmoor
