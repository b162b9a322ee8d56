// Each notice's rule: what it changes as it is told, what it leaves to the
// reconciliation, and its answer. Folding a notice sends no message, so it
// is safe inside any own call; what sends messages is done when the
// outermost own call returns, in rounds, until a round is told nothing new.
// The result is what running the notices in the order told would leave:
// installations and closes change the menu item and the settings file as
// they are told (an item of an installation still asking for its command
// goes in its place, to be given the command), a gain or a loss says which
// panes should be hooked as it is told, the last text selection gives the
// word and any of them the repaint, and each command its dialog.
#include "notices.h"
#include "globals.h"
#include "editor.h"
#include "jump_marks.h"
#include "menu.h"
#include "panes.h"
#include "status_bar.h"
#include "../settings/settings_dialog.h"

// The host unloads the module after the close: a frame of the module may
// still be on the stack, or a chain may still call PaneProc.
static void PinModule()
{
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       (LPCSTR)(void*)PinModule, &self);
}

static bool InsideOwnCall()
{
    return Globals.Stack.OwnCalls > 0;
}

// The host's records as the notices told so far leave them.
static HostHandles* ToldHandles()
{
    return Globals.Told.Installation ? Globals.Told.Handles : Globals.AddinState.Handles;
}

// A gain, a loss, the close and an installation say which panes should be
// hooked; those hooked now are released first.
static void WantPanes(HWND paneA, HWND recordB)
{
    ToldRecord& told = Globals.Told;
    for (WaitingInstallation* w = told.Waiting; w; w = w->Outer)
        w->Gaining = 0;
    told.WantedA = paneA;
    told.WantedB = recordB;
    told.Rehook = true;
    told.Sweep = true;
    told.Any = true;
}

static void Reconcile();

static bool WaitingForCommand();

// The records a gain told now is judged by: the last installation's, 0 while
// its HOST_GETHANDLES has not answered (the gain waits for them). A menu build
// appends to the menu known when told: a rebuild meanwhile destroys it.
static HostHandles* HandlesNow()
{
    const WaitingInstallation* const waiting = Globals.Told.Waiting;
    if (!WaitingForCommand())
        return ToldHandles();
    return waiting->Answered ? waiting->Handles : 0;
}

static void GainedPanes(HWND gaining, const HostHandles* handles, HWND& paneA, HWND& recordB);

// ---- installation and close -----------------------------------------------------

// The host's settings path, at most MAX_PATH - 1 characters of it, and a NUL.
static void CopySettingsPath(const char* field)
{
    char* const path = Globals.AddinState.SettingsFile;
    int i = 0;
    for (; i < MAX_PATH - 1 && field[i]; ++i)
        path[i] = field[i];
    path[i] = 0;
}

static bool WaitingForCommand()
{
    const ToldRecord& told = Globals.Told;
    return told.Waiting && told.Waiting->Self == told.Lifecycle;
}

// An item of the add-in's deleted among those an owed removal may take
// leaves one fewer of them.
static void NoteItemDeleted(HMENU menu, int own)
{
    for (WaitingInstallation* w = Globals.Told.Waiting; w && own >= 0; w = w->Outer)
        if (w->RemovalOwed && w->RemovalMenu == menu && own < w->RemovalWithin)
            --w->RemovalWithin;
}

static void AppendWaiting(WaitingInstallation& waiting, const HostHandles* handles)
{
    if (const HMENU menu = AppendWaitingItem(handles->MainMenu)) {
        // Items appended to another submenu before are its own installation's,
        // or gone with a rebuild.
        if (menu != waiting.ItemsMenu)
            waiting.Items = 0;
        waiting.ItemsMenu = menu;
        ++waiting.Items;
    }
}

// The next close or installation removes an item of the command held, as
// deleting it by command would. An installation still waiting for its command
// loses the last item appended for it, or, with none, one of those in the
// menu now that carry its command, once that is known.
static void RemoveHeldItem()
{
    const AddinStateRecord& state = Globals.AddinState;
    WaitingInstallation* const waiting = Globals.Told.Waiting;
    if (!state.Installed)
        return;
    if (!WaitingForCommand()) {
        NoteItemDeleted(state.ItemMenu, RemoveMenuItem(state.ItemMenu, state.MenuId));
    } else if (waiting->Unplaced) {
        --waiting->Unplaced;
    } else if (waiting->Items) {
        NoteItemDeleted(waiting->ItemsMenu, RemoveWaitingItem(waiting->ItemsMenu));
        --waiting->Items;
    } else {
        waiting->RemovalOwed = true;
        waiting->RemovalMenu = state.ItemMenu;
        waiting->RemovalWithin = CountItems(state.ItemMenu);
    }
}

