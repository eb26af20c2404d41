// BitLocker Unlock: the recovery-password rule as a table, Windows' sentence
// for each documented result, and the window on a stand-in for BitLocker's
// WMI provider that replays the answers docs/windows-facts.md records, so
// that nothing here touches a real volume.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/bitlocker-unlock/BitLockerWindow.h"
#include "plugins/bitlocker-unlock/RecoveryPassword.h"
#include "plugins/bitlocker-unlock/UnlockMessages.h"
#include "tests/plugins/PluginTestHost.h"
#include "tests/support/TestSupport.h"

using namespace tessmoor;
using namespace plugintest;

namespace
{
// Eight groups, each 11 times a number below 65536; the sixth is the largest
// group there is.
const wchar_t kGroups[8][7] = {L"110000", L"220000", L"330000", L"440000", L"550000", L"720885", L"013574", L"000000"};
const std::wstring kDashed = L"110000-220000-330000-440000-550000-720885-013574-000000";

std::wstring Joined(const std::wstring& separator, int replacedGroup = -1, const std::wstring& replacement = L"")
{
    std::wstring text;
    for (int i = 0; i < 8; ++i)
    {
        if (i > 0)
            text += separator;
        text += i == replacedGroup ? replacement : kGroups[i];
    }
    return text;
}

// The results BitLocker's WMI methods document (docs/windows-facts.md).
const HRESULT kFailedAuthentication = static_cast<HRESULT>(0x80310027);
const HRESULT kProtectorNotFound = static_cast<HRESULT>(0x80310033);
const HRESULT kInvalidPasswordFormat = static_cast<HRESULT>(0x80310035);
const HRESULT kNotActivated = static_cast<HRESULT>(0x80310008);
const HRESULT kPassphraseLength = static_cast<HRESULT>(0x80310080);
const HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057);
const HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);
const HRESULT kWin32NotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
const HRESULT kWin32InvalidPassword = HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD);
const HRESULT kInvalidNamespace = static_cast<HRESULT>(0x8004100E);
const HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154);

// One volume of the stand-in machine and the keys that open it.
struct ReplayedVolume
{
    EncryptedVolume facts;
    std::wstring recoveryPassword; // dashed; empty: no recovery-password protector
    std::wstring passphrase;       // empty: no password protector
    std::wstring keyFile;          // the .BEK that holds its startup key; empty: none
};

// BitLocker's provider as Windows documents it: each method's result for a
// right key, a wrong key, a missing protector and a missing file.
class ReplayedBitLocker : public VolumeEncryption
{
public:
    std::vector<ReplayedVolume> volumes;
    HRESULT listResult = S_OK;
    ProviderAbsence absence = ProviderAbsence::None;
    std::vector<std::wstring> files; // .BEK paths that exist but hold no key, and those that do
    std::vector<std::wstring> calls;
    int lists = 0;
    // Unlocks asked while the tool's host counted it as running.
    int unlockCallsWhileRunning = 0;
    const PluginTestHost* host = nullptr;

