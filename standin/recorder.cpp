#include "recorder.h"
#include "host_records.h"
#include <cstdio>

namespace standin {

size_t Recorder::Start(Channel where, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    entries_.push_back(Entry{where, window, message, wParam, lParam, 0, false,
                             EditWindowSource ? *EditWindowSource : nullptr});
    return entries_.size() - 1;
}

void Recorder::Finish(size_t index, LRESULT result)
{
    if (index < entries_.size()) {
        entries_[index].Result = result;
        entries_[index].Done = true;
    }
}

static bool Wanted(UINT message, const std::vector<UINT>& messages)
{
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

std::string MessageName(UINT message)
{
    switch (message) {
    case HOST_GETHANDLES: return "HOST_GETHANDLES";
    case HOST_GETDATA: return "HOST_GETDATA";
    case HOST_GETMENUID: return "HOST_GETMENUID";
    case ADDIN_COMMAND: return "ADDIN_COMMAND";
    case ADDIN_CLOSE: return "ADDIN_CLOSE";
    case ADDIN_MENUBUILD: return "ADDIN_MENUBUILD";
    case ADDIN_SELCHANGE: return "ADDIN_SELCHANGE";
    case ADDIN_ACTIVATE: return "ADDIN_ACTIVATE";
    case ADDIN_PROCCHANGE: return "ADDIN_PROCCHANGE";
    case EDITOR_REFRESH: return "EDITOR_REFRESH";
    case PANE_SETTYPOGRAPHY: return "0x04CA";
    case PANE_GETTYPOGRAPHY: return "0x04CB";
    case PANE_SETEDITSTYLE: return "0x04CC";
    case 0x00B2: return "EM_GETRECT";
    case 0x00D7: return "EM_CHARFROMPOS";
    case 0x00C9: return "EM_LINEFROMCHAR";
    case 0x00BB: return "EM_LINEINDEX";
    case 0x00B7: return "EM_SCROLLCARET";
    case 0x044B: return "EM_GETTEXTRANGE";
    case 0x00D6: return "EM_POSFROMCHAR";
    case 0x043E: return "EM_GETSELTEXT";
    case 0x0437: return "EM_EXSETSEL";
    case 0x00B0: return "EM_GETSEL";
    case 0x00B1: return "EM_SETSEL";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_NOTIFY: return "WM_NOTIFY";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    }
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

std::string Describe(const Entry& e)
{
    char buffer[160];
    snprintf(buffer, sizeof buffer, "%s(hwnd %p, w 0x%lX, l 0x%lX) -> %ld",
             MessageName(e.Message).c_str(), (void*)e.Window, (unsigned long)e.WParam,
             (unsigned long)e.LParam, (long)e.Result);
    return buffer;
}

}  // namespace standin
