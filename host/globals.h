// What host/ holds, in one process-wide record: zero at load, kept until the
// module is unloaded, used on the host's user-interface thread alone. Each
// group names the module that writes it; others only read it. engine/ and
// settings/ include nothing of host/ and keep their own machinery in their
// modules: the scan path chosen at load (engine/scan.cpp, through
// SelectScanPath in engine/processor.cpp) and the settings dialog's open
// window, working copy, brushes and custom colours
// (settings/settings_dialog.cpp).
#pragma once
#include "host_api.h"
#include "../engine/highlight_word.h"
#include "../engine/page_stats.h"
#include "../engine/text_scan.h"
#include "../settings/colors.h"

struct AddinStateRecord {
    HINSTANCE Instance;
    // In use by the add-in's own calls: set when an installation takes
    // effect.
    HostHandles* Handles;
    HostData* Data;
    HWND StatusBar;  // copied at installation
    // As the notices told so far leave them, changed as each is told: only
    // notices read them. The command of the add-in's menu item, as the host
    // gave it (0, or one the host uses itself, included); 0 after the close.
    UINT MenuId;
    // The submenu the item was last appended to, kept through a close and a
    // reinstallation: an item of an earlier installation that the host gave
    // the same command is the next installation's to remove. The item is
    // found there by its item data, ItemMark, whatever its command.
    HMENU ItemMenu;
    // From InstallAddin to ADDIN_CLOSE. Outside it no pane is hooked, no menu
    // item added and no dialog opened, so that nothing is left calling into
    // the module the host unloads after the close.
    bool Installed;
    // The host's settings path, copied at installation with a bound and a
    // NUL: the host's field need hold none.
    char SettingsFile[MAX_PATH];
};

// A pane's saved procedure is the one beneath PaneProc in its chain, the one
// PaneProc passes its messages to; restoring a pane sets its procedure back
// to that one, and releasing the pair restores both.
struct PaneHooksRecord {
    HWND PaneA;
    WNDPROC SavedA;  // 0 when not hooked
    HWND PaneB;
    WNDPROC SavedB;
    // The pane may show occurrences a pass drew: a pass that drew sets it,
    // one over the whole pane that drew none clears it. When it is let go,
    // it is repainted without them.
    bool DrawnA, DrawnB;
    // No pass has run over the pane since it was hooked or the word changed:
    // once its editor is the current code editor, it is repainted.
    bool StaleA, StaleB;
};

// Panes that could not be restored because another procedure sits above
// PaneProc: PaneProc stays in their chains and passes on to Saved until a
// later hooking adopts them again, a release finds PaneProc on top again and
// restores Saved, or the pane is destroyed. A pair is hooked only while two entries
// are free, and a pane PaneProc meets without a record takes an entry only
// beyond those, so a release always has room; with fewer free, nothing is
// hooked (no highlighting) until entries drop.
enum { StrandedCapacity = 16 };
struct StrandedPane {
    HWND Pane;  // 0: a free entry
    WNDPROC Saved;
    // Another program set the pane's procedure back past PaneProc: PaneProc
    // is out of the chain, as far as is known.
    bool Cut;
    // Once cut out, the one that sat above PaneProc may still hold
    // PaneProc's address and put it back on top when it leaves: the entry is
    // kept while the pane lives, to pass on to Saved then.
    bool Kept;
};

// The host's layout under the add-in's part is kept while that part is on
// show, to be put back exactly, however many parts the bar holds (at most
// 256). Of the host's parts the add-in's part covers (the fifth on) only the
// drawing type and an owner-drawn value are kept: a text cannot be read with
// a bound, so it is cleared.
enum { HostPartCapacity = 256, CoveredParts = HostPartCapacity - 4 };
struct StatusBarRecord {
    int32_t StatusParts[StatusPartCount];  // edges as the bar exchanges them
    int32_t HostParts[HostPartCapacity];   // the host's layout under the add-in's part
    int HostPartCount;
    int HostTextTypes[CoveredParts];  // drawing type of each covered part; -1: none
    DWORD HostValues[CoveredParts];   // an owner-drawn part's value
    // Whether the bar took a text of the add-in's into the fifth part since
    // the host's was there: else the host's is still there.
    bool FifthOverwritten;
    bool PartShown;
    int32_t ShownLeftEdge;  // where the add-in's part begins, as it set it
    char StatusText[StatusTextCapacity];
    char WrittenText[StatusTextCapacity];  // the add-in's text as the bar took it; "": none
    uint32_t WrittenLength;                // its length, as formatted
    // The length of counts that may be left in a part of the host's, laid
    // out in simple mode over the add-in's; 0: none.
    uint32_t LeftLength;
    // What was last asked of the bar, by a pass or by the reconciliation
    // (counts that are nobody's now), shown when the outermost own call
    // returns: a pass may run inside the bar's handling of a report.
    int Wanted;  // StatusWish in status_bar.cpp
    PageCounts WantedCounts;
};

enum { PageTextCapacity = 10240 };

// Where the add-in is on the stack. A frame is a call of the host's into the
// module still running (InstallAddin, AddinProc, PaneProc): a close told
// inside one must not let the host unmap code it will return to. An own call
// is one of the add-in's that sends messages (a pass, a hooking, a capture, a
// report, an installation's queries): a notice told inside one is kept, as
// the state it asks for, until the outermost returns. The settings dialog's
// modal loop runs in a frame but in no own call.
struct StackRecord {
    int Frames;
    int OwnCalls;
};

