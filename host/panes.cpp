// Subclassing of the active code editor's two panes.
#include "addin.h"

PaneHooksRecord PaneHooks;

static WNDPROC CurrentProc(HWND pane)
{
    return (WNDPROC)GetWindowLongA(pane, GWL_WNDPROC);
}

void RestorePaneProc(HWND pane, WNDPROC saved)
{
    // Another procedure put on top since owns the chain now: leave it alone.
    if (CurrentProc(pane) == PaneProc)
        SetWindowLongA(pane, GWL_WNDPROC, (LONG)saved);
}

void ReleasePanes()
{
    if (PaneHooks.SavedA) {
        RestorePaneProc(PaneHooks.PaneA, PaneHooks.SavedA);
        PaneHooks.SavedA = 0;
    }
    if (PaneHooks.SavedB) {
        RestorePaneProc(PaneHooks.PaneB, PaneHooks.SavedB);
        PaneHooks.SavedB = 0;
    }
}

// Subclasses one pane, unless PaneProc already heads its chain: saving PaneProc
// as the pane's own procedure would make it call itself.
static WNDPROC HookPane(HWND pane)
{
    if (CurrentProc(pane) == PaneProc)
        return 0;
    return (WNDPROC)SetWindowLongA(pane, GWL_WNDPROC, (LONG)PaneProc);
}

LRESULT OnActivate(HWND hWin, WPARAM wParam, LPARAM lParam)
{
    if (!hWin)
        return 0;
    if (GetWindowLongA(AddinState.Handles->EditWindow, GWL_ID) != 1)
        return 0;
    if ((HWND)wParam == hWin) {
        if (PaneHooks.SavedA) {
            RestorePaneProc(PaneHooks.PaneA, PaneHooks.SavedA);
            RestorePaneProc(PaneHooks.PaneB, PaneHooks.SavedB);
            PaneHooks.SavedA = 0;
            PaneHooks.SavedB = 0;
        }
        return 0;
    }

    // A pair still hooked (activated twice, or no losing notice) goes back first.
    ReleasePanes();
    const HWND editor = (HWND)GetWindowLongA((HWND)lParam, GWL_USERDATA);
    const EditorRecord* record = (const EditorRecord*)GetWindowLongA(editor, 0);
    PaneHooks.PaneA = record->PaneA;
    PaneHooks.PaneB = record->PaneB;
    SendMessageA(PaneHooks.PaneA, PANE_SETTYPOGRAPHY, 2, 2);
    if (SendMessageA(PaneHooks.PaneA, PANE_GETTYPOGRAPHY, 1, 1)) {
        SendMessageA(PaneHooks.PaneA, PANE_SETEDITSTYLE, 1, 1);
        SendMessageA(PaneHooks.PaneB, PANE_SETEDITSTYLE, 1, 1);
    }
    PaneHooks.SavedA = HookPane(PaneHooks.PaneA);
    PaneHooks.SavedB = HookPane(PaneHooks.PaneB);
    return 1;
}

LRESULT OnProcChange(HWND hWin, WPARAM wParam, LPARAM lParam)
{
    if (hWin == PaneHooks.PaneA && (WNDPROC)wParam == PaneHooks.SavedA) {
        PaneHooks.SavedA = (WNDPROC)lParam;
        return 1;
    }
    if (hWin == PaneHooks.PaneB && (WNDPROC)wParam == PaneHooks.SavedB) {
        PaneHooks.SavedB = (WNDPROC)lParam;
        return 1;
    }
    return 0;
}

static WNDPROC SavedProcOf(HWND pane)
{
    return pane == PaneHooks.PaneB ? PaneHooks.SavedB : PaneHooks.SavedA;
}

LRESULT PassToPane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC saved = SavedProcOf(pane);
    // Left hooked beneath another procedure after close: nothing to pass to.
    if (!saved)
        return DefWindowProcA(pane, message, wParam, lParam);
    return CallWindowProcA(saved, pane, message, wParam, lParam);
}

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        return PaintPane(pane, wParam, lParam);
    case WM_CLOSE: {
        const WNDPROC saved = SavedProcOf(pane);
        if (saved)
            SetWindowLongA(pane, GWL_WNDPROC, (LONG)saved);
        return PassToPane(pane, message, wParam, lParam);
    }
    default:
        return PassToPane(pane, message, wParam, lParam);
    }
}
