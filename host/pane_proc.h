// The replacement window procedure of the hooked panes.
#pragma once
#include <windows.h>

// Handed to the pane hooking at load, which puts it into chains.
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
