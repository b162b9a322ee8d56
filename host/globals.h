// Everything the add-in holds, in one process-wide record: zero at load, kept
// until the module is unloaded, used on the host's user-interface thread
// alone. Each group names the module that writes it; others only read it.
#pragma once
#include "host_api.h"
#include "../engine/highlight_word.h"
#include "../engine/page_stats.h"
#include "../settings/colors.h"

struct AddinStateRecord {
    HINSTANCE Instance;
    HostHandles* Handles;
    HostData* Data;
    // The command of the add-in's menu item; 0 when there is none of the
    // add-in's to delete: before installation, after close, or when the host
    // gave 0 (command 0 can be a separator of its own).
    UINT MenuId;
    HWND StatusBar;  // copied at installation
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
// are free, so a release always has room; with fewer free, nothing is hooked
// (no highlighting) until entries drop.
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
// show, to be put back exactly. The texts kept are those of the host's parts
// the add-in's part covers (the fifth and the sixth).
enum { CoveredParts = StatusPartCount - 4 };
// Room for a host's own text; a longer one cannot be kept, and is cleared.
enum { HostTextCapacity = 512 };
struct StatusBarRecord {
    int32_t StatusParts[StatusPartCount];  // edges as the bar exchanges them
    int32_t HostParts[StatusPartCount];    // the host's layout under the add-in's part
    int HostPartCount;
    char HostTexts[CoveredParts][HostTextCapacity];
    int HostTextTypes[CoveredParts];  // drawing type of each text kept; -1: none kept
    bool PartShown;
    int32_t ShownLeftEdge;  // where the add-in's part begins, as it set it
    char StatusText[StatusTextCapacity];
    char ReadBack[StatusTextCapacity];
};

enum { PageTextCapacity = 10240 };

struct AddinGlobals {
    // Dispatch (addin.cpp): the module's instance at load, the host's
    // records and the menu command at installation, the close.
    AddinStateRecord AddinState;
    HookRecord Hooks;  // handed to the host by InstallAddin
    // The word: dispatch sets it at each selection notice (CaptureWord), the
    // paint pass reads it.
    HighlightWordRecord HighlightWord;
    // The colours in use: dispatch loads them at installation, the settings
    // dialog replaces them on OK, the paint pass draws with them.
    ColorRef ColorSet[ColorSlotCount];
    // Pane hooking (panes.cpp).
    PaneHooksRecord PaneHooks;
    StrandedPane StrandedPanes[StrandedCapacity];
    // The status bar (status_bar.cpp).
    StatusBarRecord Status;
    // Calls of the host's into the module still running (AddinProc and
    // PaneProc, counted by each): a close told from inside one of them must
    // not let the host unmap code a frame will return to.
    int Nesting;
    // The paint pass (paint.cpp): the visible text and its terminating NUL,
    // reused by every pass of either pane.
    char PageText[PageTextCapacity];
};
extern AddinGlobals Globals;
