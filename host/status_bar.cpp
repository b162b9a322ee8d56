// The add-in's fifth part of the host's status bar.
#include "addin.h"
#include <commctrl.h>
#include "../engine/page_stats.h"

static int32_t StatusParts[StatusPartCount];
static char StatusText[StatusTextCapacity];

void ReportPageCounts(HWND bar, const PageCounts& counts)
{
    SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)StatusParts);
    RECT window = {0, 0, 0, 0};
    GetWindowRect(bar, &window);
    LayoutReportParts(StatusParts, window.right - window.left);
    SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)StatusParts);
    FormatPageCounts(StatusText, counts);
    SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)StatusText);
}

void RestoreStatusParts(HWND bar)
{
    SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)StatusParts);
    LayoutRestoreParts(StatusParts);
    SendMessageA(bar, SB_SETPARTS, 4, (LPARAM)StatusParts);
}
