// The host's status bar as the add-in left it: its part edges and texts.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace standin {

std::vector<int> StatusParts(HWND bar);
std::string StatusText(HWND bar, int part);

}  // namespace standin
