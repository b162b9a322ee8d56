// Subclassing of the active code editor's two panes.
//
// Words: a pane's saved procedure is the one beneath PaneProc in its chain;
// hooking puts PaneProc on top of it; restoring a pane sets its procedure back
// to the saved one; releasing restores the hooked pair. Other add-ins
// subclass the same panes and leave in any order. Whatever they do, each
// pane's own procedure must get every message once through PaneProc: PaneProc
// never saves itself as a pane's procedure, never installs 0, and a pane it
// cannot restore (another procedure sits above it) keeps its saved procedure
// in StrandedPanes until it can.
#include "panes.h"
#include "globals.h"
#include "editor.h"

void HandPaneProc(WNDPROC paneProc)
{
    Globals.PaneProcedure = paneProc;
}

// PaneProc, as handed over: the procedure this module puts into chains.
static WNDPROC Ours()
{
    return Globals.PaneProcedure;
}

static WNDPROC CurrentProc(HWND pane)
{
    return (WNDPROC)GetWindowLongA(pane, GWL_WNDPROC);
}

static StrandedPane* FindStranded(HWND pane)
{
    for (int i = 0; i < StrandedCapacity; ++i)
        if (Globals.StrandedPanes[i].Pane && Globals.StrandedPanes[i].Pane == pane)
            return &Globals.StrandedPanes[i];
    return 0;
}

static int FreeStrandedSlots()
{
    int free = 0;
    for (int i = 0; i < StrandedCapacity; ++i)
        free += Globals.StrandedPanes[i].Pane == 0;
    return free;
}

static void Strand(HWND pane, WNDPROC saved)
{
    if (StrandedPane* entry = FindStranded(pane)) {  // a pane once cut out
        entry->Saved = saved;
        entry->Cut = false;
        return;
    }
    for (int i = 0; i < StrandedCapacity; ++i) {
        if (!Globals.StrandedPanes[i].Pane) {
            Globals.StrandedPanes[i].Pane = pane;
            Globals.StrandedPanes[i].Saved = saved;
            return;
        }
    }
    // Not reached with the table full: a release has the entries hooking
    // found free, and Remember takes only entries beyond those.
}

// The entries the hooked pair's release may take: hooking found them free.
static int ReservedStrandedSlots()
{
    return (Globals.PaneHooks.SavedA && !FindStranded(Globals.PaneHooks.PaneA)) +
           (Globals.PaneHooks.SavedB && !FindStranded(Globals.PaneHooks.PaneB));
}

// A pane PaneProc found itself in without a record: its own (class)
// procedure is kept in an entry, so that a release restores it and the
// close keeps the module. With no entry to spare, a pane PaneProc heads is
// restored to it now; one PaneProc is beneath another in marks the module to
// stay after the close.
static void Remember(HWND pane)
{
    const WNDPROC own = (WNDPROC)GetClassLongA(pane, GCL_WNDPROC);
    if (!own || own == Ours() || !IsWindow(pane))
        return;
    if (FreeStrandedSlots() > ReservedStrandedSlots()) {
        Strand(pane, own);
        if (StrandedPane* entry = FindStranded(pane))
            entry->Kept = true;
    } else if (CurrentProc(pane) == Ours()) {
        SetWindowLongA(pane, GWL_WNDPROC, (LONG)own);
    } else {
        Globals.UnrecordedChain = true;
    }
}

static void RestorePaneProc(HWND pane, WNDPROC saved)
{
    if (!saved)
        return;
    // Another procedure put on top since owns the head of the chain: PaneProc
    // stays beneath it and keeps passing on to `saved` from the table.
    if (CurrentProc(pane) == Ours()) {
        SetWindowLongA(pane, GWL_WNDPROC, (LONG)saved);
        if (StrandedPane* entry = FindStranded(pane)) {  // kept: out of the chain again
            entry->Saved = saved;
            entry->Cut = true;
        }
    } else if (IsWindow(pane)) {
        Strand(pane, saved);
    }
}

// Whether another program set a stranded pane's procedure straight back to
// the saved one or to the pane's own (its class's), cutting PaneProc out of
// the chain.
static bool CutOut(const StrandedPane& entry)
{
    const WNDPROC now = CurrentProc(entry.Pane);
    return now == entry.Saved || now == (WNDPROC)GetClassLongA(entry.Pane, GCL_WNDPROC);
}

// Stranded panes whose upper procedures have left are restored, and so are
// cut-out panes that PaneProc came back on top of; panes that no longer
// exist are dropped. A cut-out pane's entry stays while it lives.
void SweepStranded()
{
    for (int i = 0; i < StrandedCapacity; ++i) {
        StrandedPane& entry = Globals.StrandedPanes[i];
        if (!entry.Pane)
            continue;
        if (!IsWindow(entry.Pane)) {
            entry = StrandedPane{};
            continue;
        }
        if (!entry.Cut && CutOut(entry))
            entry.Cut = entry.Kept = true;
        if (CurrentProc(entry.Pane) == Ours() && !IsHookedPane(entry.Pane)) {
            SetWindowLongA(entry.Pane, GWL_WNDPROC, (LONG)entry.Saved);
            entry.Cut = true;
            if (!entry.Kept)
                entry = StrandedPane{};
        }
    }
}

