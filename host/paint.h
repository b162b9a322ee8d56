// The paint pass of a hooked pane.
#pragma once
#include <windows.h>

// WM_PAINT of a hooked pane: the pane paints itself (through `saved`, its
// saved procedure), then, when it is a pane of the current code editor
// (`ran`), the occurrences are drawn over it (`drew`: any was) and their
// counts asked of the status bar.
LRESULT PaintPane(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam, bool& ran, bool& drew);
