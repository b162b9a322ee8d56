// Process-wide state of the add-in and the procedures that share it.
#pragma once
#include "host_api.h"
#include "../engine/scan.h"

struct AddinStateRecord {
    HINSTANCE Instance;
    HostHandles* Handles;
    HostData* Data;
    UINT MenuId;     // 0 after close
    HWND StatusBar;  // copied at installation
    // From the close to the next installation: no pane is hooked, no menu
    // item added, no dialog opened, so that nothing is left calling into the
    // module the host unloads next.
    bool Closed;
};
extern AddinStateRecord AddinState;

struct PaneHooksRecord {
    HWND PaneA;
    WNDPROC SavedA;  // 0 when not hooked
    HWND PaneB;
    WNDPROC SavedB;
};
extern PaneHooksRecord PaneHooks;

// Panes that could not be given back because another procedure sits above
// PaneProc: PaneProc stays in their chains and forwards to Own until a later
// hooking adopts them again, a release finds PaneProc on top again and gives
// Own back, or the pane is destroyed. A pair is hooked only while two entries
// are free, so a release always has room; with fewer free, nothing is hooked
// (no highlighting) until entries drop.
enum { StrandedCapacity = 16 };
struct StrandedPane {
    HWND Pane;    // 0: a free entry
    WNDPROC Own;  // the procedure beneath PaneProc in its chain
};
extern StrandedPane StrandedPanes[StrandedCapacity];

// Pane hooking.
LRESULT OnActivate(HWND hWin, HWND losing, HWND gaining);
LRESULT OnProcChange(HWND hWin, WNDPROC replaced, WNDPROC replacement);
void ReleasePanes();
void ClosePanes();         // at ADDIN_CLOSE and before a second installation: all released
void OpenPanes();          // at installation: PaneHooks cleared
bool PanesStillChained();  // some pane still calls PaneProc from beneath another procedure
void RestorePaneProc(HWND pane, WNDPROC saved);
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PassToPane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a pass may draw on the pane now: hooked, the add-in not closed, and
// the pane the current code editor's.
bool IsHighlightedPane(HWND pane);

// The paint pass of a hooked pane.
LRESULT PaintPane(HWND pane, WPARAM wParam, LPARAM lParam);
// Whether `pane` is one of the panes of `editor` and that is a code editor:
// only such a pane is highlighted.
bool IsCodePaneOf(HWND pane, HWND editor);

// The host's status bar.
void ReportPageCounts(HWND bar, const PageCounts& counts);
void RestoreStatusParts(HWND bar);
