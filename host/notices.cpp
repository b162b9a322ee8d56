// Notices told inside the add-in's own calls wait for the outermost to return.
#include "notices.h"
#include "globals.h"
#include "editor.h"

void SetNoticeHandlers(NoticeHandler notice, InstallHandler install)
{
    Globals.Notices.Notice = notice;
    Globals.Notices.Install = install;
}

void PinModule()
{
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       (LPCSTR)(void*)PinModule, &self);
}

// The command and the procedure change run outside any own call: the command's
// dialog runs a modal loop for as long as the user likes, in which the host's
// notices must take effect at once; a procedure change only records the new
// procedure a pane already calls through, and must be known at once.
static bool OutsideOwnCalls(UINT message)
{
    return message == ADDIN_COMMAND || message == ADDIN_PROCCHANGE;
}

bool RunningWaitedNotice()
{
    return Globals.Notices.RunningWaited;
}

static LRESULT Dispatch(const WaitingNotice& notice, WPARAM wParam, LPARAM lParam, bool waited)
{
    NoticeQueueRecord& queue = Globals.Notices;
    const bool outer = queue.RunningWaited;
    const HWND outerGaining = queue.Gaining;
    queue.RunningWaited = waited;
    if (notice.Message == ADDIN_ACTIVATE && notice.WParam != (WPARAM)notice.Window)
        queue.Gaining = (HWND)notice.LParam;
    const LRESULT result = queue.Notice(notice.Window, notice.Message, wParam, lParam);
    queue.RunningWaited = outer;
    queue.Gaining = outerGaining;
    return result;
}

static LRESULT Run(const WaitingNotice& notice, bool waited = false)
{
    NoticeQueueRecord& queue = Globals.Notices;
    if (notice.Install) {
        EnterOwnCall();
        queue.Install(notice.Window);
        LeaveOwnCall();
        return 0;
    }
    // A kept selection runs from copies of the host's records.
    const SelChangeSource source = notice.Source;
    const SelChangeRecord selection = notice.Selection;
    const bool kept = notice.Message == ADDIN_SELCHANGE && notice.WParam == 0;
    const WPARAM wParam = kept ? (WPARAM)&source : notice.WParam;
    const LPARAM lParam = kept ? (LPARAM)&selection : notice.LParam;
    if (OutsideOwnCalls(notice.Message))
        return Dispatch(notice, wParam, lParam, waited);
    EnterOwnCall();
    const LRESULT result = Dispatch(notice, wParam, lParam, waited);
    LeaveOwnCall();
    return result;
}

static bool Queue(const WaitingNotice& notice)
{
    NoticeQueueRecord& queue = Globals.Notices;
    if (queue.Count == WaitingCapacity)
        return false;
    queue.Waiting[queue.Count++] = notice;
    return true;
}

// What the host is answered for a notice that waits: what running it gives
// where that is known now.
static LRESULT WaitingAnswer(UINT message, WPARAM wParam)
{
    const AddinStateRecord& state = Globals.AddinState;
    switch (message) {
    case ADDIN_SELCHANGE: return 1;
    case ADDIN_COMMAND:
        return state.Installed && LOWORD(wParam) == state.MenuId && HIWORD(wParam) == 0;
    default: return 0;  // an activation's hooking is not done yet
    }
}

enum InstallationWaiting { NoneWaits, CloseWaits, InstallWaits };
static InstallationWaiting LastInstallationWaiting()
{
    const NoticeQueueRecord& queue = Globals.Notices;
    for (int i = queue.Count - 1; i >= 0; --i) {
        if (queue.Waiting[i].Install)
            return InstallWaits;
        if (queue.Waiting[i].Message == ADDIN_CLOSE)
            return CloseWaits;
    }
    return NoneWaits;
}

static bool IsSelection(const WaitingNotice& notice)
{
    return !notice.Install && notice.Message == ADDIN_SELCHANGE;
}

static bool IsActivation(const WaitingNotice& notice)
{
    return !notice.Install && notice.Message == ADDIN_ACTIVATE;
}

// A gain, the close and an installation each give back whatever is hooked
// before anything else.
static bool ReleasesAll(const WaitingNotice& notice)
{
    return notice.Install || notice.Message == ADDIN_CLOSE ||
           (notice.Message == ADDIN_ACTIVATE && notice.WParam != (WPARAM)notice.Window);
}