    VolumeList ListVolumes() override
    {
        ++lists;
        VolumeList list;
        list.result = listResult;
        list.absence = absence;
        if (listResult == S_OK)
        {
            for (const ReplayedVolume& volume : volumes)
                list.volumes.push_back(volume.facts);
        }
        return list;
    }
    HRESULT UnlockWithRecoveryPassword(const EncryptedVolume& volume, const wchar_t* password) override
    {
        calls.push_back(L"recovery " + volume.letter + L" " + password);
        if (host && !host->Calls().empty() && host->Calls().back() == "disable close")
            ++unlockCallsWhileRunning;
        ReplayedVolume& target = Find(volume);
        if (!target.facts.locked)
            return S_OK;
        if (target.recoveryPassword.empty())
            return kProtectorNotFound;
        return Open(target, target.recoveryPassword == password, kFailedAuthentication);
    }
    HRESULT UnlockWithPassphrase(const EncryptedVolume& volume, const wchar_t* passphrase) override
    {
        calls.push_back(L"passphrase " + volume.letter + L" " + passphrase);
        ReplayedVolume& target = Find(volume);
        if (target.passphrase.empty())
            return kProtectorNotFound;
        return Open(target, target.passphrase == passphrase, kFailedAuthentication);
    }
    HRESULT UnlockWithKeyFile(const EncryptedVolume& volume, const std::wstring& path) override
    {
        calls.push_back(L"key file " + volume.letter + L" " + path);
        ReplayedVolume& target = Find(volume);
        bool exists = false;
        for (const std::wstring& file : files)
            exists = exists || file == path;
        if (!exists)
            return kFileNotFound;
        bool holdsKey = false;
        for (const ReplayedVolume& other : volumes)
            holdsKey = holdsKey || other.keyFile == path;
        if (!holdsKey)
            return kInvalidArgument;
        if (target.keyFile.empty())
            return kWin32NotFound;
        return Open(target, target.keyFile == path, kWin32InvalidPassword);
    }

private:
    ReplayedVolume& Find(const EncryptedVolume& volume)
    {
        for (ReplayedVolume& candidate : volumes)
        {
            if (candidate.facts.id == volume.id)
                return candidate;
        }
        ADD_FAILURE() << "the tool named a volume the provider never listed";
        return volumes.front();
    }
    static HRESULT Open(ReplayedVolume& target, bool right, HRESULT wrong)
    {
        if (!right)
            return wrong;
        target.facts.locked = false;
        return S_OK;
    }
};

ReplayedVolume Volume(const wchar_t* letter, bool locked, bool bitLockerProtected)
{
    ReplayedVolume volume;
    volume.facts.id = std::wstring(L"Win32_EncryptableVolume.DeviceID=\"") + letter + L"\"";
    volume.facts.deviceId = std::wstring(L"\\\\?\\Volume{") + letter[0] + L"}\\";
    volume.facts.letter = letter;
    volume.facts.locked = locked;
    volume.facts.bitLockerProtected = bitLockerProtected;
    volume.facts.sizeBytes = 256ull * 1024 * 1024 * 1024;
    return volume;
}

// A technician's machine: C: is Windows, protected and unlocked; D: a data
// volume, locked, with a recovery password and a password; E: a locked USB
// stick with a startup key; F: not protected at all.
ReplayedBitLocker Machine()
{
    ReplayedBitLocker machine;
    ReplayedVolume c = Volume(L"C:", false, true);
    c.facts.label = L"Windows";
    c.facts.recoveryProtectorId = L"{11AA22BB-0000-4000-8000-000000000001}";
    ReplayedVolume d = Volume(L"D:", true, true);
    d.facts.recoveryProtectorId = L"{4B1D2F3A-7C1E-4E8B-9A55-0F3C2D1B6E7A}";
    d.recoveryPassword = kDashed;
    d.passphrase = L"Kestrel-4711";
    ReplayedVolume e = Volume(L"E:", true, true);
    e.facts.letter.clear();
    e.keyFile = L"K:\\2F3A4B1D-7C1E-4E8B-9A55-0F3C2D1B6E7A.BEK";
    ReplayedVolume f = Volume(L"F:", false, false);
    machine.volumes = {c, d, e, f};
    machine.files = {e.keyFile, L"K:\\notes.BEK"};
    return machine;
}

class BitLockerWindowTest : public ::testing::Test
{
protected:
    void Open(ReplayedBitLocker machine)
    {
        auto provider = std::make_unique<ReplayedBitLocker>(std::move(machine));
        m_provider = provider.get();
        m_provider->host = &m_host;
        m_window = PluginWindow::Create(std::make_unique<BitLockerWindow>(m_host.Structure(), std::move(provider)),
                                        m_host.HostView());
        ASSERT_NE(nullptr, m_window);
        testsupport::PumpMessages();
    }
    HWND Control(int id) const { return GetDlgItem(m_window, id); }
    std::wstring Text(int id) const { return testsupport::WindowText(Control(id)); }
    std::wstring Status() const { return Text(BitLockerWindow::IdStatus); }
    HWND List() const { return Control(BitLockerWindow::IdVolumes); }
    void Select(int row) const
    {
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
        ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    void Choose(int method) const { SendMessageW(Control(method), BM_CLICK, 0, 0); }
    void Type(int id, const std::wstring& text) const { SetWindowTextW(Control(id), text.c_str()); }
    void Unlock() const { SendMessageW(Control(BitLockerWindow::IdUnlock), BM_CLICK, 0, 0); }
    int RowOf(const std::wstring& volume) const
    {
        for (int row = 0; row < ListView_GetItemCount(List()); ++row)
        {
            if (ListText(List(), row, 0) == volume)
                return row;
        }
        return -1;
    }

    PluginTestHost m_host;
    ReplayedBitLocker* m_provider = nullptr; // owned by the window
    HWND m_window = nullptr;
};
} // namespace

