// The add-in's part of the host's status bar.
#pragma once
#include <windows.h>
#include "../engine/scan.h"

// Shows the counts in the add-in's part, adding it to the bar if need be.
void ReportPageCounts(HWND bar, const PageCounts& counts);
// Takes the add-in's part away and gives the host its own layout back.
void RestoreStatusParts(HWND bar);
