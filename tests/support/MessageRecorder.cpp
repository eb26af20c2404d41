#include "tests/support/MessageRecorder.h"

#include <algorithm>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace testsupport
{
namespace
{
thread_local MessageRecorder* t_recorder = nullptr;

std::wstring Hex(UINT_PTR value)
{
    std::wostringstream out;
    out << L"0x" << std::hex << value;
    return out.str();
}

bool SameEntry(const MessageEntry& expected, const MessageEntry& recorded)
{
    const unsigned how = kSent | kPosted | kParent | kNote; // kWParam and kLParam only say what to compare
    if ((expected.flags & how) != (recorded.flags & how))
        return false;
    if (expected.flags & kNote)
        return expected.note == recorded.note;
    return expected.message == recorded.message && (expected.window.empty() || expected.window == recorded.window) &&
           (!(expected.flags & kWParam) || expected.wParam == recorded.wParam) &&
           (!(expected.flags & kLParam) || expected.lParam == recorded.lParam);
}

std::wstring List(const std::vector<MessageEntry>& entries)
{
    std::wstring text;
    for (size_t i = 0; i < entries.size(); ++i)
        text += L"  " + std::to_wstring(i) + L": " + entries[i].Describe() + L"\n";
    return text.empty() ? L"  (nothing)\n" : text;
}
} // namespace

MessageEntry MessageEntry::Optional() const
{
    MessageEntry entry = *this;
    entry.flags |= kOptional;
    return entry;
}

MessageEntry MessageEntry::WithWParam(WPARAM value) const
{
    MessageEntry entry = *this;
    entry.flags |= kWParam;
    entry.wParam = value;
    return entry;
}

MessageEntry MessageEntry::WithLParam(LPARAM value) const
{
    MessageEntry entry = *this;
    entry.flags |= kLParam;
    entry.lParam = value;
    return entry;
}

std::wstring MessageEntry::Describe() const
{
    if (flags & kNote)
        return L"note: " + note;
    std::wstring text = (flags & kPosted) ? L"posted " : L"sent ";
    text += MessageName(message);
    text += (flags & kParent) ? L" to the parent of " : L" to ";
    text += window.empty() ? L"any window" : window;
    if (flags & kWParam)
        text += L", wParam " + Hex(wParam);
    if (flags & kLParam)
        text += L", lParam " + Hex(UINT_PTR(lParam));
    if (flags & kOptional)
        text += L", optional";
    return text;
}

MessageEntry Sent(const std::wstring& window, UINT message)
{
    return MessageEntry{window, message, kSent};
}

MessageEntry Posted(const std::wstring& window, UINT message)
{
    return MessageEntry{window, message, kPosted};
}

MessageEntry SentToParent(const std::wstring& window, UINT message)
{
    return MessageEntry{window, message, kSent | kParent};
}

MessageEntry Note(const std::wstring& text)
{
    MessageEntry entry;
    entry.flags = kNote;
    entry.note = text;
    return entry;
}

MessageRecorder::MessageRecorder() : m_previous(t_recorder)
{
    t_recorder = this;
    const DWORD thread = GetCurrentThreadId();
    m_sentHook = SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, thread);
    m_queueHook = SetWindowsHookExW(WH_GETMESSAGE, QueueHook, nullptr, thread);
}

MessageRecorder::~MessageRecorder()
{
    UnhookWindowsHookEx(m_sentHook);
    UnhookWindowsHookEx(m_queueHook);
    t_recorder = m_previous;
}

void MessageRecorder::Watch(HWND window, const std::wstring& label)
{
    m_watched[window] = label;
}

void MessageRecorder::WatchAll(std::function<std::wstring(HWND)> labeller)
{
    m_labeller = std::move(labeller);
}

void MessageRecorder::Only(std::initializer_list<UINT> messages)
{
    m_only.assign(messages);
}

void MessageRecorder::AddNote(const std::wstring& text)
{
    m_entries.push_back(Note(text));
}

void MessageRecorder::NoteIfRecording(const std::wstring& text)
{
    if (t_recorder)
        t_recorder->AddNote(text);
}

void MessageRecorder::Clear()
{
    m_entries.clear();
}

std::vector<std::wstring> MessageRecorder::Notes() const
{
    std::vector<std::wstring> notes;
    for (const MessageEntry& entry : m_entries)
    {
        if (entry.flags & kNote)
            notes.push_back(entry.note);
    }
    return notes;
}

int MessageRecorder::Count(UINT message, const std::wstring& window) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const MessageEntry& entry) {
        return !(entry.flags & (kNote | kParent)) && entry.message == message &&
               (window.empty() || entry.window == window);
    }));
}

