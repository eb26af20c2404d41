// Helpers shared by the test programs: message pumping and the handling of
// modal message boxes, which a test must find, read and dismiss itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
// Dispatches every message waiting for this thread, then goes on dispatching
// for at least the given time. PreTranslateMessage of the framework is not
// involved; tests that need the program's own loop post messages and let the
// application's Run loop take them.
void PumpMessages(DWORD milliseconds = 0);

// Dispatches this thread's messages until the condition holds or the time is
// up; true when it held. The bound is generous: a loaded machine may need
// seconds for what takes milliseconds on an idle one.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 30000);

// While an object lives, every message box or other modal dialog box that this
// thread opens is read (caption and the text of its static controls) and closed
// at once: with the answer given (IDYES, IDNO, ...), or else as if OK or Cancel
// had been pressed; or by a key pressed in the box, as a keyboard user answers
// (a button's access key such as 'Y', or VK_RETURN for the default button).
class MessageBoxCatcher
{
public:
    explicit MessageBoxCatcher(int answer = 0);
    struct AnswerKey
    {
        UINT virtualKey;
    };
    explicit MessageBoxCatcher(AnswerKey key);
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    struct Box
    {
        std::wstring caption;
        std::wstring text;
        RECT rect = {}; // on the screen, as it opened
    };
    const std::vector<Box>& Boxes() const;
    // The texts of all boxes seen so far, in order.
    std::vector<std::wstring> Texts() const;
};

// UTF-8 of a wide text, for test output and files.
std::string Utf8(const std::wstring& text);
// Text of a window (GetWindowTextW) as a std::wstring.
std::wstring WindowText(HWND hwnd);
// Number of windows of this process (top-level and all descendants).
int CountProcessWindows();
// Full path of the folder that holds the running test program, no trailing backslash.
std::wstring ModuleFolder();
// Deletes a folder with everything below it, read-only files included.
void RemoveFolderTree(const std::wstring& folder);
// A file's bytes as UTF-16 text (what the fixture programs and stand-ins
// write); empty when the file is missing.
std::wstring ReadUtf16File(const std::wstring& path);

// The bytes of an .ico file with one solid, opaque 32-bit image for each
// entry: its width (and height) in pixels and its colour. WriteIconFile
// writes them to path.
std::string IconFileBytes(const std::vector<std::pair<int, COLORREF>>& images);
void WriteIconFile(const std::wstring& path, const std::vector<std::pair<int, COLORREF>>& images);
} // namespace testsupport
