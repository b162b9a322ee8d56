// The add-in's part of the host's status bar.
#pragma once
#include <windows.h>
#include "../engine/scan.h"

// What a pass asks the bar to show: the counts in the add-in's part, added
// if need be; or the host's own layout back, the part taken away. The latest
// is shown when the outermost own call returns.
void AskPageCounts(const PageCounts& counts);
void AskHostParts();
// Shows what was asked for, if anything; false when nothing was.
bool ShowWantedStatus(HWND bar);
// A pass asked for something not shown yet.
bool StatusWanted();