TEST(RecoveryPassword, EachGroupIsCheckedAsTypedAndTheWrongOneNamed)
{
    using Verdict = RecoveryPasswordCheck::Verdict;
    struct Case
    {
        std::string name;
        std::wstring text;
        Verdict verdict;
        int group;
    };
    std::vector<Case> cases = {
        {"with dashes", Joined(L"-"), Verdict::Complete, 8},
        {"without dashes", Joined(L""), Verdict::Complete, 8},
        {"with spaces", Joined(L" "), Verdict::Complete, 8},
        {"spaces around it", L"  " + Joined(L"-") + L" ", Verdict::Complete, 8},
        {"empty", L"", Verdict::Empty, 0},
        {"short: 47 digits", Joined(L"-").substr(0, 54), Verdict::Partial, 8},
        {"two groups and a dash", L"110000-220000-", Verdict::Partial, 3},
        {"49 digits", Joined(L"-") + L"1", Verdict::TooManyDigits, 8},
        {"a group of five before a dash", L"110000-22000-330000", Verdict::ShortGroup, 2},
        {"a letter", L"110000-22O000", Verdict::BadCharacter, 2},
    };
    // Each group wrong in turn: not divisible by 11, or divisible but not below 720896.
    for (int group = 0; group < 8; ++group)
    {
        const wchar_t* wrong = group % 2 ? L"720896" : L"123456";
        cases.push_back({"group " + std::to_string(group + 1) + " wrong", Joined(L"-", group, wrong),
                         Verdict::WrongGroup, group + 1});
        // The wrong group is named as soon as its sixth digit is typed.
        cases.push_back({"group " + std::to_string(group + 1) + " wrong, still typing",
                         Joined(L"", group, wrong).substr(0, static_cast<size_t>(group + 1) * 6), Verdict::WrongGroup,
                         group + 1});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RecoveryPasswordCheck check = CheckRecoveryPassword(c.text.c_str());
        EXPECT_EQ(static_cast<int>(c.verdict), static_cast<int>(check.verdict));
        EXPECT_EQ(c.group, check.group);
        SecretText dashed;
        EXPECT_EQ(c.verdict == Verdict::Complete, DashedRecoveryPassword(c.text.c_str(), dashed));
        EXPECT_EQ(c.verdict == Verdict::Complete ? kDashed : L"", std::wstring(dashed.Text()));
    }
}

