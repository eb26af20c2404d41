// Access keys (the letter after "&") of the controls in one window: Alt and
// that letter goes to one control only when no two controls share it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport
{
// The access key of a control's text, upper-cased ("Sicherung &starten"
// gives 'S'); 0 when there is none ("&&" is a plain ampersand).
wchar_t AccessKey(const std::wstring& text);

// The text as it is shown, without access-key markers ("S&chließen" reads
// "Schließen", "閉じる(&L)" reads "閉じる(L)", "&&" reads "&").
std::wstring WithoutAccessKey(const std::wstring& text);

// The first descendant of parent whose text, read with textOf, is shown as
// `shown`: how a test finds a control by what it reads, whichever access key
// a translation gives it. textOf reads a control of another process when it
// sends WM_GETTEXT.
HWND ChildShowing(HWND parent, const std::wstring& shown, std::wstring (*textOf)(HWND) = nullptr);

// The texts, among these, whose access key another one has too: each clash
// as "'S': "&Sichern nach:" and "Sicherung &starten"". Empty when none.
std::vector<std::string> SharedAccessKeys(const std::vector<std::wstring>& texts);

// The texts of a window's visible children that give an access key: buttons
// (check boxes, radio buttons and group boxes among them) and labels without
// SS_NOPREFIX.
std::vector<std::wstring> AccessKeyTexts(HWND window);
} // namespace testsupport
