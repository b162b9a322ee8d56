#include "recorder.h"
#include <commctrl.h>
#include "host_records.h"
#include <cstdio>

namespace standin {

size_t Recorder::Start(Channel where, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // SIZE_MAX stands for "not logged". Finish finds it out of range and does nothing, so callers
    // can pass it on without a check.
    if (!Enabled)
        return SIZE_MAX;
    // Mouse tracking and hit tests would drown every sequence worth reading.
    switch (message) {
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_GETOBJECT:
    case WM_TIMER: return SIZE_MAX;
    }
    // The edit window is read through the pointer now, because the value there may have changed by
    // the time the entry is looked at.
    entries_.push_back(Entry{where, window, message, wParam, lParam, 0, false,
                             EditWindowSource ? *EditWindowSource : nullptr});
    return entries_.size() - 1;
}

void Recorder::Finish(size_t index, LRESULT result)
{
    // The index is a position in entries_, so it belongs to its entry only until Clear.
    if (index < entries_.size()) {
        entries_[index].Result = result;
        entries_[index].Done = true;
    }
}

static bool Wanted(UINT message, const std::vector<UINT>& messages)
{
    // An empty list means no filter, which is what Select's default argument relies on.
    if (messages.empty())
        return true;
    for (UINT m : messages)
        if (m == message)
            return true;
    return false;
}

std::vector<Entry> Recorder::Select(Channel where, HWND window,
                                    const std::vector<UINT>& messages) const
{
    // The result holds copies: a Finish that comes later doesn't show in them.
    std::vector<Entry> out;
    for (const Entry& e : entries_)
        if (e.Where == where && (!window || e.Window == window) && Wanted(e.Message, messages))
            out.push_back(e);
    return out;
}

size_t Recorder::Count(Channel where, UINT message, HWND window) const
{
    return Select(where, window, {message}).size();
}

// The names failure lines give the messages of the host, the editor, its
// panes and the status bar; any other by its number.
static const struct {
    UINT Message;
    const char* Name;
} MessageNames[] = {
    {HOST_GETHANDLES, "HOST_GETHANDLES"},
    {HOST_GETDATA, "HOST_GETDATA"},
    {HOST_GETMENUID, "HOST_GETMENUID"},
    {ADDIN_COMMAND, "ADDIN_COMMAND"},
    {ADDIN_CLOSE, "ADDIN_CLOSE"},
    {ADDIN_MENUBUILD, "ADDIN_MENUBUILD"},
    {ADDIN_SELCHANGE, "ADDIN_SELCHANGE"},
    {ADDIN_ACTIVATE, "ADDIN_ACTIVATE"},
    {ADDIN_PROCCHANGE, "ADDIN_PROCCHANGE"},
    {EDITOR_REFRESH, "EDITOR_REFRESH"},
    {PANE_SETTYPOGRAPHY, "0x04CA"},
    {PANE_GETTYPOGRAPHY, "0x04CB"},
    {PANE_SETEDITSTYLE, "0x04CC"},
    {0x00B2, "EM_GETRECT"},
    {0x00D7, "EM_CHARFROMPOS"},
    {0x00C9, "EM_LINEFROMCHAR"},
    {0x00BB, "EM_LINEINDEX"},
    {0x00B7, "EM_SCROLLCARET"},
    {0x044B, "EM_GETTEXTRANGE"},
    {0x00D6, "EM_POSFROMCHAR"},
    {0x043E, "EM_GETSELTEXT"},
    {0x0437, "EM_EXSETSEL"},
    {0x00B0, "EM_GETSEL"},
    {0x00B1, "EM_SETSEL"},
    {SB_SETTEXTA, "SB_SETTEXTA"},
    {SB_GETTEXTA, "SB_GETTEXTA"},
    {SB_GETTEXTLENGTHA, "SB_GETTEXTLENGTHA"},
    {SB_SETPARTS, "SB_SETPARTS"},
    {SB_GETPARTS, "SB_GETPARTS"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_NOTIFY, "WM_NOTIFY"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
};

std::string MessageName(UINT message)
{
    for (const auto& m : MessageNames)
        if (m.Message == message)
            return m.Name;
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

std::string Describe(const Entry& e)
{
    // An entry still being handled prints "-> 0", the value Start put there; Done tells it from a
    // real zero.
    char buffer[160];
    snprintf(buffer, sizeof buffer, "%s(hwnd %p, w 0x%lX, l 0x%lX) -> %ld",
             MessageName(e.Message).c_str(), (void*)e.Window, (unsigned long)e.WParam,
             (unsigned long)e.LParam, (long)e.Result);
    return buffer;
}

}  // namespace standin
