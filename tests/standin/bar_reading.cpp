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

ShownPart ReadPart(HWND bar, int part)
{
    // The length's high word is the drawing type and its low word only the
    // length's low 16 bits: room for every text the host here writes.
    static std::vector<char> buffer(1 << 18);
    ShownPart p;
    const DWORD length = (DWORD)Ide::BarMessage(bar, SB_GETTEXTLENGTHA, part, 0);
    // A length past 64 Ki runs on into the high word, below the type's bits.
    p.Type = HIWORD(length) & 0xFF00;
    buffer[0] = 0;
    const LRESULT answer = Ide::BarMessage(bar, SB_GETTEXTA, part, (LPARAM)buffer.data());
    if (p.Type & SBT_OWNERDRAW)
        p.Value = answer;
    else
        p.Text = buffer.data();
    return p;
}

std::string ShowEdges(const std::vector<int>& edges)
{
    const auto list = [](std::vector<int>::const_iterator from,
                         std::vector<int>::const_iterator to) {
        std::string s = "{";
        for (auto i = from; i != to; ++i)
            s += (i == from ? "" : ", ") + std::to_string(*i);
        return s + "}";
    };
    if (edges.size() <= 8)
        return list(edges.begin(), edges.end());
    return list(edges.begin(), edges.begin() + 6) + " and " + std::to_string(edges.size() - 6) +
           " more, ending " + std::to_string(edges.back());
}

}  // namespace standin
