// A log of what passes through the stand-in: messages the editor control and
// its panes receive, the notices the host sends to the add-in, and the
// answers to each, in the order they arrived.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace standin {

// Sent: seen by a test's send hook, before the window's procedures.
enum class Channel { Editor, Pane, Notice, Query, Sent };

struct Entry {
    Channel Where;
    HWND Window;  // the editor, the pane, or the notice's hWin
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
    bool Done;              // false while the message is still being handled
    HWND EditWindowAtCall;  // HostHandles.EditWindow when it arrived
};

class Recorder {
public:
    // The entry's index, for Finish once the answer is known.
    size_t Start(Channel where, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Finish(size_t index, LRESULT result);
    void Clear() { entries_.clear(); }

    const std::vector<Entry>& Entries() const { return entries_; }
    // The entries of one channel (and window, unless 0), optionally only
    // those whose message is in `messages`.
    std::vector<Entry> Select(Channel where, HWND window = nullptr,
                              const std::vector<UINT>& messages = {}) const;
    size_t Count(Channel where, UINT message, HWND window = nullptr) const;

    bool Enabled = true;
    HWND* EditWindowSource = nullptr;  // where to read HostHandles.EditWindow from

private:
    std::vector<Entry> entries_;
};

std::string MessageName(UINT message);
std::string Describe(const Entry& entry);

}  // namespace standin
