// The add-in's fifth part of the host's status bar.
//
// The bar is the host's: the add-in adds its part and takes it away again,
// and touches nothing else. The host's own layout (however many parts it
// has) is kept while the add-in's part is on show and put back exactly; a
// bar that does not show the add-in's part, because the host has laid it out
// anew since, is left as the host made it.
#include "addin.h"
#include <commctrl.h>
#include "../engine/page_stats.h"

static int32_t StatusParts[StatusPartCount];
static int32_t HostParts[StatusPartCount];  // the host's layout under the add-in's part
static int HostPartCount;
static int32_t ShownParts[StatusPartCount];  // the layout with the add-in's part, as set
static bool PartShown;
static char StatusText[StatusTextCapacity];

static int ReadParts(HWND bar)
{
    return (int)SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)StatusParts);
}

// Whether the bar, just read, still has the layout the add-in gave it.
static bool ShowsOwnPart(int count)
{
    if (!PartShown || count != 5)
        return false;
    for (int i = 0; i < 5; ++i)
        if (StatusParts[i] != ShownParts[i])
            return false;
    return true;
}

void ReportPageCounts(HWND bar, const PageCounts& counts)
{
    const int count = ReadParts(bar);
    if (!ShowsOwnPart(count)) {
        HostPartCount = count < StatusPartCount ? count : StatusPartCount;
        for (int i = 0; i < StatusPartCount; ++i)
            HostParts[i] = StatusParts[i];
    }
    RECT window = {0, 0, 0, 0};
    GetWindowRect(bar, &window);
    LayoutReportParts(StatusParts, window.right - window.left);
    SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)StatusParts);
    for (int i = 0; i < StatusPartCount; ++i)
        ShownParts[i] = StatusParts[i];
    PartShown = true;
    FormatPageCounts(StatusText, counts);
    SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)StatusText);
}

void RestoreStatusParts(HWND bar)
{
    if (!PartShown)
        return;
    const bool own = ShowsOwnPart(ReadParts(bar));
    PartShown = false;
    if (!own)
        return;
    if (HostPartCount > 0) {
        SendMessageA(bar, SB_SETPARTS, (WPARAM)HostPartCount, (LPARAM)HostParts);
    } else {
        // A bar that told nothing of its parts: the four-part layout.
        LayoutRestoreParts(StatusParts);
        SendMessageA(bar, SB_SETPARTS, 4, (LPARAM)StatusParts);
    }
}