TEST(RecoveryPassword, TheCheckLineSaysWhichGroupIsWrong)
{
    const struct
    {
        std::wstring text;
        const wchar_t* line;
    } cases[] = {
        {L"", L"Type the 48 digits of the recovery password, with or without dashes between the groups of six."},
        {L"110000-2200", L"1 of 8 groups typed, each one right so far."},
        {Joined(L""), L"All 8 groups are right."},
        {Joined(L"-", 2, L"330001"), L"Group 3 is wrong: each group of six digits is divisible by 11 and below "
                                     L"720896. Compare it with the recovery key."},
        {L"110000 2200 33", L"Group 2 has fewer than six digits."},
        {Joined(L"-") + L"-0", L"The recovery password has more than 48 digits."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, RecoveryCheckText(CheckRecoveryPassword(c.text.c_str())));
}

TEST(UnlockMessages, EachDocumentedResultGetsWindowsSentence)
{
    const std::wstring wrongKey = L"The volume cannot be unlocked with the provided information.";
    const struct
    {
        HRESULT result;
        UnlockMethod method;
        const wchar_t* sentence;
        bool wrongKeyAttempt;
    } cases[] = {
        {kFailedAuthentication, UnlockMethod::RecoveryPassword, wrongKey.c_str(), true},
        {kFailedAuthentication, UnlockMethod::Passphrase, wrongKey.c_str(), true},
        {kWin32InvalidPassword, UnlockMethod::KeyFile, wrongKey.c_str(), true},
        {static_cast<HRESULT>(ERROR_INVALID_PASSWORD), UnlockMethod::KeyFile, wrongKey.c_str(), true},
        {kProtectorNotFound, UnlockMethod::RecoveryPassword,
         L"The volume does not have a key protector of the type Numerical Password: a recovery password cannot "
         L"unlock it.",
         false},
        {kProtectorNotFound, UnlockMethod::Passphrase,
         L"The volume does not have a key protector of the type Passphrase: a password cannot unlock it.", false},
        {kWin32NotFound, UnlockMethod::KeyFile,
         L"The volume does not have a key protector of the type External Key: a startup key cannot unlock it.", false},
        {kInvalidPasswordFormat, UnlockMethod::RecoveryPassword, L"The recovery password does not have a valid format.",
         false},
        {kNotActivated, UnlockMethod::RecoveryPassword, L"BitLocker is not enabled on the volume.", false},
        {kPassphraseLength, UnlockMethod::Passphrase,
         L"The password does not meet the minimum or maximum length requirements.", false},
        {kInvalidArgument, UnlockMethod::KeyFile, L"K:\\notes.BEK does not contain a startup key.", false},
        {kFileNotFound, UnlockMethod::KeyFile, L"Cannot find the file K:\\notes.BEK.", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned long>(c.result));
        EXPECT_EQ(c.sentence, UnlockFailureReason(c.result, c.method, L"K:\\notes.BEK"));
        EXPECT_EQ(c.wrongKeyAttempt, IsWrongKey(c.result));
    }
    // A code the methods do not document still says which it was.
    EXPECT_NE(std::wstring::npos,
              UnlockFailureReason(static_cast<HRESULT>(0x80310099), UnlockMethod::Passphrase, L"").find(L"80310099"));
}

TEST(UnlockMessages, TheProtectorIdShowsItsFirstGroup)
{
    EXPECT_EQ(L"4B1D2F3A", ProtectorIdFirstGroup(L"{4B1D2F3A-7C1E-4E8B-9A55-0F3C2D1B6E7A}"));
    EXPECT_EQ(L"4B1D2F3A", ProtectorIdFirstGroup(L"4B1D2F3A-7C1E-4E8B-9A55-0F3C2D1B6E7A"));
    EXPECT_EQ(L"", ProtectorIdFirstGroup(L""));
}

TEST_F(BitLockerWindowTest, ListsTheProtectedVolumesWithTheirStateAndKeyId)
{
    ASSERT_NO_FATAL_FAILURE(Open(Machine()));
    ASSERT_EQ(3, ListView_GetItemCount(List())) << "F: is not protected and not listed";
    const struct
    {
        const wchar_t* cells[5];
    } rows[] = {
        {{L"C:", L"256.0 GB", L"Windows", L"unlocked", L"11AA22BB"}},
        {{L"D:", L"256.0 GB", L"", L"locked", L"4B1D2F3A"}},
        {{L"(no letter)", L"256.0 GB", L"", L"locked", L"(none)"}},
    };
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(rows[row].cells[column], ListText(List(), row, column)) << row << "," << column;
    }
    EXPECT_EQ(1, ListView_GetNextItem(List(), -1, LVNI_SELECTED)) << "the first locked volume is selected";
    EXPECT_EQ(L"3 BitLocker-protected volumes, 2 of them locked.", Status());
    EXPECT_TRUE(IsWindowEnabled(Control(BitLockerWindow::IdRecovery)));
    EXPECT_FALSE(IsWindowEnabled(Control(BitLockerWindow::IdPassword))) << "only the chosen way can be typed in";
    EXPECT_TRUE(m_host.Calls().empty());
}

