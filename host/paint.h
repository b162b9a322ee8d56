// The paint pass of a hooked pane.
#pragma once
#include <windows.h>

// WM_PAINT of a hooked pane: the pane paints itself, then the occurrences are
// drawn over it and their counts reported.
LRESULT PaintPane(HWND pane, WPARAM wParam, LPARAM lParam);
// Whether `pane` is one of the panes of `editor` and that is a code editor:
// only such a pane is highlighted.
bool IsCodePaneOf(HWND pane, HWND editor);