// A pane let go that shows occurrences is repainted by its own procedure:
// nothing of the add-in's would ever take them away.
static void Release(HWND pane, WNDPROC& saved, bool& drawn)
{
    if (!saved)
        return;
    RestorePaneProc(pane, saved);
    saved = 0;
    if (drawn && IsWindow(pane))
        InvalidateRect(pane, nullptr, TRUE);
    drawn = false;
}

void ReleasePanes()
{
    PaneHooksRecord& hooks = Globals.PaneHooks;
    Release(hooks.PaneA, hooks.SavedA, hooks.DrawnA);
    Release(hooks.PaneB, hooks.SavedB, hooks.DrawnB);
}

bool PaneProcMayBeCalled()
{
    return FreeStrandedSlots() != StrandedCapacity || Globals.UnrecordedChain;
}

static WNDPROC SavedProcOf(HWND pane);

// Subclasses one pane and gives the procedure PaneProc passes its messages to.
// A pane PaneProc is still chained into (stranded) is adopted again rather
// than subclassed twice; a pane PaneProc heads without a record of its own
// procedure is adopted with its class's, since saving PaneProc would make it
// call itself.
static WNDPROC HookPane(HWND pane)
{
    if (!pane)
        return 0;
    if (StrandedPane* entry = FindStranded(pane)) {
        if (!entry->Cut && CutOut(*entry))
            entry->Cut = entry->Kept = true;
        // Out of the chain, unless put back on top by one that held it:
        // hooked afresh.
        if (entry->Cut && CurrentProc(pane) != Ours())
            entry->Saved = (WNDPROC)SetWindowLongA(pane, GWL_WNDPROC, (LONG)Ours());
        entry->Cut = false;
        const WNDPROC saved = entry->Saved;
        if (!entry->Kept)
            *entry = StrandedPane{};
        return saved;
    }
    if (CurrentProc(pane) == Ours())  // put back on top with no record kept
        return SavedProcOf(pane);
    return (WNDPROC)SetWindowLongA(pane, GWL_WNDPROC, (LONG)Ours());
}

bool CurrentCodeEditorHooked()
{
    if (!Globals.AddinState.Handles)
        return false;
    const HWND current = Globals.AddinState.Handles->EditWindow;
    const PaneHooksRecord& hooks = Globals.PaneHooks;
    return (hooks.SavedA && IsWindow(hooks.PaneA) && IsCodePaneOf(hooks.PaneA, current)) ||
           (hooks.SavedB && IsWindow(hooks.PaneB) && IsCodePaneOf(hooks.PaneB, current));
}

static bool RoomToStrand(HWND paneA, HWND paneB)
{
    const int wanted = (paneA && !FindStranded(paneA)) + (paneB && !FindStranded(paneB));
    return FreeStrandedSlots() >= wanted;
}

bool HookPanes(HWND paneA, HWND recordB)
{
    // A record naming one window twice has one pane: hooking it twice would
    // make PaneProc pass its messages to itself.
    const HWND paneB = recordB != paneA ? recordB : 0;
    // Room to strand both panes at their release, so that a pane is never
    // left without a known procedure; a pane with an entry keeps or reuses
    // it. A full table means no highlighting until entries drop.
    if (!paneA || !RoomToStrand(paneA, paneB))
        return false;
    SendMessageA(paneA, PANE_SETTYPOGRAPHY, 2, 2);
    if (SendMessageA(paneA, PANE_GETTYPOGRAPHY, 1, 1)) {
        SendMessageA(paneA, PANE_SETEDITSTYLE, 1, 1);
        SendMessageA(recordB, PANE_SETEDITSTYLE, 1, 1);
    }
    PaneHooksRecord& hooks = Globals.PaneHooks;
    hooks = PaneHooksRecord{};
    hooks.PaneA = paneA;
    hooks.PaneB = paneB;
    hooks.SavedA = HookPane(paneA);
    hooks.SavedB = HookPane(paneB);
    hooks.StaleA = hooks.StaleB = true;
    return hooks.SavedA || hooks.SavedB;
}

// A pane painted while its editor is not the current code editor shows the
// word no more: stale until a pass runs over it. Painted wholly, it shows
// what this pass drew and nothing older.
void NotePanePainted(HWND pane, bool whole, bool ran, bool drew)
{
    PaneHooksRecord& hooks = Globals.PaneHooks;
    if (pane == hooks.PaneA && hooks.SavedA) {
        hooks.DrawnA = drew || (hooks.DrawnA && !whole);
        hooks.StaleA = !ran;
    }
    if (pane == hooks.PaneB && hooks.SavedB) {
        hooks.DrawnB = drew || (hooks.DrawnB && !whole);
        hooks.StaleB = !ran;
    }
}

bool PaneShowsOccurrences(HWND pane)
{
    const PaneHooksRecord& hooks = Globals.PaneHooks;
    return (pane == hooks.PaneA && hooks.SavedA && hooks.DrawnA) ||
           (pane == hooks.PaneB && hooks.SavedB && hooks.DrawnB);
}

