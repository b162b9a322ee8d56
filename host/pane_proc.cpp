// PaneProc: every message of a pane it is chained into, one handler per
// message the add-in acts on. The pane's saved procedure is looked up once
// per message and handed to the handler.
#include "pane_proc.h"
#include "globals.h"
#include "jump.h"
#include "notices.h"
#include "paint.h"
#include "panes.h"

// No procedure at all: the default one at least keeps the window alive.
static LRESULT PassOn(WNDPROC saved, HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!saved)
        return DefWindowProcA(pane, message, wParam, lParam);
    return CallWindowProcA(saved, pane, message, wParam, lParam);
}

// The pane's own painting is about to cover all of it: older pixels of the
// add-in's are gone once it has painted.
static bool WholePaneInvalid(HWND pane)
{
    RECT client, update;
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool simple = GetUpdateRgn(pane, region, FALSE) == SIMPLEREGION &&
                        GetRgnBox(region, &update) == SIMPLEREGION;
    DeleteObject(region);
    return simple && GetClientRect(pane, &client) && EqualRect(&client, &update);
}

static LRESULT OnPanePaint(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam)
{
    // Only the hooked pair is drawn on; a stranded pane of another editor
    // would be drawn with the current editor's positions.
    if (!IsHookedPane(pane))
        return PassOn(saved, pane, WM_PAINT, wParam, lParam);
    EnterOwnCall();
    // Read only where it can clear a mark: a region per paint costs a
    // server call on every repaint.
    const bool whole = PaneShowsOccurrences(pane) && WholePaneInvalid(pane);
    bool ran, drew;
    const LRESULT result = PaintPane(pane, saved, wParam, lParam, ran, drew);
    NotePanePainted(pane, whole, ran, drew);
    LeaveOwnCall();
    return result;
}

static LRESULT OnPaneClose(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam)
{
    // Restored before it goes, unless another procedure sits above: cutting
    // that one out of the chain would break it. Once out of the chain, the
    // pane is no longer PaneProc's to release.
    if (RestoreClosingPane(pane, saved))
        TellHookedPaneGone(pane);
    return PassOn(saved, pane, WM_CLOSE, wParam, lParam);
}

static LRESULT OnPaneKeyDown(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam)
{
    if (JumpKey(pane, wParam))
        return 0;
    return PassOn(saved, pane, WM_KEYDOWN, wParam, lParam);
}

static LRESULT OnPaneNcDestroy(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = PassOn(saved, pane, WM_NCDESTROY, wParam, lParam);
    if (ForgetPane(pane))
        TellHookedPaneGone(pane);
    return result;
}

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    EnterFrame();
    const WNDPROC saved = PaneCalled(pane);
    PaneInput(pane, message, wParam);
    LRESULT result;
    switch (message) {
    case WM_PAINT: result = OnPanePaint(pane, saved, wParam, lParam); break;
    case WM_CLOSE: result = OnPaneClose(pane, saved, wParam, lParam); break;
    case WM_KEYDOWN: result = OnPaneKeyDown(pane, saved, wParam, lParam); break;
    case WM_NCDESTROY: result = OnPaneNcDestroy(pane, saved, wParam, lParam); break;
    default: result = PassOn(saved, pane, message, wParam, lParam); break;
    }
    LeaveFrame();
    return result;
}