// An installation asking the host its queries, on its own stack, the
// innermost one in ToldRecord. While it is the last installation or close
// told, what needs its command (a menu build, the next close or installation,
// a command) is kept here until the answer comes.
struct WaitingInstallation {
    uint32_t Self;         // its number among installations and closes
    HostHandles* Handles;  // its records once known, else those told so far
    bool Answered;         // HOST_GETHANDLES has answered
    int Unplaced;          // menu builds told while no records were known
    HWND Gaining;          // the window of a gain told before the answer
    int Items;             // items appended for it, marked as waiting,
    HMENU ItemsMenu;       // into this submenu (a host may give each installation its own)
    // The next close or installation found none of its items to remove: it
    // removes one of its command, of the add-in's items in that menu then
    // (the first so many of them), once the command is known.
    bool RemovalOwed;
    HMENU RemovalMenu;
    int RemovalWithin;
    // The command its items carry meanwhile, the one held before it: the
    // commands of it told meanwhile open dialogs if the answer is the same.
    UINT Held;
    uint32_t Commands;
    WaitingInstallation* Outer;
};

// What the notices told inside own calls ask for, kept until the outermost
// returns and then reconciled, round by round, until a round is told
// nothing new. Fixed in size: any number of notices folds into it (with one
// WaitingInstallation on the stack of each installation still asking).
struct ToldRecord {
    bool Any;  // something was told since the round began
    // An installation's answers and colours (its menu item and settings
    // file change as it is told), to take effect before all else.
    bool Installation;
    HostHandles* Handles;
    HostData* Data;
    ColorRef Colors[ColorSlotCount];
    // Installations and closes told so far, and installations alone: an
    // installation's answers take effect while no later installation has
    // been told, its command while no later installation or close has.
    uint32_t Lifecycle, Installations;
    WaitingInstallation* Waiting;
    // The panes that should be hooked (0: none), as the last gain, loss,
    // close or installation leaves them; kept after they are hooked, so a
    // loss told while its own gain hooks finds them.
    HWND WantedA, WantedB;
    bool Rehook;    // a gain or a release asked for since the last one was done
    bool Sweep;     // a loss or a release: stranded panes to look at again
    bool Close;     // a close: the dialog ended, the module pinned if need be
    bool PaneGone;  // a hooked pane closed or destroyed: the counts may be nobody's
    // The last text selection told, and whether any told since the word was
    // last captured asked for a repaint.
    bool Selection;
    bool RepaintOwed;
    bool SelectionWaited;  // told inside an own call
    HWND SelEditor;
    int32_t SelMin, SelMax;
    // The add-in's commands with no close or installation after them: their
    // dialogs open one after another, as each command's would in order.
    uint32_t Dialogs;
    // The jump's own selection was told, after every other selection told
    // since the last round: it moves the word's SelStart and nothing else.
    bool Jumped;
    bool JumpWaited;  // told inside an own call
    HWND JumpEditor;
    int32_t JumpStart;
};

// A jump to another occurrence: the text in pieces, each fetched after the
// bytes carried over from the one before (jump.cpp); the editors and ranges
// of the selections jumps set whose notices may still come, oldest first,
// moved down as the older ones go (jump_marks.cpp), all made while the
// installations and closes told numbered MarkedLifecycle
// (ToldRecord::Lifecycle).
enum { JumpPieceCapacity = 8192, JumpMarkCapacity = 16 };
struct JumpMark {
    HWND Editor;
    int32_t Min, Max;
    bool Taken;  // its notice has come
};
struct JumpStateRecord {
    bool Running;
    JumpMark Marks[JumpMarkCapacity];
    int MarkCount;
    int Discarded;  // the oldest marks that made room for newer ones
    uint32_t MarkedLifecycle;
    char Text[TextCarryCapacity + JumpPieceCapacity + 1];
};

struct AddinGlobals {
    // The module's instance at load (addin.cpp); the host's records, the
    // menu command and item at installation, close and menu build
    // (notices.cpp, menu.cpp).
    AddinStateRecord AddinState;
    HookRecord Hooks;  // handed to the host by InstallAddin
    // The word: the selection's rule sets it (CaptureWord, notices.cpp), the
    // paint pass reads it. Its SelStart is a place in WordEditor's text.
    HighlightWordRecord HighlightWord;
    HWND WordEditor;
    // The editor last asked to repaint, and the word it was asked for
    // (notices.cpp); no editor when the word has changed since without one,
    // or panes have been hooked since.
    HWND RefreshedEditor;
    HighlightWordRecord RefreshedWord;
    // The colours in use: an installation loads them, the settings dialog
    // replaces them on OK, the paint pass draws with them.
    ColorRef ColorSet[ColorSlotCount];
    // Pane hooking (panes.cpp), and the procedure it chains into panes,
    // handed over at load.
    PaneHooksRecord PaneHooks;
    WNDPROC PaneProcedure;
    StrandedPane StrandedPanes[StrandedCapacity];
    // PaneProc was called from beneath another procedure in a pane there was
    // no entry to record: that chain may call it for as long as the process
    // lives, so the module stays after the close.
    bool UnrecordedChain;
    // The status bar (status_bar.cpp).
    StatusBarRecord Status;
    // The stack, and what was told inside own calls (notices.cpp).
    StackRecord Stack;
    ToldRecord Told;
    // The paint pass (paint.cpp): the visible text and its terminating NUL,
    // reused by every pass of either pane.
    char PageText[PageTextCapacity];
    // The jump (jump.cpp), and its marks, which the selection's rule takes
    // or drops (jump_marks.cpp).
    JumpStateRecord Jump;
};
extern AddinGlobals Globals;
