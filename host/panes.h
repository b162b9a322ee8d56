// Subclassing of the active code editor's two panes, and the table of the
// saved procedures in their chains: what the reconciliation and PaneProc ask
// of it.
#pragma once
#include <windows.h>

// The procedure this module puts into the panes' chains (PaneProc), handed
// over at load before anything is hooked.
void HandPaneProc(WNDPROC paneProc);

// Hooks the two panes an editor's record names (the second may repeat the
// first); true when either was hooked. Nothing may be hooked before it.
bool HookPanes(HWND paneA, HWND recordB);
// Restores the hooked pair; a pane a pass drew on is repainted.
void ReleasePanes();
// Stranded panes whose upper procedures have left are restored.
void SweepStranded();
// A pane of the host's current editor, a code editor, is hooked.
bool CurrentCodeEditorHooked();
// After the release at the close: an entry of the stranded table is left
// (PaneProc beneath another procedure, or cut out while the one above may
// still hold its address and put it back), or PaneProc was called from
// beneath another procedure in a pane there was no entry to record.
bool PaneProcMayBeCalled();
// ADDIN_PROCCHANGE: 1 when a saved procedure was replaced.
LRESULT OnProcChange(HWND hWin, WNDPROC replaced, WNDPROC replacement);

// What PaneProc asks of the chain table, once per message: notes that it was
// called for the pane (so is in its chain) and gives the pane's saved
// procedure, 0 when none is known.
WNDPROC PaneCalled(HWND pane);
bool IsHookedPane(HWND pane);
// A hooked pane painted, wholly (`whole`) or in part: the pass ran over it
// (`ran`: its editor is the current code editor), drawing occurrences
// (`drew`), or not.
void NotePanePainted(HWND pane, bool whole, bool ran, bool drew);
// The word changed: no hooked pane's pixels follow it until a pass runs.
// Whether the pane may still show what an earlier pass drew.
bool PaneShowsOccurrences(HWND pane);
void NoteWordChanged();
// Hooked panes of the current code editor that no pass has run over since
// they were hooked or the word changed are invalidated.
void RepaintStalePanes();
// A pane told to close is restored to `saved` where PaneProc heads its chain,
// and forgotten; true when it was one of the hooked pair.
bool RestoreClosingPane(HWND pane, WNDPROC saved);
// A destroyed pane leaves no record behind; true when it was hooked.
bool ForgetPane(HWND pane);
// The hooked panes, but those of `except`, are invalidated: their pixels no
// longer follow the word. The pass draws on them if their editor is the
// current code editor by the time they paint.
void RepaintHookedPanes(HWND except);
// Hooked panes a pass drew on but draws on no more (their editor is not the
// current code editor) are invalidated.
void RepaintPanesNotDrawn();