TEST_F(BitLockerWindowTest, AWrongGroupIsNamedAsTypedAndNothingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(Open(Machine()));
    Type(BitLockerWindow::IdRecovery, L"110000-220000-330001");
    EXPECT_EQ(L"Group 3 is wrong: each group of six digits is divisible by 11 and below 720896. Compare it with the "
              L"recovery key.",
              Text(BitLockerWindow::IdRecoveryCheck));
    Unlock();
    EXPECT_EQ(Text(BitLockerWindow::IdRecoveryCheck), Status());
    Type(BitLockerWindow::IdRecovery, Joined(L"-").substr(0, 54));
    Unlock();
    EXPECT_EQ(L"The recovery password has 47 of its 48 digits.", Status());
    EXPECT_TRUE(m_provider->calls.empty()) << "a password that breaks the rule never reaches Windows";
}

TEST_F(BitLockerWindowTest, TheRightRecoveryPasswordUnlocksTheVolumeInWindowsForm)
{
    for (const std::wstring& typed : {Joined(L""), Joined(L" ")})
    {
        SCOPED_TRACE(typed);
        ASSERT_NO_FATAL_FAILURE(Open(Machine()));
        Type(BitLockerWindow::IdRecovery, typed);
        EXPECT_EQ(L"All 8 groups are right.", Text(BitLockerWindow::IdRecoveryCheck));
        Unlock();
        ASSERT_EQ(std::vector<std::wstring>{L"recovery D: " + kDashed}, m_provider->calls);
        EXPECT_EQ(L"D: is unlocked. Disks, Check Disk and Back Up Files show it when they are next opened.", Status());
        EXPECT_EQ(L"unlocked", ListText(List(), RowOf(L"D:"), 3)) << "the list is read again";
        EXPECT_EQ(L"", Text(BitLockerWindow::IdRecovery)) << "the password leaves the field once used";
        EXPECT_EQ(1, m_provider->unlockCallsWhileRunning) << "the shell could have closed during the unlock";
        ASSERT_FALSE(m_host.Calls().empty());
        EXPECT_EQ("enable close", m_host.Calls().back()) << "Close is back after it";
        EXPECT_TRUE(IsWindowEnabled(Control(BitLockerWindow::IdClose)));
        DestroyWindow(m_window);
    }
}

TEST_F(BitLockerWindowTest, AWrongKeyGetsWindowsSentenceAndCountsTheAttemptsChangingNothingElse)
{
    ReplayedBitLocker machine = Machine();
    machine.volumes[1].recoveryPassword = Joined(L"-", 7, L"000011");
    ASSERT_NO_FATAL_FAILURE(Open(machine));
    const int listsBefore = m_provider->lists;
    Type(BitLockerWindow::IdRecovery, Joined(L"-"));
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        Unlock();
        EXPECT_EQ(L"D: is still locked: The volume cannot be unlocked with the provided information. Failed attempts "
                  L"on this volume: " +
                      std::to_wstring(attempt) + L".",
                  Status());
    }
    EXPECT_EQ(2u, m_provider->calls.size());
    EXPECT_EQ(listsBefore, m_provider->lists) << "a wrong key reads nothing again";
    EXPECT_EQ(L"locked", ListText(List(), RowOf(L"D:"), 3));
    EXPECT_EQ(1, ListView_GetNextItem(List(), -1, LVNI_SELECTED)) << "the selection stays";
    EXPECT_EQ(Joined(L"-"), Text(BitLockerWindow::IdRecovery)) << "the typed password stays to be corrected";

    // A volume without a recovery-password protector is told so, and that is no wrong key.
    Select(2);
    Unlock();
    EXPECT_EQ(L"(no letter) is still locked: The volume does not have a key protector of the type Numerical "
              L"Password: a recovery password cannot unlock it.",
              Status());
}

