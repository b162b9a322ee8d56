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
};
extern AddinStateRecord AddinState;

struct PaneHooksRecord {
    HWND PaneA;
    WNDPROC SavedA;  // 0 when not hooked
    HWND PaneB;
    WNDPROC SavedB;
};
extern PaneHooksRecord PaneHooks;

// Pane hooking.
LRESULT OnActivate(HWND hWin, WPARAM wParam, LPARAM lParam);
LRESULT OnProcChange(HWND hWin, WPARAM wParam, LPARAM lParam);
void ReleasePanes();
void RestorePaneProc(HWND pane, WNDPROC saved);
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PassToPane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

// The paint pass of a hooked pane.
LRESULT PaintPane(HWND pane, WPARAM wParam, LPARAM lParam);

// The host's status bar.
void ReportPageCounts(HWND bar, const PageCounts& counts);
void RestoreStatusParts(HWND bar);

// The settings dialog.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
enum { SettingsDialogId = 1000 };
