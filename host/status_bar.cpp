// The add-in's fifth part of the host's status bar.
//
// The bar is the host's: the add-in adds its part and takes it away again,
// and touches nothing else. The host's own layout (however many parts it
// has) is kept while the add-in's part is on show and put back exactly; a
// bar that does not show the add-in's part, because the host has laid it out
// anew since, is left as the host made it.
#include "status_bar.h"
#include <commctrl.h>
#include "globals.h"

static int ReadParts(HWND bar)
{
    StatusBarRecord& status = Globals.Status;
    return (int)SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)status.StatusParts);
}

// A part's text into `out` when it fits; its drawing type, or -1.
template <int Capacity> static int ReadText(HWND bar, int part, char (&out)[Capacity])
{
    const DWORD length = (DWORD)SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0);
    if (LOWORD(length) >= Capacity)
        return -1;
    SendMessageA(bar, SB_GETTEXTA, part, (LPARAM)out);
    out[LOWORD(length)] = 0;
    return HIWORD(length);
}

static bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Whether the bar, just read, still has the add-in's part: five parts, the
// last one beginning where the add-in put it and reaching the bar's end. The
// host may have moved its own first edges meanwhile. When the part shows
// another text, the host wrote its own fifth part there: that text is the one
// to give back.
static bool ShowsOwnPart(HWND bar, int count, bool& textShown)
{
    StatusBarRecord& status = Globals.Status;
    textShown = false;
    if (!status.PartShown || count != 5 || status.StatusParts[3] != status.ShownLeftEdge ||
        status.StatusParts[4] != -1)
        return false;
    textShown = ReadText(bar, 4, status.ReadBack) >= 0 &&
                SameText(status.ReadBack, status.StatusText);
    if (!textShown)
        status.HostTextTypes[0] = ReadText(bar, 4, status.HostTexts[0]);
    return true;
}

void ReportPageCounts(HWND bar, const PageCounts& counts)
{
    StatusBarRecord& status = Globals.Status;
    const int count = ReadParts(bar);
    bool textShown;
    const bool shown = ShowsOwnPart(bar, count, textShown);
    int32_t before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = status.StatusParts[i];
    if (shown) {
        for (int i = 0; i < 3; ++i)  // the host's own edges, as it has them now
            status.HostParts[i] = status.StatusParts[i];
    } else {
        status.HostPartCount = count < StatusPartCount ? count : StatusPartCount;
        for (int i = 0; i < StatusPartCount; ++i)
            status.HostParts[i] = status.StatusParts[i];
        for (int i = 0; i < CoveredParts; ++i)
            status.HostTextTypes[i] =
                4 + i < status.HostPartCount ? ReadText(bar, 4 + i, status.HostTexts[i]) : -1;
    }
    for (int i = 0; i < StatusPartCount; ++i)
        status.StatusParts[i] = status.HostParts[i];
    RECT window = {0, 0, 0, 0};
    GetWindowRect(bar, &window);
    LayoutReportParts(status.StatusParts, window.right - window.left);
    // Every repaint of a pane reports: the bar is told only what changed, so
    // that it does not repaint itself for nothing.
    bool same = shown;
    for (int i = 0; i < 5; ++i)
        same = same && status.StatusParts[i] == before[i];
    if (!same)
        SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)status.StatusParts);
    status.ShownLeftEdge = status.StatusParts[3];
    status.PartShown = true;
    FormatPageCounts(status.StatusText, counts);
    if (!textShown || !same || !SameText(status.ReadBack, status.StatusText))
        SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)status.StatusText);
}

void RestoreStatusParts(HWND bar)
{
    StatusBarRecord& status = Globals.Status;
    if (!status.PartShown)
        return;
    bool textShown;
    const bool own = ShowsOwnPart(bar, ReadParts(bar), textShown);
    status.PartShown = false;
    if (!own)
        return;
    if (status.HostPartCount > 0) {
        for (int i = 0; i < 3; ++i)  // the host's own edges, as it has them now
            status.HostParts[i] = status.StatusParts[i];
        SendMessageA(bar, SB_SETPARTS, (WPARAM)status.HostPartCount, (LPARAM)status.HostParts);
        // A host text too long to keep is cleared rather than left showing
        // the counts.
        for (int i = 0; i < CoveredParts && 4 + i < status.HostPartCount; ++i) {
            const bool kept = status.HostTextTypes[i] >= 0;
            SendMessageA(bar, SB_SETTEXTA, (WPARAM)((4 + i) | (kept ? status.HostTextTypes[i] : 0)),
                         (LPARAM)(kept ? status.HostTexts[i] : ""));
        }
    } else {
        // A bar that told nothing of its parts: the four-part layout.
        LayoutRestoreParts(status.StatusParts);
        SendMessageA(bar, SB_SETPARTS, 4, (LPARAM)status.StatusParts);
    }
}