TEST_F(BitLockerWindowTest, APasswordAndAStartupKeyFileUnlockTheirVolumes)
{
    ASSERT_NO_FATAL_FAILURE(Open(Machine()));
    Choose(BitLockerWindow::IdMethodPassword);
    EXPECT_FALSE(IsWindowEnabled(Control(BitLockerWindow::IdRecovery)));
    EXPECT_TRUE(IsWindowEnabled(Control(BitLockerWindow::IdPassword)));
    Unlock();
    EXPECT_EQ(L"Type the volume's password first.", Status());
    Type(BitLockerWindow::IdPassword, L"kestrel-4711");
    Unlock();
    EXPECT_EQ(L"D: is still locked: The volume cannot be unlocked with the provided information. Failed attempts on "
              L"this volume: 1.",
              Status());
    EXPECT_EQ(L"", Text(BitLockerWindow::IdPassword)) << "every attempt empties the password field";
    Type(BitLockerWindow::IdPassword, L"Kestrel-4711");
    Unlock();
    EXPECT_EQ(L"D: is unlocked. Disks, Check Disk and Back Up Files show it when they are next opened.", Status());

    Select(RowOf(L"(no letter)"));
    Choose(BitLockerWindow::IdMethodKeyFile);
    EXPECT_TRUE(IsWindowEnabled(Control(BitLockerWindow::IdBrowse)));
    const struct
    {
        const wchar_t* file;
        const wchar_t* status;
    } files[] = {
        {L"K:\\missing.BEK", L"(no letter) is still locked: Cannot find the file K:\\missing.BEK."},
        {L"K:\\notes.BEK", L"(no letter) is still locked: K:\\notes.BEK does not contain a startup key."},
        {L"K:\\2F3A4B1D-7C1E-4E8B-9A55-0F3C2D1B6E7A.BEK",
         L"(no letter) is unlocked. Disks, Check Disk and Back Up Files show it when they are next opened."},
    };
    for (const auto& file : files)
    {
        Type(BitLockerWindow::IdKeyFile, file.file);
        Unlock();
        EXPECT_EQ(file.status, Status());
    }
    EXPECT_EQ(L"unlocked", ListText(List(), RowOf(L"(no letter)"), 3));
    const std::vector<std::wstring> sent = {L"passphrase D: kestrel-4711", L"passphrase D: Kestrel-4711",
                                            L"key file  K:\\missing.BEK", L"key file  K:\\notes.BEK",
                                            L"key file  K:\\2F3A4B1D-7C1E-4E8B-9A55-0F3C2D1B6E7A.BEK"};
    EXPECT_EQ(sent, m_provider->calls);

    Select(RowOf(L"C:"));
    Unlock();
    EXPECT_EQ(L"C: is already unlocked.", Status());
    EXPECT_EQ(sent.size(), m_provider->calls.size());
}

TEST_F(BitLockerWindowTest, TheRecoveryPasswordNeverReachesTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(Open(Machine()));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t before[] = L"what was there before";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(before));
    memcpy(GlobalLock(memory), before, sizeof(before));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    HWND field = Control(BitLockerWindow::IdRecovery);
    Type(BitLockerWindow::IdRecovery, Joined(L"-"));
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_COPY, 0, 0);
    SendMessageW(field, WM_CUT, 0, 0);
    EXPECT_EQ(before, ClipboardText());
    EXPECT_EQ(Joined(L"-"), Text(BitLockerWindow::IdRecovery)) << "cut neither copies nor removes";
}

TEST_F(BitLockerWindowTest, AMissingProviderNamesTheComponentsTheImageLacks)
{
    const struct
    {
        HRESULT result;
        ProviderAbsence absence;
        const wchar_t* status;
    } cases[] = {
        {kClassNotRegistered, ProviderAbsence::NoWmi,
         L"BitLocker Unlock cannot work here: this system has no WMI, which BitLocker's provider "
         L"(Win32_EncryptableVolume) needs. Add the optional components WinPE-WMI and WinPE-SecureStartup to the "
         L"Windows PE image. (0x80040154)"},
        {kInvalidNamespace, ProviderAbsence::NoBitLockerProvider,
         L"BitLocker Unlock cannot work here: this system lacks BitLocker's WMI provider (Win32_EncryptableVolume). "
         L"Add the optional component WinPE-SecureStartup (after WinPE-WMI) to the Windows PE image. (0x8004100E)"},
    };
    for (const auto& c : cases)
    {
        ReplayedBitLocker machine = Machine();
        machine.listResult = c.result;
        machine.absence = c.absence;
        ASSERT_NO_FATAL_FAILURE(Open(machine));
        EXPECT_EQ(c.status, Status());
        EXPECT_EQ(0, ListView_GetItemCount(List()));
        for (int id : {BitLockerWindow::IdUnlock, BitLockerWindow::IdRecovery, BitLockerWindow::IdMethodPassword})
            EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
        EXPECT_TRUE(IsWindowEnabled(Control(BitLockerWindow::IdRefresh)));
        DestroyWindow(m_window);
    }
}

