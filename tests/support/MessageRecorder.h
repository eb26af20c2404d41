// Records, while it lives, the messages that this thread's windows receive
// and the steps that test code notes, in one list, and compares the list with
// a table of expected entries:
//
//     testsupport::MessageRecorder recorder;
//     recorder.Watch(view, L"view");
//     recorder.Only({WM_CREATE, WM_DESTROY});
//     ... act ...
//     EXPECT_TRUE(recorder.Matches({
//         Sent(L"view", WM_CREATE),
//         Sent(L"view", WM_SIZE).Optional(), // Wine sends it, Windows need not
//         Note(L"initial update"),
//     }));
//
// A failed comparison names the first entry that differs and lists both.
// Recorders on one thread nest: the one made last records the messages (and
// the notes of NoteIfRecording) until it goes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{
// How an entry reached its window, and how an expected entry is compared.
enum MessageFlag : unsigned {
    kSent = 1u << 0,     // through SendMessage (also from the system)
    kPosted = 1u << 1,   // taken from the queue
    kParent = 1u << 2,   // to the parent of a watched window
    kNote = 1u << 3,     // a step noted by the test, not a message
    kOptional = 1u << 4, // expected only: may be missing (Windows and Wine differ)
    kWParam = 1u << 5,   // expected only: wParam must be equal
    kLParam = 1u << 6,   // expected only: lParam must be equal
};

struct MessageEntry
{
    std::wstring window; // label of the window (empty: any window, for an expected entry)
    UINT message = 0;
    unsigned flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::wstring note; // the text of a kNote entry

    MessageEntry Optional() const;
    MessageEntry WithWParam(WPARAM value) const;
    MessageEntry WithLParam(LPARAM value) const;
    // "sent WM_CREATE to view", "posted WM_APP_SWITCHVIEW to frame, wParam 0x0, lParam 0x68", "note: init";
    // the parameters where they are compared or were recorded.
    std::wstring Describe() const;
};

MessageEntry Sent(const std::wstring& window, UINT message);
MessageEntry Posted(const std::wstring& window, UINT message);
// Sent to the parent of the watched window with this label.
MessageEntry SentToParent(const std::wstring& window, UINT message);
MessageEntry Note(const std::wstring& text);

class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Records what this window receives under the label, and what its parent
    // receives with the kParent flag.
    void Watch(HWND window, const std::wstring& label);
    // Records every window of this thread that labeller names (a non-empty
    // label), windows made while the recorder lives included. The label is
    // asked for at each message.
    void WatchAll(std::function<std::wstring(HWND)> labeller);
    // From now on only these messages are recorded (notes always are).
    void Only(std::initializer_list<UINT> messages);
    // A step of the test, in its place among the messages.
    void AddNote(const std::wstring& text);
    // Adds a note to the recorder that lives on this thread, if there is one
    // (for recording classes of a test: views, pages, handlers).
    static void NoteIfRecording(const std::wstring& text);
    void Clear();

    const std::vector<MessageEntry>& Entries() const { return m_entries; }
    // The texts of the notes, in order.
    std::vector<std::wstring> Notes() const;
    // How often this message reached the window with this label (any window when empty).
    int Count(UINT message, const std::wstring& window = L"") const;
    // How often this note was made.
    int CountNotes(const std::wstring& text) const;

    // The recorded entries against the expected ones, in order. An optional
    // expected entry that is not there is passed over; every other expected
    // entry must be the next one recorded, and nothing may be left over.
    ::testing::AssertionResult Matches(const std::vector<MessageEntry>& expected) const;

private:
    static LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK QueueHook(int code, WPARAM wParam, LPARAM lParam);
    void Record(HWND window, UINT message, unsigned how, WPARAM wParam, LPARAM lParam);
    bool Wanted(UINT message) const;

    MessageRecorder* m_previous;
    HHOOK m_sentHook = nullptr;
    HHOOK m_queueHook = nullptr;
    std::map<HWND, std::wstring> m_watched;
    std::function<std::wstring(HWND)> m_labeller;
    std::vector<UINT> m_only;
    std::vector<MessageEntry> m_entries;
};

// The name of a message for failure texts: "WM_CREATE", else its number.
std::wstring MessageName(UINT message);
} // namespace testsupport