void NoteWordChanged()
{
    Globals.PaneHooks.StaleA = Globals.PaneHooks.StaleB = true;
}

void RepaintStalePanes()
{
    const PaneHooksRecord& hooks = Globals.PaneHooks;
    const HWND current = Globals.AddinState.Handles ? Globals.AddinState.Handles->EditWindow : 0;
    if (hooks.SavedA && hooks.StaleA && IsCodePaneOf(hooks.PaneA, current))
        InvalidateRect(hooks.PaneA, nullptr, TRUE);
    if (hooks.SavedB && hooks.StaleB && IsCodePaneOf(hooks.PaneB, current))
        InvalidateRect(hooks.PaneB, nullptr, TRUE);
}

LRESULT OnProcChange(HWND hWin, WNDPROC replaced, WNDPROC replacement)
{
    // Taking PaneProc or nothing as a pane's procedure would loop or crash.
    if (!replacement || replacement == Ours() || !replaced)
        return 0;
    if (hWin == Globals.PaneHooks.PaneA && replaced == Globals.PaneHooks.SavedA) {
        Globals.PaneHooks.SavedA = replacement;
        return 1;
    }
    if (hWin == Globals.PaneHooks.PaneB && replaced == Globals.PaneHooks.SavedB) {
        Globals.PaneHooks.SavedB = replacement;
        return 1;
    }
    StrandedPane* entry = FindStranded(hWin);
    if (entry && replaced == entry->Saved) {
        entry->Saved = replacement;
        return 1;
    }
    return 0;
}

bool IsHookedPane(HWND pane)
{
    return (pane == Globals.PaneHooks.PaneA && Globals.PaneHooks.SavedA) ||
           (pane == Globals.PaneHooks.PaneB && Globals.PaneHooks.SavedB);
}

static WNDPROC SavedProcOf(HWND pane)
{
    if (pane == Globals.PaneHooks.PaneB && Globals.PaneHooks.SavedB)
        return Globals.PaneHooks.SavedB;
    if (pane == Globals.PaneHooks.PaneA && Globals.PaneHooks.SavedA)
        return Globals.PaneHooks.SavedA;
    if (const StrandedPane* entry = FindStranded(pane))
        return entry->Saved;
    // No record: a procedure that held PaneProc's address put it back on top
    // after the pane was restored. The pane's own class procedure is then
    // the best record there is.
    const WNDPROC own = (WNDPROC)GetClassLongA(pane, GCL_WNDPROC);
    return own != Ours() ? own : 0;
}

// A destroyed pane leaves no record behind, so a later window that gets its
// handle is not mistaken for it.
bool ForgetPane(HWND pane)
{
    const bool hooked = IsHookedPane(pane);
    if (pane == Globals.PaneHooks.PaneA)
        Globals.PaneHooks.SavedA = 0;
    if (pane == Globals.PaneHooks.PaneB)
        Globals.PaneHooks.SavedB = 0;
    if (StrandedPane* entry = FindStranded(pane))
        *entry = StrandedPane{};
    return hooked;
}

WNDPROC PaneCalled(HWND pane)
{
    // Called, so in the chain: put back by a procedure that held PaneProc's
    // address. Without any record, the pane's own (class) procedure is
    // recorded where there is room (Remember), so that hooking it later adopts
    // it rather than making PaneProc its own successor.
    if (StrandedPane* entry = FindStranded(pane)) {
        entry->Cut = false;
        if (!IsHookedPane(pane))
            return entry->Saved;
    } else if (!IsHookedPane(pane)) {
        Remember(pane);
    }
    return SavedProcOf(pane);
}

bool RestoreClosingPane(HWND pane, WNDPROC saved)
{
    if (!saved || CurrentProc(pane) != Ours())
        return false;
    SetWindowLongA(pane, GWL_WNDPROC, (LONG)saved);
    return ForgetPane(pane);
}

void RepaintHookedPanes(HWND except)
{
    const PaneHooksRecord& hooks = Globals.PaneHooks;
    const HWND panes[2] = {hooks.SavedA ? hooks.PaneA : 0, hooks.SavedB ? hooks.PaneB : 0};
    for (const HWND pane : panes)
        if (pane && !IsPaneOf(pane, except))
            InvalidateRect(pane, nullptr, TRUE);
}

// A hooked pane no pass draws on now (its editor is no longer the current
// one, or no code editor) is repainted by its own painting.
void RepaintPanesNotDrawn()
{
    PaneHooksRecord& hooks = Globals.PaneHooks;
    const HWND current = Globals.AddinState.Handles ? Globals.AddinState.Handles->EditWindow : 0;
    if (hooks.SavedA && hooks.DrawnA && !IsCodePaneOf(hooks.PaneA, current)) {
        InvalidateRect(hooks.PaneA, nullptr, TRUE);
        hooks.DrawnA = false;
    }
    if (hooks.SavedB && hooks.DrawnB && !IsCodePaneOf(hooks.PaneB, current)) {
        InvalidateRect(hooks.PaneB, nullptr, TRUE);
        hooks.DrawnB = false;
    }
}