// Commands are judged as they are told; one dialog runs at a time, the next
// once it has closed, and a command told while one is open opens none, as
// it would told outside any call.
static void AskDialogs(uint32_t count)
{
    if (count && !SettingsDialogOpen()) {
        Globals.Told.Dialogs += count;
        Globals.Told.Any = true;
    }
}

// Released and its item removed first, as the close does: a host may install
// the add-in again without unloading it. A notice told inside the queries
// comes after the installation: what of it needs the command waits for the
// answer. The settings file is read and written back whatever comes.
void TellInstallation(HWND hWin)
{
    ToldRecord& told = Globals.Told;
    AddinStateRecord& state = Globals.AddinState;
    EnterOwnCall();
    RemoveHeldItem();
    state.Installed = true;
    WantPanes(0, 0);
    told.Dialogs = 0;
    told.Any = true;
    const uint32_t installation = ++told.Installations;
    WaitingInstallation waiting = {};
    waiting.Self = ++told.Lifecycle;
    waiting.Handles = ToldHandles();
    waiting.Held = state.MenuId;
    waiting.Outer = told.Waiting;
    told.Waiting = &waiting;
    HostHandles* const handles = (HostHandles*)SendMessageA(hWin, HOST_GETHANDLES, 0, 0);
    waiting.Handles = handles;
    waiting.Answered = true;
    for (; waiting.Unplaced > 0; --waiting.Unplaced)
        AppendWaiting(waiting, handles);
    if (waiting.Gaining) {
        HWND paneA, recordB;
        GainedPanes(waiting.Gaining, handles, paneA, recordB);
        WantPanes(paneA, recordB);
    }
    HostData* const data = (HostData*)SendMessageA(hWin, HOST_GETDATA, 0, 0);
    const UINT menuId = (UINT)SendMessageA(hWin, HOST_GETMENUID, 0, 0);
    ColorRef colors[ColorSlotCount];
    CopySettingsPath(data->SettingsFile);
    LoadColors(state.SettingsFile, colors);
    SaveColors(state.SettingsFile, colors);
    if (told.Installations == installation) {
        told.Installation = true;
        told.Handles = handles;
        told.Data = data;
        for (int i = 0; i < ColorSlotCount; ++i)
            told.Colors[i] = colors[i];
    }
    SettleWaitingItems(waiting.ItemsMenu, waiting.Items, menuId);
    if (told.Lifecycle == waiting.Self) {
        state.MenuId = menuId;
        if (menuId == waiting.Held)
            AskDialogs(waiting.Commands);
    }
    told.Waiting = waiting.Outer;
    if (waiting.RemovalOwed) {
        NoteItemDeleted(waiting.RemovalMenu,
                        RemoveMenuItem(waiting.RemovalMenu, menuId, waiting.RemovalWithin));
    }
    LeaveOwnCall();
}

static void ApplyInstallation()
{
    ToldRecord& told = Globals.Told;
    AddinStateRecord& state = Globals.AddinState;
    told.Installation = false;
    const HWND bar = told.Handles->StatusBar;
    if (state.StatusBar && state.StatusBar != bar) {  // the counts leave the bar they were on
        AskHostParts();
        ShowWantedStatus(state.StatusBar);
    }
    state.Handles = told.Handles;
    state.Data = told.Data;
    state.StatusBar = bar;
    for (int i = 0; i < ColorSlotCount; ++i)
        Globals.ColorSet[i] = told.Colors[i];
}