static bool IsLoss(const WaitingNotice& notice)
{
    return IsActivation(notice) && notice.WParam == (WPARAM)notice.Window;
}

// The panes hooked when the losses after the release at `release` run: the
// gaining window's; when no release waits, the pair hooked now, or the
// gaining window's of a gain running now (it may be hooking them); else none.
static void PanesHookedThen(int release, HWND (&panes)[2])
{
    const NoticeQueueRecord& queue = Globals.Notices;
    panes[0] = panes[1] = 0;
    HWND gaining = 0;
    if (release < 0 && !queue.Gaining) {
        const PaneHooksRecord& hooks = Globals.PaneHooks;
        panes[0] = hooks.SavedA ? hooks.PaneA : 0;
        panes[1] = hooks.SavedB ? hooks.PaneB : 0;
    } else if (release < 0) {
        gaining = queue.Gaining;
    } else if (release < queue.Count && IsActivation(queue.Waiting[release])) {
        gaining = (HWND)queue.Waiting[release].LParam;
    }
    if (gaining) {
        const HWND editor = IsWindow(gaining) ? (HWND)GetWindowLongA(gaining, GWL_USERDATA) : 0;
        if (const EditorRecord* record = editor && IsWindow(editor) ? EditorRecordOf(editor) : 0) {
            panes[0] = record->PaneA;
            panes[1] = record->PaneB;
        }
    }
}

// Of the losses after the last release, the first of a window holding the
// panes hooked then releases them, and after it nothing is hooked: the
// others only tidy up (the stranded panes, the status), which the last of
// them does as well. The index of the loss that releases, or -1.
static int ReleasingLoss(int lastRelease)
{
    const NoticeQueueRecord& queue = Globals.Notices;
    HWND panes[2];
    PanesHookedThen(lastRelease, panes);
    for (int i = lastRelease + 1; i < queue.Count; ++i) {
        const WaitingNotice& notice = queue.Waiting[i];
        if (IsLoss(notice) && ((panes[0] && IsChild(notice.Window, panes[0])) ||
                               (panes[1] && IsChild(notice.Window, panes[1]))))
            return i;
    }
    return -1;
}

static bool IsCommand(const WaitingNotice& notice)
{
    return !notice.Install && notice.Message == ADDIN_COMMAND;
}

static bool IsClose(const WaitingNotice& notice)
{
    return !notice.Install && notice.Message == ADDIN_CLOSE;
}

// A full queue makes room from what a later notice, waiting or coming in,
// makes moot: of the selections, only the last one's word counts; a gain,
// the close and an installation each give back whatever is hooked before
// anything else, so activations before them change nothing they leave; of
// the losses after them, only the one that releases and the last count; a
// close with no installation since the last one finds nothing more to do;
// of commands, the first is kept (the dialog it opens is the one asked for).
static void MakeRoom(const WaitingNotice& incoming)
{
    NoticeQueueRecord& queue = Globals.Notices;
    int lastSelection = IsSelection(incoming) ? queue.Count : -1;
    int lastRelease = ReleasesAll(incoming) ? queue.Count : -1;
    int lastLoss = IsLoss(incoming) ? queue.Count : -1;
    for (int i = 0; i < queue.Count; ++i) {
        if (IsSelection(queue.Waiting[i]) && lastSelection < i)
            lastSelection = i;
        if (ReleasesAll(queue.Waiting[i]) && lastRelease < i)
            lastRelease = i;
        if (IsLoss(queue.Waiting[i]) && lastLoss < i)
            lastLoss = i;
    }
    const int releasingLoss = ReleasingLoss(lastRelease);
    int kept = 0;
    bool closed = false;     // a close kept, with no installation kept since
    bool commanded = false;  // one dialog at a time: a command kept
    for (int i = 0; i < queue.Count; ++i) {
        const WaitingNotice& notice = queue.Waiting[i];
        if (IsSelection(notice) && i < lastSelection)
            continue;
        if (IsActivation(notice) && i < lastRelease)
            continue;
        if (IsLoss(notice) && i != releasingLoss && i != lastLoss)
            continue;
        if ((IsClose(notice) && closed) || (IsCommand(notice) && commanded))
            continue;
        commanded = commanded || IsCommand(notice);
        if (notice.Install)
            closed = false;
        else if (IsClose(notice))
            closed = true;
        queue.Waiting[kept++] = notice;
    }
    queue.Count = kept;
}

