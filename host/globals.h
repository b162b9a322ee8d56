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
    HostHandles* Handles;
    HostData* Data;
    // The command of the add-in's menu item, as the host gave it (0, or one
    // the host uses itself, included); 0 after close.
    UINT MenuId;
    // The submenu the item was last appended to; 0 when there is none of the
    // add-in's to delete (before installation, after close). The item is
    // found there by its item data, ItemMark, whatever its command.
    HMENU ItemMenu;
    HWND StatusBar;  // copied at installation
    // The host's settings path, copied at installation with a bound and a
    // NUL: the host's field need hold none.
    char SettingsFile[MAX_PATH];
    // From InstallAddin to ADDIN_CLOSE. Outside it no pane is hooked, no menu
    // item added and no dialog opened, so that nothing is left calling into
    // the module the host unloads after the close.
    bool Installed;
};

struct PaneHooksRecord {
    HWND PaneA;
    WNDPROC SavedA;  // 0 when not hooked
    HWND PaneB;
    WNDPROC SavedB;
};

// Panes that could not be given back because another procedure sits above
// PaneProc: PaneProc stays in their chains and forwards to Own until a later
// hooking adopts them again, a release finds PaneProc on top again and gives
// Own back, or the pane is destroyed. A pair is hooked only while two entries
// are free, and a pane PaneProc meets without a record takes an entry only
// beyond those, so a release always has room; with fewer free, nothing is
// hooked (no highlighting) until entries drop.
enum { StrandedCapacity = 16 };
struct StrandedPane {
    HWND Pane;    // 0: a free entry
    WNDPROC Own;  // the procedure beneath PaneProc in its chain
    // Another program set the pane's procedure back past PaneProc: PaneProc
    // is out of the chain, as far as is known.
    bool Cut;
    // Once cut out, the one that sat above PaneProc may still hold
    // PaneProc's address and put it back on top when it leaves: the entry is
    // kept while the pane lives, to forward to Own then.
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
    // A report or restore runs; one asked for meanwhile (a pass the host ran
    // from inside the bar's handling of the add-in's message) waits for it,
    // and of those only the latest runs.
    bool Busy;
    int Pending;  // StatusPending in status_bar.cpp
    PageCounts PendingCounts;
};

enum { PageTextCapacity = 10240 };

// A notice told inside one of the add-in's own calls, kept until it returns.
// The host's records behind ADDIN_SELCHANGE live only as long as the notice,
// so their fields are copied.
struct WaitingNotice {
    bool Install;  // InstallAddin rather than a notice
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    SelChangeSource Source;
    SelChangeRecord Selection;
};
enum { WaitingCapacity = 32 };
typedef LRESULT (*NoticeHandler)(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*InstallHandler)(HWND hWin);
struct NoticeQueueRecord {
    NoticeHandler Notice;  // dispatch's, handed over at load
    InstallHandler Install;
    int OwnCalls;        // own calls on the stack
    bool RunningWaited;  // the notice running now is one that waited
    HWND Gaining;        // the window whose gain is running now, if any
    int Count;
    WaitingNotice Waiting[WaitingCapacity];
};

// A jump to another occurrence (jump.cpp): the text in pieces, each fetched
// after the bytes carried over from the one before; the editor and range of
// the selection it set, until that selection's notice or anything else.
enum { JumpPieceCapacity = 8192 };
struct JumpStateRecord {
    bool Running;
    bool Marked;
    HWND Editor;
    int32_t Min, Max;
    char Text[TextCarryCapacity + JumpPieceCapacity + 1];
};

struct AddinGlobals {
    // Dispatch (addin.cpp): the module's instance at load, the host's
    // records and the menu command at installation, the close.
    AddinStateRecord AddinState;
    HookRecord Hooks;  // handed to the host by InstallAddin
    // The word: dispatch sets it at each selection notice (CaptureWord), the
    // paint pass reads it.
    HighlightWordRecord HighlightWord;
    // The editor last asked to repaint, and the word it was asked for
    // (addin.cpp); no editor when the word has changed since without one, or
    // panes have been hooked since (panes.cpp).
    HWND RefreshedEditor;
    HighlightWordRecord RefreshedWord;
    // The colours in use: dispatch loads them at installation, the settings
    // dialog replaces them on OK, the paint pass draws with them.
    ColorRef ColorSet[ColorSlotCount];
    // Pane hooking (panes.cpp), and the procedure it chains into panes,
    // handed over at installation.
    PaneHooksRecord PaneHooks;
    WNDPROC PaneProcedure;
    StrandedPane StrandedPanes[StrandedCapacity];
    // PaneProc was called from beneath another procedure in a pane there was
    // no entry to record: that chain may call it for as long as the process
    // lives, so the module stays after the close.
    bool UnrecordedChain;
    // The status bar (status_bar.cpp).
    StatusBarRecord Status;
    // Notices told inside the add-in's own calls (notices.cpp).
    NoticeQueueRecord Notices;
    // Calls of the host's into the module still running (AddinProc and
    // PaneProc, counted by each): a close told from inside one of them must
    // not let the host unmap code a frame will return to.
    int Nesting;
    // The paint pass (paint.cpp): the visible text and its terminating NUL,
    // reused by every pass of either pane.
    char PageText[PageTextCapacity];
    JumpStateRecord Jump;
};
extern AddinGlobals Globals;
