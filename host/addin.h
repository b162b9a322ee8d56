// Process-wide state of the add-in and the procedures that share it.
#pragma once
#include "host_api.h"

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

// The module's entry points, exported by wordglint.def.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID);
extern "C" HookRecord* WINAPI InstallAddin(HWND hWin);
extern "C" LRESULT WINAPI AddinProc(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