TEST_F(BitLockerWindowTest, NoProtectedVolumeIsSaidSo)
{
    ReplayedBitLocker machine = Machine();
    machine.volumes = {Volume(L"F:", false, false)};
    ASSERT_NO_FATAL_FAILURE(Open(machine));
    EXPECT_EQ(0, ListView_GetItemCount(List()));
    EXPECT_EQ(L"No volume on this computer is protected by BitLocker.", Status());
    EXPECT_FALSE(IsWindowEnabled(Control(BitLockerWindow::IdUnlock)));
}

TEST_F(BitLockerWindowTest, TheKeyboardAloneChoosesAWayTypesTheKeyAndUnlocks)
{
    ASSERT_NO_FATAL_FAILURE(Open(Machine()));
    // Keys reach the tool as the host view passes them: through IsDialogMessage.
    const auto press = [&](UINT message, WPARAM key) {
        MSG msg = {GetFocus(), message, key, message == WM_SYSCHAR ? (1u << 29) : 1u};
        if (!IsDialogMessageW(m_window, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    SetFocus(List());
    ASSERT_EQ(List(), GetFocus());
    press(WM_SYSCHAR, L'p'); // Alt+P: the password way
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(m_window, BitLockerWindow::IdMethodPassword));
    press(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(Control(BitLockerWindow::IdPassword), GetFocus()) << "Tab goes on to the chosen way's field";
    for (wchar_t c : std::wstring(L"Kestrel-4711"))
        press(WM_CHAR, c);
    press(WM_SYSCHAR, L'u'); // Alt+U: Unlock
    EXPECT_EQ(std::vector<std::wstring>{L"passphrase D: Kestrel-4711"}, m_provider->calls);
    EXPECT_EQ(L"D: is unlocked. Disks, Check Disk and Back Up Files show it when they are next opened.", Status());
}

// The volume list comes first in Tab order. Where it has no row it cannot
// show the focus, so the focus goes to the next control that can take it:
// when the host first gives the tool the focus, and when a refresh with the
// focus on the list leaves it empty.
TEST_F(BitLockerWindowTest, AListWithoutRowsHandsTheFocusToTheNextControl)
{
    const std::vector<ReplayedVolume> none = {Volume(L"F:", false, false)};
    const std::vector<ReplayedVolume> some = Machine().volumes;
    const struct
    {
        const char* what;
        std::vector<ReplayedVolume> atOpen;
        const std::vector<ReplayedVolume>* afterRefresh; // null: no refresh
        int focused;
    } cases[] = {
        {"no protected volume when the tool opens", none, nullptr, BitLockerWindow::IdRefresh},
        {"protected volumes when the tool opens", some, nullptr, BitLockerWindow::IdVolumes},
        {"a refresh that leaves the list empty", some, &none, BitLockerWindow::IdRefresh},
        {"a refresh that lists the volumes again", some, &some, BitLockerWindow::IdVolumes},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReplayedBitLocker machine = Machine();
        machine.volumes = c.atOpen;
        ASSERT_NO_FATAL_FAILURE(Open(machine));
        SetFocus(m_window); // as the host view gives a tool the focus
        testsupport::PumpMessages();
        if (c.afterRefresh != nullptr)
        {
            ASSERT_EQ(List(), GetFocus());
            m_provider->volumes = *c.afterRefresh;
            // A refresh the tool makes itself, as after an unlock: the focus stays where it was.
            SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(BitLockerWindow::IdRefresh, BN_CLICKED), 0);
            testsupport::PumpMessages();
            ASSERT_EQ(c.afterRefresh == &none, ListView_GetItemCount(List()) == 0) << "the list was read again";
        }
        EXPECT_EQ(Control(c.focused), GetFocus());
        if (c.focused == BitLockerWindow::IdVolumes)
        {
            EXPECT_GE(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 0) << "the list shows a focused row";
        }
        DestroyWindow(m_window);
    }
}