static LRESULT TellClose()
{
    ToldRecord& told = Globals.Told;
    AddinStateRecord& state = Globals.AddinState;
    RemoveHeldItem();  // a second close removes nothing more
    state.Installed = false;
    state.MenuId = 0;
    ++told.Lifecycle;
    WantPanes(0, 0);
    told.Close = true;
    told.Any = true;
    told.Dialogs = 0;  // the dialogs of commands told before the close are not opened
    // The host unloads the module when this notice returns: a frame it is
    // told inside would return into unmapped code.
    if (Globals.Stack.Frames > 1)
        PinModule();
    return 0;
}

// After the release: a pane still calling PaneProc from beneath another
// procedure, or the settings dialog still open (the host closed the add-in
// from inside its modal loop), would run unmapped code after the unload.
static void ApplyClose()
{
    Globals.Told.Close = false;
    const bool dialogOpen = CloseSettingsDialog();
    if (PaneProcMayBeCalled() || dialogOpen)
        PinModule();
}

// ---- the menu and its command ---------------------------------------------------

// Never waits for an own call: a menu changes nothing an own call uses. An
// item for an installation still waiting for its command is appended in its
// place, to be given the command when it comes.
static LRESULT TellMenuBuild()
{
    WaitingInstallation* const waiting = Globals.Told.Waiting;
    if (!Globals.AddinState.Installed)
        return 0;
    if (!WaitingForCommand())
        AppendMenuItem(ToldHandles()->MainMenu);
    else if (!waiting->Handles)
        ++waiting->Unplaced;
    else
        AppendWaiting(*waiting, waiting->Handles);
    return 0;
}

// Judged by the command of the installation it comes under, the one asked of
// the host last; the dialog opens once all else has settled, outside any own
// call, unless a close or another installation is told first. Told while that
// installation waits for its command, it answers 0: the answer is not known
// yet. One of the command held until then opens the dialog if the host
// answers the same command again; any other is one no item of the add-in's
// carries, and opens none.
static LRESULT TellCommand(UINT id, UINT source)
{
    const AddinStateRecord& state = Globals.AddinState;
    if (!state.Installed || source != 0)
        return 0;
    if (WaitingForCommand()) {
        Globals.Told.Waiting->Commands += id == Globals.Told.Waiting->Held;
        return 0;
    }
    if (id != state.MenuId)
        return 0;
    AskDialogs(1);
    return 1;
}

// ---- activation ----------------------------------------------------------------

// The panes a gain hooks: the gaining window's editor's, when the add-in is
// installed and the host's current editor is a code editor.
static void GainedPanes(HWND gaining, const HostHandles* handles, HWND& paneA, HWND& recordB)
{
    paneA = recordB = 0;
    if (!Globals.AddinState.Installed || !handles || !IsCodeEditor(handles->EditWindow))
        return;
    const HWND editor = (HWND)GetWindowLongA(gaining, GWL_USERDATA);
    const EditorRecord* record = editor ? EditorRecordOf(editor) : 0;
    if (!record)
        return;
    paneA = record->PaneA;
    recordB = record->PaneB;
}

// A loss releases only the losing window's panes, whatever editor is current
// by now: the host may tell a gain before the older window's loss. A gain
// releases whatever is hooked and names the panes to hook, or, told before
// the last installation's records are known, the window to hook once they
// are; true for a gain.
static bool TellActivation(HWND hWin, HWND losing, HWND gaining)
{
    ToldRecord& told = Globals.Told;
    told.Any = true;
    told.Sweep = true;
    if (losing == hWin) {
        if ((told.WantedA && IsChild(hWin, told.WantedA)) ||
            (told.WantedB && IsChild(hWin, told.WantedB)) ||
            (told.Waiting && told.Waiting->Gaining == hWin))
            WantPanes(0, 0);
        return false;
    }
    const HostHandles* const handles = HandlesNow();
    HWND paneA, recordB;
    GainedPanes(gaining, handles, paneA, recordB);
    WantPanes(paneA, recordB);
    if (!handles && WaitingForCommand())
        told.Waiting->Gaining = gaining;
    return true;
}

