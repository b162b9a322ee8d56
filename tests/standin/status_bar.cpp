/*
 * Reads a status bar's part edges and one part's text by sending messages to the control.
 */
#include "status_bar.h"
#include <commctrl.h>

namespace standin {

std::vector<int> StatusParts(HWND bar)
{
    int edges[256];
    const int n = (int)SendMessageA(bar, SB_GETPARTS, 256, (LPARAM)edges);
    // An answer of 0 gives an empty vector.
    return std::vector<int>(edges, edges + (n > 0 ? n : 0));
}

std::string StatusText(HWND bar, int part)
{
    const int length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0));
    // The length leaves out the NUL: "abc" needs 4 bytes.
    std::vector<char> buffer(length + 1, 0);
    SendMessageA(bar, SB_GETTEXTA, part, (LPARAM)buffer.data());
    return buffer.data();
}

}  // namespace standin
