// Subclassing of the active code editor's two panes, and the table of the
// procedures beneath PaneProc in their chains: what dispatch and PaneProc ask
// of it.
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

// The procedure this module puts into the panes' chains (PaneProc), handed
// over at installation before anything is hooked.
void HandPaneProc(WNDPROC paneProc);

// What PaneProc asks of the chain table, once per message: notes that it was
// called for the pane (so is in its chain) and gives the procedure beneath it
// there, 0 when none is known.
WNDPROC PaneCalled(HWND pane);
// Whether the pane is one of the hooked pair.
bool IsHookedPane(HWND pane);
// A pane told to close gets `saved` back where PaneProc heads its chain, and
// is forgotten; true when it did.
bool GiveBackClosingPane(HWND pane, WNDPROC saved);
// A destroyed pane leaves no record behind.
void ForgetPane(HWND pane);
