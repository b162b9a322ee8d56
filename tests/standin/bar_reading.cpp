#include "bar_reading.h"
#include <commctrl.h>
#include "ide.h"

namespace standin {

// Every read goes straight to the bar (Ide::BarMessage): a host's hook that
// rewrites parts as it is asked must not change what a check sees.

std::vector<int> StatusParts(HWND bar)
{
    int edges[256];
    const int n = (int)Ide::BarMessage(bar, SB_GETPARTS, 256, (LPARAM)edges);
    return std::vector<int>(edges, edges + (n > 0 ? n : 0));
}

std::string StatusText(HWND bar, int part)
{
    if (StatusType(bar, part) & SBT_OWNERDRAW)
        return std::string();
    // The length's low word alone: room for the scenarios' longest texts
    // (under 1 MiB) past it.
    const size_t length = LOWORD(Ide::BarMessage(bar, SB_GETTEXTLENGTHA, part, 0));
    std::vector<char> buffer(length + ((size_t)16 << 16) + 1, 0);
    Ide::BarMessage(bar, SB_GETTEXTA, part, (LPARAM)buffer.data());
    return buffer.data();
}

int StatusType(HWND bar, int part)
{
    // The bar may OR the type over a length of 64 Ki or more: the flags'
    // byte alone.
    return HIWORD(Ide::BarMessage(bar, SB_GETTEXTLENGTHA, part, 0)) & 0xFF00;
}

DWORD StatusValue(HWND bar, int part)
{
    char none[4] = "";
    return (DWORD)Ide::BarMessage(bar, SB_GETTEXTA, part, (LPARAM)none);
}

}  // namespace standin
