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

}  // namespace standin
