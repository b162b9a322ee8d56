// The paint pass of a hooked pane.
#pragma once
#include <windows.h>

// WM_PAINT of a hooked pane: the pane paints itself (through `saved`, the
// procedure beneath PaneProc in its chain), then the occurrences are drawn
// over it and their counts reported.
LRESULT PaintPane(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam);
