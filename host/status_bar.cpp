// The add-in's fifth part of the host's status bar.
//
// The bar is the host's: the add-in adds its part and takes it away again,
// and touches nothing else. The host's own layout (however many parts it
// has) is kept while the add-in's part is on show and put back exactly; a
// bar that does not show the add-in's part, because the host has laid it out
// anew since, is left as the host made it.
#include "status_bar.h"
#include <commctrl.h>
#include "../engine/page_stats.h"

static int32_t StatusParts[StatusPartCount];
static int32_t HostParts[StatusPartCount];  // the host's layout under the add-in's part
static int HostPartCount;
// The texts of the host's parts the add-in's part covers (the fifth and the
// sixth), with their drawing types; -1: none kept.
enum { CoveredParts = StatusPartCount - 4 };
static char HostTexts[CoveredParts][StatusTextCapacity];
static int HostTextTypes[CoveredParts];
static bool PartShown;
static int32_t ShownLeftEdge;  // where the add-in's part begins, as it set it
static char StatusText[StatusTextCapacity];
static char ReadBack[StatusTextCapacity];

static int ReadParts(HWND bar)
{
    return (int)SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)StatusParts);
}

// A part's text into `out` when it fits; its drawing type, or -1.
static int ReadText(HWND bar, int part, char (&out)[StatusTextCapacity])
{
    const DWORD length = (DWORD)SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0);
    if (LOWORD(length) >= StatusTextCapacity)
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

// Whether the bar, just read, still shows the add-in's part: five parts, the
// last one beginning where the add-in put it and reaching the bar's end with
// the add-in's text. The host may have moved its own first edges meanwhile.
static bool ShowsOwnPart(HWND bar, int count)
{
    return PartShown && count == 5 && StatusParts[3] == ShownLeftEdge && StatusParts[4] == -1 &&
           ReadText(bar, 4, ReadBack) >= 0 && SameText(ReadBack, StatusText);
}

void ReportPageCounts(HWND bar, const PageCounts& counts)
{
    const int count = ReadParts(bar);
    const bool shown = ShowsOwnPart(bar, count);
    int32_t before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = StatusParts[i];
    if (shown) {
        for (int i = 0; i < 3; ++i)  // the host's own edges, as it has them now
            HostParts[i] = StatusParts[i];
    } else {
        HostPartCount = count < StatusPartCount ? count : StatusPartCount;
        for (int i = 0; i < StatusPartCount; ++i)
            HostParts[i] = StatusParts[i];
        for (int i = 0; i < CoveredParts; ++i)
            HostTextTypes[i] = 4 + i < HostPartCount ? ReadText(bar, 4 + i, HostTexts[i]) : -1;
    }
    for (int i = 0; i < StatusPartCount; ++i)
        StatusParts[i] = HostParts[i];
    RECT window = {0, 0, 0, 0};
    GetWindowRect(bar, &window);
    LayoutReportParts(StatusParts, window.right - window.left);
    // Every repaint of a pane reports: the bar is told only what changed, so
    // that it does not repaint itself for nothing.
    bool same = shown;
    for (int i = 0; i < 5; ++i)
        same = same && StatusParts[i] == before[i];
    if (!same)
        SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)StatusParts);
    ShownLeftEdge = StatusParts[3];
    PartShown = true;
    FormatPageCounts(StatusText, counts);
    if (!shown || !same || !SameText(ReadBack, StatusText))
        SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)StatusText);
}

void RestoreStatusParts(HWND bar)
{
    if (!PartShown)
        return;
    const bool own = ShowsOwnPart(bar, ReadParts(bar));
    PartShown = false;
    if (!own)
        return;
    if (HostPartCount > 0) {
        for (int i = 0; i < 3; ++i)  // the host's own edges, as it has them now
            HostParts[i] = StatusParts[i];
        SendMessageA(bar, SB_SETPARTS, (WPARAM)HostPartCount, (LPARAM)HostParts);
        for (int i = 0; i < CoveredParts; ++i)
            if (HostTextTypes[i] >= 0)
                SendMessageA(bar, SB_SETTEXTA, (WPARAM)((4 + i) | HostTextTypes[i]),
                             (LPARAM)HostTexts[i]);
    } else {
        // A bar that told nothing of its parts: the four-part layout.
        LayoutRestoreParts(StatusParts);
        SendMessageA(bar, SB_SETPARTS, 4, (LPARAM)StatusParts);
    }
}