static LRESULT Keep(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    NoticeQueueRecord& queue = Globals.Notices;
    WaitingNotice notice = {};
    notice.Window = hWin;
    notice.Message = message;
    notice.WParam = wParam;
    notice.LParam = lParam;
    if (message == ADDIN_SELCHANGE) {
        notice.Source = *(const SelChangeSource*)wParam;
        notice.Selection = *(const SelChangeRecord*)lParam;
        notice.WParam = 0;  // runs from the copies
        notice.LParam = 0;
        // Only a text selection changes the word.
        if (notice.Selection.seltyp != SEL_TEXT)
            return 1;
        // Of selections told one after another in one editor, the last one's
        // word is the one the first would have been replaced with.
        WaitingNotice* last = queue.Count ? &queue.Waiting[queue.Count - 1] : 0;
        if (last && !last->Install && last->Message == ADDIN_SELCHANGE &&
            last->Source.Editor == notice.Source.Editor) {
            *last = notice;
            return 1;
        }
    }
    if (message == ADDIN_MENUBUILD) {
        // Appending the item touches nothing an own call uses; only a waiting
        // close or installation decides whether, and with which command.
        switch (LastInstallationWaiting()) {
        case NoneWaits: return Run(notice);
        case CloseWaits: return 0;  // after the close it appends nothing
        case InstallWaits: break;
        }
    }
    if (message == ADDIN_CLOSE)
        PinModule();  // the host unloads the module when this notice returns
    const LRESULT answer = WaitingAnswer(message, wParam);
    // A command that is not the add-in's does nothing, unless an installation
    // waiting before it gives the add-in that command.
    if (message == ADDIN_COMMAND && answer == 0 && LastInstallationWaiting() != InstallWaits)
        return 0;
    if (queue.Count == WaitingCapacity) {
        MakeRoom(notice);
        if (IsClose(notice) && LastInstallationWaiting() == CloseWaits)
            return 0;  // nothing more for it to do
    }
    // A host telling still more than the queue holds from inside one call:
    // the rest runs at once, as it would have without the queue.
    if (!Queue(notice))
        return Run(notice);
    return answer;
}

LRESULT TellNotice(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaitingNotice notice = {};
    notice.Window = hWin;
    notice.Message = message;
    notice.WParam = wParam;
    notice.LParam = lParam;
    if (Globals.Notices.OwnCalls > 0 && message != ADDIN_PROCCHANGE)
        return Keep(hWin, message, wParam, lParam);
    return Run(notice);
}

void TellInstallation(HWND hWin)
{
    WaitingNotice notice = {};
    notice.Install = true;
    notice.Window = hWin;
    if (Globals.Notices.OwnCalls == 0) {
        Run(notice);
        return;
    }
    if (Globals.Notices.Count == WaitingCapacity)
        MakeRoom(notice);
    if (!Queue(notice))
        Run(notice);
}

void EnterOwnCall()
{
    ++Globals.Notices.OwnCalls;
}

// The next notice to run: the first, but commands after all else, since a
// command's dialog would keep the rest waiting while it is up.
static WaitingNotice Next()
{
    NoticeQueueRecord& queue = Globals.Notices;
    int pick = 0;
    while (pick < queue.Count && !queue.Waiting[pick].Install &&
           queue.Waiting[pick].Message == ADDIN_COMMAND)
        ++pick;
    if (pick == queue.Count)
        pick = 0;
    const WaitingNotice next = queue.Waiting[pick];
    for (int i = pick + 1; i < queue.Count; ++i)
        queue.Waiting[i - 1] = queue.Waiting[i];
    --queue.Count;
    return next;
}

void LeaveOwnCall()
{
    NoticeQueueRecord& queue = Globals.Notices;
    if (queue.OwnCalls > 1) {
        --queue.OwnCalls;
        return;
    }
    // The outermost own call: what waited runs now, outside it, in order;
    // what those tell in turn joins the queue.
    queue.OwnCalls = 0;
    while (queue.Count > 0)
        Run(Next(), true);
}