// A pane let go that showed occurrences is repainted (ReleasePanes); a pane
// gained while a word is held is too, or nothing would draw it until the
// editor happens to repaint.
static void ApplyHooks()
{
    ToldRecord& told = Globals.Told;
    const bool rehook = told.Rehook, sweep = told.Sweep;
    told.Rehook = told.Sweep = false;
    if (rehook)
        ReleasePanes();
    if (sweep)
        SweepStranded();
    if (rehook && told.WantedA && HookPanes(told.WantedA, told.WantedB)) {
        // Not painted with the word: a selection of it that waited still
        // asks for their repaint.
        Globals.RefreshedEditor = 0;
        if (Globals.HighlightWord.Length)
            RepaintHookedPanes(0);
    }
    // The counts on show belong to the page of the current code editor,
    // hooked; with no such editor hooked they are nobody's.
    if ((rehook || sweep || told.PaneGone) && Globals.AddinState.Handles) {
        if (!CurrentCodeEditorHooked())
            AskHostParts();
        else if (Globals.HighlightWord.Length) {
            // Hooked while another editor was current, or the word changed
            // meanwhile: never drawn with it.
            RepaintStalePanes();
        } else {
            // No word, no counts: a repaint asked of the editor let go may
            // never come to give the host its parts back.
            AskHostParts();
        }
    }
    told.PaneGone = false;
}

void TellHookedPaneGone(HWND pane)
{
    ToldRecord& told = Globals.Told;
    if (told.WantedA == pane)
        told.WantedA = 0;
    if (told.WantedB == pane)
        told.WantedB = 0;
    told.PaneGone = true;
    told.Any = true;
    if (!InsideOwnCall())
        Reconcile();
}

// ---- selection -----------------------------------------------------------------

// Fetches exactly the selected range, so no answer can overrun the word buffer.
static uint32_t FetchSelection(void* context, int32_t selStart, uint32_t length, char* text)
{
    if (selStart < 0 || selStart > 0x7FFFFFFF - (int32_t)length)
        return 0;  // the range would wrap to an open-ended one
    return FetchTextRange((HWND)context, selStart, selStart + (int32_t)length, text);
}

static bool SameWord(const HighlightWordRecord& a, const HighlightWordRecord& b)
{
    if (a.Length != b.Length || a.SelStart != b.SelStart)
        return false;
    for (uint32_t i = 0; i < a.Length; ++i)
        if (a.Text[i] != b.Text[i])
            return false;
    return true;
}

// Only a text selection changes the word, and the last one told gives it;
// a repaint any of them asked for is kept, even when a later one asks for
// none. Always answered 1.
static LRESULT TellSelection(const SelChangeSource* source, const SelChangeRecord* selection)
{
    ToldRecord& told = Globals.Told;
    if (TakeJumpSelection(source->Editor, *selection, told.JumpStart)) {
        told.Jumped = told.Any = true;
        told.JumpWaited = InsideOwnCall();
        told.JumpEditor = source->Editor;
        return 1;
    }
    if (selection->seltyp != SelectionTypeText)
        return 1;
    told.Jumped = false;
    const int64_t length = (int64_t)selection->cpMax - selection->cpMin;
    told.Selection = true;
    told.SelectionWaited = InsideOwnCall();
    told.SelEditor = source->Editor;
    told.SelMin = selection->cpMin;
    told.SelMax = selection->cpMax;
    told.RepaintOwed = told.RepaintOwed || (length > -WordCapacity && length < WordCapacity);
    told.Any = true;
    return 1;
}

// The word as the last selection left it, shown: the editor is asked to
// repaint (EDITOR_REFRESH), and hooked panes of another editor are
// invalidated when the word or its place changed. A selection that waited,
// changing nothing since this editor was last asked to repaint, asks for no
// repaint: an editor that tells its selection again when refreshed or painted
// would otherwise be refreshed without end.
static void ShowWord(HWND editor, const HighlightWordRecord& before, bool repaint, bool waited)
{
    const HighlightWordRecord& word = Globals.HighlightWord;
    const bool changed = !SameWord(before, word);
    Globals.WordEditor = editor;
    if (changed) {
        NoteWordChanged();
        // Hooked panes of another editor show the old word, whether or not
        // this editor is asked to repaint.
        RepaintHookedPanes(editor);
    }
    if (!repaint) {
        if (changed)
            Globals.RefreshedEditor = 0;
        return;
    }
    if (waited && editor == Globals.RefreshedEditor && SameWord(word, Globals.RefreshedWord))
        return;
    Globals.RefreshedEditor = editor;
    Globals.RefreshedWord = word;
    SendMessageA(editor, EDITOR_REFRESH, 1, 0);
}

