#include "plugins/bitlocker-unlock/BitLockerWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "plugins/bitlocker-unlock/BitLockerText.h"
#include "plugins/bitlocker-unlock/RecoveryPassword.h"
#include "plugins/common/ListViewRows.h"
#include "plugins/common/OpenFileDialog.h"
#include "plugins/common/SecretText.h"
#include "plugins/common/TextFormat.h"
#include "plugins/common/TextInserts.h"
#include "plugins/common/ToolText.h"

namespace tessmoor
{
namespace
{
// Column widths in lines of text.
const int kColumnWidths[] = {6, 6, 10, 6, 8};

// The recovery password's field shows the digits, as Windows' own recovery
// screen does, but never gives them to the clipboard.
LRESULT CALLBACK RefuseClipboard(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (message == WM_COPY || message == WM_CUT)
        return 0;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(edit, RefuseClipboard, id);
    return DefSubclassProc(edit, message, wParam, lParam);
}

std::wstring TextOf(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}
} // namespace

BitLockerWindow::BitLockerWindow(const TessmoorHost* host, std::unique_ptr<VolumeEncryption> encryption)
    : PluginWindow(host, ToolText(IDS_BITLOCKER_NAME)), m_encryption(std::move(encryption))
{
}

void BitLockerWindow::OnCreate()
{
    AddLabel(ToolText(IDS_BITLOCKER_VOLUMES_LABEL).c_str(), IdVolumesLabel);
    HWND list = AddControl(WC_LISTVIEWW, WithoutMnemonic(ToolText(IDS_BITLOCKER_VOLUMES_LABEL)).c_str(),
                           WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                           IdVolumes);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    const std::vector<std::wstring> columns = VolumeColumns();
    // Each column as wide as its title needs, in languages whose titles are long.
    for (size_t i = 0; i < columns.size(); ++i)
        AddColumn(list, static_cast<int>(i), columns[i],
                  std::max(Metrics().lineHeight * kColumnWidths[i],
                           ListView_GetStringWidth(list, columns[i].c_str()) + Metrics().lineHeight));
    // The three ways form one group of radio buttons; the fields after them start the next group.
    AddControl(L"Button", ToolText(IDS_BITLOCKER_METHOD_RECOVERY).c_str(), WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
               IdMethodRecovery);
    AddControl(L"Button", ToolText(IDS_BITLOCKER_METHOD_PASSWORD).c_str(), BS_AUTORADIOBUTTON, IdMethodPassword);
    AddControl(L"Button", ToolText(IDS_BITLOCKER_METHOD_KEY_FILE).c_str(), BS_AUTORADIOBUTTON, IdMethodKeyFile);
    // Each field is named, for screen readers, after the way it is for: the
    // radio buttons come before the fields, so no label of theirs does it.
    AddNameLabel(WithoutMnemonic(ToolText(IDS_BITLOCKER_METHOD_RECOVERY)), IdRecoveryName);
    HWND recovery = AddControl(L"Edit", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, IdRecovery, WS_EX_CLIENTEDGE);
    SendMessageW(recovery, EM_LIMITTEXT, 80, 0);
    SendMessageW(recovery, WM_SETFONT, reinterpret_cast<WPARAM>(FixedFont()), FALSE);
    SetWindowSubclass(recovery, RefuseClipboard, 0, 0);
    AddText(ToolText(IDS_BITLOCKER_CHECK_EMPTY).c_str(), IdRecoveryCheck);
    AddNameLabel(WithoutMnemonic(ToolText(IDS_BITLOCKER_METHOD_PASSWORD)), IdPasswordName);
    AddControl(L"Edit", L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, IdPassword, WS_EX_CLIENTEDGE);
    AddNameLabel(WithoutMnemonic(ToolText(IDS_BITLOCKER_METHOD_KEY_FILE)), IdKeyFileName);
    AddControl(L"Edit", L"", WS_TABSTOP | ES_AUTOHSCROLL, IdKeyFile, WS_EX_CLIENTEDGE);
    AddButton(ToolText(IDS_BITLOCKER_BROWSE).c_str(), IdBrowse);
    AddButton(ToolText(IDS_BITLOCKER_UNLOCK).c_str(), IdUnlock);
    AddButton(ToolText(IDS_BITLOCKER_REFRESH).c_str(), IdRefresh);
    AddText(ToolText(IDS_BITLOCKER_KEY_NOTE).c_str(), IdNote);
    AddStatus(IdStatus);
    AddButton(ToolText(IDS_BITLOCKER_CLOSE).c_str(), IdClose);
    CheckRadioButton(Window(), IdMethodRecovery, IdMethodKeyFile, IdMethodRecovery);
    Refresh();
    SetDialogButtons(IdUnlock, IdClose);
}

void BitLockerWindow::OnLayout(int width, int height)
{
    const LayoutMetrics& m = Metrics();
    const int inner = width - 2 * m.margin;
    int radioWidth = 0;
    for (int id : {IdMethodRecovery, IdMethodPassword, IdMethodKeyFile})
        radioWidth = std::max(radioWidth, TextWidth(WithoutMnemonic(TextOf(Control(id)))) + m.lineHeight * 2);
    radioWidth = std::min(radioWidth, inner / 2);
    const int fieldX = m.margin + radioWidth + m.gap;
    const int fieldWidth = inner - radioWidth - m.gap;
    const int browseWidth = ButtonWidth(Control(IdBrowse));
    const int row = std::max(m.editHeight, m.buttonHeight);

    // From the bottom up: Close, the status, the note, Unlock and Refresh, the three ways.
    const int closeTop = height - m.margin - m.buttonHeight;
    const int statusTop = closeTop - m.gap - m.labelHeight * 3;
    const int noteTop = statusTop - m.gap - m.labelHeight * 2;
    const int buttonsTop = noteTop - m.gap - m.buttonHeight;
    const int keyFileTop = buttonsTop - m.gap - row;
    const int passwordTop = keyFileTop - m.gap - row;
    const int checkTop = passwordTop - m.gap - m.labelHeight * 2;
    const int recoveryTop = checkTop - m.gap / 2 - row;

    int y = m.margin;
    Place(Control(IdVolumesLabel), m.margin, y, inner, m.labelHeight);
    y += m.labelHeight + m.gap / 2;
    Place(Control(IdVolumes), m.margin, y, inner, std::max(m.lineHeight * 3, recoveryTop - m.gap - y));
    const int radioOffset = (row - m.labelHeight) / 2;
    Place(Control(IdMethodRecovery), m.margin, recoveryTop + radioOffset, radioWidth, m.labelHeight);
    Place(Control(IdRecovery), fieldX, recoveryTop, fieldWidth, m.editHeight);
    Place(Control(IdRecoveryCheck), fieldX, checkTop, fieldWidth, m.labelHeight * 2);
    Place(Control(IdMethodPassword), m.margin, passwordTop + radioOffset, radioWidth, m.labelHeight);
    Place(Control(IdPassword), fieldX, passwordTop, fieldWidth, m.editHeight);
    Place(Control(IdMethodKeyFile), m.margin, keyFileTop + radioOffset, radioWidth, m.labelHeight);
    Place(Control(IdKeyFile), fieldX, keyFileTop, fieldWidth - browseWidth - m.gap, m.editHeight);
    Place(Control(IdBrowse), width - m.margin - browseWidth, keyFileTop, browseWidth, m.buttonHeight);
    int x = fieldX;
    for (int id : {IdUnlock, IdRefresh})
    {
        const int buttonWidth = ButtonWidth(Control(id));
        Place(Control(id), x, buttonsTop, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.gap;
    }
    Place(Control(IdNote), m.margin, noteTop, inner, m.labelHeight * 2);
    Place(Control(IdStatus), m.margin, statusTop, inner, m.labelHeight * 3);
    const int closeWidth = ButtonWidth(Control(IdClose));
    Place(Control(IdClose), width - m.margin - closeWidth, closeTop, closeWidth, m.buttonHeight);
}

void BitLockerWindow::OnCommand(int id, int code)
{
    switch (id)
    {
    case IdMethodRecovery:
    case IdMethodPassword:
    case IdMethodKeyFile: EnableMethodFields(); break;
    case IdRecovery:
        if (code == EN_CHANGE)
            ShowRecoveryCheck();
        break;
    case IdBrowse: ChooseKeyFile(); break;
    case IdUnlock: Unlock(); break;
    case IdRefresh: Refresh(); break;
    case IdClose: CloseTool(); break;
    }
}

void BitLockerWindow::Refresh()
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const EncryptedVolume* selected = SelectedVolume();
    const std::wstring selectedId = selected ? selected->id : std::wstring();
    const VolumeList list = m_encryption->ListVolumes();
    m_providerAnswered = list.result == S_OK;
    m_volumes = m_providerAnswered ? ProtectedVolumes(list.volumes) : std::vector<EncryptedVolume>();
    HWND rows = Control(IdVolumes);
    ListView_DeleteAllItems(rows);
    int select = -1;
    size_t locked = 0;
    for (size_t i = 0; i < m_volumes.size(); ++i)
    {
        AddRow(rows, VolumeCells(m_volumes[i]));
        if (m_volumes[i].locked)
            ++locked;
        // The same volume as before, else the first locked one.
        if (m_volumes[i].id == selectedId || (select < 0 && selectedId.empty() && m_volumes[i].locked))
            select = static_cast<int>(i);
    }
    if (select < 0 && !m_volumes.empty())
        select = 0;
    if (select >= 0)
    {
        ListView_SetItemState(rows, select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(rows, select, FALSE);
    }
    if (!m_providerAnswered)
        SetStatus(ListFailureText(list));
    else if (m_volumes.empty())
        SetStatus(ToolText(IDS_BITLOCKER_STATUS_NONE));
    else
        SetStatus(
            FormatToolText(IDS_BITLOCKER_STATUS_COUNT, {std::to_wstring(m_volumes.size()), std::to_wstring(locked)}));
    EnableMethodFields();
    SetCursor(previous);
}

UnlockMethod BitLockerWindow::ChosenMethod() const
{
    if (IsDlgButtonChecked(Window(), IdMethodPassword) == BST_CHECKED)
        return UnlockMethod::Passphrase;
    if (IsDlgButtonChecked(Window(), IdMethodKeyFile) == BST_CHECKED)
        return UnlockMethod::KeyFile;
    return UnlockMethod::RecoveryPassword;
}

void BitLockerWindow::EnableMethodFields()
{
    const bool usable = m_providerAnswered && !m_volumes.empty();
    const UnlockMethod method = ChosenMethod();
    for (int id : {IdMethodRecovery, IdMethodPassword, IdMethodKeyFile, IdUnlock})
        EnableWindow(Control(id), usable ? TRUE : FALSE);
    EnableWindow(Control(IdRecovery), usable && method == UnlockMethod::RecoveryPassword ? TRUE : FALSE);
    EnableWindow(Control(IdPassword), usable && method == UnlockMethod::Passphrase ? TRUE : FALSE);
    for (int id : {IdKeyFile, IdBrowse})
        EnableWindow(Control(id), usable && method == UnlockMethod::KeyFile ? TRUE : FALSE);
}

void BitLockerWindow::ShowRecoveryCheck()
{
    SecretText typed;
    typed.CopyFrom(Control(IdRecovery));
    SetWindowTextW(Control(IdRecoveryCheck), RecoveryCheckText(CheckRecoveryPassword(typed.Text())).c_str());
}

void BitLockerWindow::ChooseKeyFile()
{
    std::wstring path;
    if (ChooseOpenFile(GetAncestor(Window(), GA_ROOT),
                       {ToolText(IDS_BITLOCKER_KEY_FILE_TITLE), ToolText(IDS_BITLOCKER_KEY_FILE_FILTER), L"*.BEK",
                        ToolText(IDS_BITLOCKER_ALL_FILES)},
                       path))
        SetWindowTextW(Control(IdKeyFile), path.c_str());
}

const EncryptedVolume* BitLockerWindow::SelectedVolume() const
{
    const int index = ListView_GetNextItem(Control(IdVolumes), -1, LVNI_SELECTED);
    if (index < 0 || static_cast<size_t>(index) >= m_volumes.size())
        return nullptr;
    return &m_volumes[static_cast<size_t>(index)];
}

bool BitLockerWindow::SendKey(const EncryptedVolume& volume, UnlockMethod method, HRESULT& result)
{
    switch (method)
    {
    case UnlockMethod::RecoveryPassword:
    {
        SecretText typed, dashed;
        typed.CopyFrom(Control(IdRecovery));
        const RecoveryPasswordCheck check = CheckRecoveryPassword(typed.Text());
        if (!DashedRecoveryPassword(typed.Text(), dashed))
        {
            const bool tooShort = check.verdict == RecoveryPasswordCheck::Verdict::Partial ||
                                  check.verdict == RecoveryPasswordCheck::Verdict::Empty;
            SetStatus(tooShort ? FormatToolText(IDS_BITLOCKER_CHECK_SHORT, {std::to_wstring(check.digits)})
                               : RecoveryCheckText(check));
            SetFocus(Control(IdRecovery));
            return false;
        }
        result = m_encryption->UnlockWithRecoveryPassword(volume, dashed.Text());
        return true;
    }
    case UnlockMethod::Passphrase:
    {
        // The password field is emptied by every attempt, as Windows' own prompts do.
        SecretText passphrase;
        passphrase.TakeFrom(Control(IdPassword));
        if (passphrase.Length() == 0)
        {
            SetStatus(ToolText(IDS_BITLOCKER_TYPE_PASSWORD));
            SetFocus(Control(IdPassword));
            return false;
        }
        result = m_encryption->UnlockWithPassphrase(volume, passphrase.Text());
        return true;
    }
    case UnlockMethod::KeyFile:
    {
        const std::wstring path = TextOf(Control(IdKeyFile));
        if (path.empty())
        {
            SetStatus(ToolText(IDS_BITLOCKER_CHOOSE_KEY_FILE));
            SetFocus(Control(IdKeyFile));
            return false;
        }
        result = m_encryption->UnlockWithKeyFile(volume, path);
        return true;
    }
    }
    return false;
}

void BitLockerWindow::Unlock()
{
    const EncryptedVolume* selected = SelectedVolume();
    if (!selected)
    {
        SetStatus(ToolText(IDS_BITLOCKER_CHOOSE_VOLUME));
        return;
    }
    const EncryptedVolume volume = *selected;
    if (!volume.locked)
    {
        SetStatus(FormatToolText(IDS_BITLOCKER_ALREADY_UNLOCKED, {VolumeName(volume)}));
        return;
    }
    const UnlockMethod method = ChosenMethod();
    HRESULT result = S_OK;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // While Windows works on the key (COM may dispatch messages meanwhile),
    // neither the shell nor the tool closes.
    Host().SetRunning(Window(), true);
    EnableWindow(Control(IdClose), FALSE);
    const bool sent = SendKey(volume, method, result);
    EnableWindow(Control(IdClose), TRUE);
    Host().SetRunning(Window(), false);
    SetCursor(previous);
    if (!sent)
        return;
    // Some methods answer with a bare Win32 code, so only 0 is success.
    if (result == S_OK)
    {
        SetWindowTextW(Control(IdRecovery), L"");
        Refresh();
        SetStatus(FormatToolText(IDS_BITLOCKER_UNLOCKED_STATUS, {VolumeName(volume)}));
        return;
    }
    const std::wstring reason = UnlockFailureReason(result, method, TextOf(Control(IdKeyFile)));
    if (IsWrongKey(result))
    {
        const int attempts = ++m_failedAttempts[volume.id];
        SetStatus(FormatToolText(IDS_BITLOCKER_WRONG_KEY, {VolumeName(volume), reason, std::to_wstring(attempts)}));
    }
    else
    {
        SetStatus(FormatToolText(IDS_BITLOCKER_STILL_LOCKED, {VolumeName(volume), reason}));
    }
}
} // namespace tessmoor
