// The host's status bar as the add-in left it: its part edges and texts, read
// straight from the bar (no host hook sees the reads, no refusal applies).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace standin {

std::vector<int> StatusParts(HWND bar);
// A part's text, whatever its length (the bar's answer gives only the low
// word of it); "" for an owner-drawn part.
std::string StatusText(HWND bar, int part);
// A part's drawing type (SBT_ flags, SBT_OWNERDRAW included).
int StatusType(HWND bar, int part);
// An owner-drawn part's 32-bit value.
DWORD StatusValue(HWND bar, int part);

// A part as the bar shows it, read in one go with a buffer kept for it (the
// generators read every part after every step): texts under 256 Ki.
struct ShownPart {
    std::string Text;
    WORD Type = 0;     // SBT_ drawing type
    LPARAM Value = 0;  // an owner-drawn part's value, in place of text
};
ShownPart ReadPart(HWND bar, int part);
// Part edges for a failure line: a long bar by its first ones.
std::string ShowEdges(const std::vector<int>& edges);

}  // namespace standin