// The selection's rule: the word captured from the last text selection told.
static void ApplySelection()
{
    ToldRecord& told = Globals.Told;
    const HWND editor = told.SelEditor;
    const bool owed = told.RepaintOwed;
    told.Selection = told.RepaintOwed = false;
    HighlightWordRecord& word = Globals.HighlightWord;
    const HighlightWordRecord before = word;
    const bool asked =
        CaptureWord(word, SelectionTypeText, told.SelMin, told.SelMax, FetchSelection, editor);
    ShowWord(editor, before, asked || owed, told.SelectionWaited);
}

// The jump's selection keeps the word's text and length: the Select style
// moves to the target.
static void ApplyJump()
{
    ToldRecord& told = Globals.Told;
    told.Jumped = false;
    const HighlightWordRecord before = Globals.HighlightWord;
    Globals.HighlightWord.SelStart = told.JumpStart;
    ShowWord(told.JumpEditor, before, true, told.JumpWaited);
}

// ---- the reconciliation --------------------------------------------------------

// In the order the notices' effects depend on: the installation's records
// first, then the hooks, the close's tidying after its release, the word,
// and what the passes asked the bar to show last.
static void ReconcileRound()
{
    ToldRecord& told = Globals.Told;
    told.Any = false;
    if (told.Installation)
        ApplyInstallation();
    ApplyHooks();
    if (told.Close)
        ApplyClose();
    if (told.Selection)
        ApplySelection();
    if (told.Jumped)
        ApplyJump();
    // The host may change its current editor telling nothing: whatever was
    // told, a hooked pane showing the word off the current code editor is
    // repainted.
    if (Globals.AddinState.Handles)
        RepaintPanesNotDrawn();
    if (Globals.AddinState.StatusBar)
        ShowWantedStatus(Globals.AddinState.StatusBar);
}

// The dialog's modal loop runs inside the host's call but outside any own
// call: notices told while it is up take effect at once.
static void Reconcile()
{
    ToldRecord& told = Globals.Told;
    for (;;) {
        ++Globals.Stack.OwnCalls;
        ReconcileRound();
        --Globals.Stack.OwnCalls;
        if (told.Any || StatusWanted())
            continue;
        // The next dialog waits for the open one: the loop that runs it goes
        // on once it closes.
        if (!told.Dialogs || SettingsDialogOpen())
            return;
        --told.Dialogs;
        const AddinStateRecord& state = Globals.AddinState;
        if (state.Installed)
            RunSettingsDialog(state.Instance, state.Handles->MainWindow, Globals.ColorSet);
    }
}

void EnterOwnCall()
{
    ++Globals.Stack.OwnCalls;
}

void LeaveOwnCall()
{
    if (--Globals.Stack.OwnCalls == 0)
        Reconcile();
}

void EnterFrame()
{
    ++Globals.Stack.Frames;
}

void LeaveFrame()
{
    --Globals.Stack.Frames;
}

// Told inside an own call, a notice is answered as running it would answer,
// where that is known now: a gain's hooking is not done yet, so it answers 0.
LRESULT TellNotice(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = 0;
    bool gain = false;
    switch (message) {
    case ADDIN_COMMAND: answer = TellCommand(LOWORD(wParam), HIWORD(wParam)); break;
    case ADDIN_CLOSE: answer = TellClose(); break;
    case ADDIN_MENUBUILD: return TellMenuBuild();
    case ADDIN_SELCHANGE:
        answer = TellSelection((const SelChangeSource*)wParam, (const SelChangeRecord*)lParam);
        break;
    case ADDIN_ACTIVATE:
        if (!hWin)
            return 0;
        gain = TellActivation(hWin, (HWND)wParam, (HWND)lParam);
        break;
    // Records the procedure a pane already calls through: known at once.
    case ADDIN_PROCCHANGE: return OnProcChange(hWin, (WNDPROC)wParam, (WNDPROC)lParam);
    default: return 0;
    }
    if (InsideOwnCall())
        return answer;
    Reconcile();
    return gain ? Globals.PaneHooks.SavedA || Globals.PaneHooks.SavedB : answer;
}
