// Subclassing of the active code editor's two panes: what dispatch and the
// paint pass ask of it.
#pragma once
#include <windows.h>

// ADDIN_ACTIVATE: 1 when panes were hooked. ADDIN_PROCCHANGE: 1 when a saved
// procedure was replaced.
LRESULT OnActivate(HWND hWin, HWND losing, HWND gaining);
LRESULT OnProcChange(HWND hWin, WNDPROC replaced, WNDPROC replacement);
void ClosePanes();      // at ADDIN_CLOSE and before a second installation: all released
void ClearPaneHooks();  // at installation: no pair hooked, none named
// After ClosePanes, whether a pane may still call PaneProc: an entry of the
// stranded table is left (PaneProc beneath another procedure, or cut out
// while the one above may still hold its address and put it back), or
// PaneProc was called from beneath another procedure in a pane there was no
// entry to record.
bool PaneProcMayBeCalled();

// The replacement procedure of both panes.
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
// A message to the procedure beneath PaneProc in the pane's chain.
LRESULT PassToPane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