int MessageRecorder::CountNotes(const std::wstring& text) const
{
    const std::vector<std::wstring> notes = Notes();
    return int(std::count(notes.begin(), notes.end(), text));
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<MessageEntry>& expected) const
{
    size_t next = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (next < m_entries.size() && SameEntry(expected[i], m_entries[next]))
        {
            ++next;
            continue;
        }
        if (expected[i].flags & kOptional)
            continue;
        const std::wstring found = next < m_entries.size() ? m_entries[next].Describe() : L"the end of the record";
        return ::testing::AssertionFailure()
               << "first difference at expected entry " << i << ": expected " << Utf8(expected[i].Describe())
               << ", recorded entry " << next << " is " << Utf8(found) << "\nexpected:\n"
               << Utf8(List(expected)) << "recorded:\n"
               << Utf8(List(m_entries));
    }
    if (next < m_entries.size())
    {
        return ::testing::AssertionFailure() << "recorded more than expected, from entry " << next << ": "
                                             << Utf8(m_entries[next].Describe()) << "\nexpected:\n"
                                             << Utf8(List(expected)) << "recorded:\n"
                                             << Utf8(List(m_entries));
    }
    return ::testing::AssertionSuccess();
}

bool MessageRecorder::Wanted(UINT message) const
{
    return m_only.empty() || std::find(m_only.begin(), m_only.end(), message) != m_only.end();
}

void MessageRecorder::Record(HWND window, UINT message, unsigned how, WPARAM wParam, LPARAM lParam)
{
    if (!Wanted(message))
        return;
    // A recorded entry shows both parameters.
    how |= kWParam | kLParam;
    auto watched = m_watched.find(window);
    if (watched != m_watched.end())
    {
        m_entries.push_back(MessageEntry{watched->second, message, how, wParam, lParam});
        return;
    }
    if (m_labeller)
    {
        std::wstring label = m_labeller(window);
        if (!label.empty())
        {
            m_entries.push_back(MessageEntry{label, message, how, wParam, lParam});
            return;
        }
    }
    // The parent of a watched window.
    for (const auto& child : m_watched)
    {
        if (IsWindow(child.first) && GetParent(child.first) == window)
        {
            m_entries.push_back(MessageEntry{child.second, message, how | kParent, wParam, lParam});
            return;
        }
    }
}

LRESULT CALLBACK MessageRecorder::SentHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && t_recorder)
    {
        const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        t_recorder->Record(sent->hwnd, sent->message, kSent, sent->wParam, sent->lParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageRecorder::QueueHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE && t_recorder)
    {
        const MSG* posted = reinterpret_cast<const MSG*>(lParam);
        if (posted->hwnd)
            t_recorder->Record(posted->hwnd, posted->message, kPosted, posted->wParam, posted->lParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::wstring MessageName(UINT message)
{
    static const std::map<UINT, const wchar_t*> names = {
        {WM_CREATE, L"WM_CREATE"},
        {WM_DESTROY, L"WM_DESTROY"},
        {WM_MOVE, L"WM_MOVE"},
        {WM_SIZE, L"WM_SIZE"},
        {WM_SETFOCUS, L"WM_SETFOCUS"},
        {WM_KILLFOCUS, L"WM_KILLFOCUS"},
        {WM_SETTEXT, L"WM_SETTEXT"},
        {WM_PAINT, L"WM_PAINT"},
        {WM_CLOSE, L"WM_CLOSE"},
        {WM_SHOWWINDOW, L"WM_SHOWWINDOW"},
        {WM_WINDOWPOSCHANGING, L"WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, L"WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, L"WM_NCCREATE"},
        {WM_NCDESTROY, L"WM_NCDESTROY"},
        {WM_KEYDOWN, L"WM_KEYDOWN"},
        {WM_KEYUP, L"WM_KEYUP"},
        {WM_COMMAND, L"WM_COMMAND"},
        {WM_SYSCOMMAND, L"WM_SYSCOMMAND"},
        {WM_NOTIFY, L"WM_NOTIFY"},
        {WM_PARENTNOTIFY, L"WM_PARENTNOTIFY"},
        {WM_ERASEBKGND, L"WM_ERASEBKGND"},
        {WM_INITDIALOG, L"WM_INITDIALOG"},
        {WM_APP + 1, L"WM_APP_SWITCHVIEW"},
    };
    auto found = names.find(message);
    if (found != names.end())
        return found->second;
    wchar_t name[64] = {};
    if (message >= 0xC000 && GetClipboardFormatNameW(message, name, 64) > 0)
        return std::wstring(L"registered \"") + name + L"\"";
    return Hex(message);
}
} // namespace testsupport
