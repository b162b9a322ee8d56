// Other add-ins in the same process that subclass the editor panes too, as
// the host's interface lets them: up to three, each keeping per pane the
// procedure beneath its own, leaving in any order, and telling the host when
// they step out from beneath someone (ADDIN_PROCCHANGE).
#pragma once
#include "ide.h"
#include <map>

namespace standin {

enum { OtherAddinCount = 3 };

struct OtherAddin {
    std::map<HWND, WNDPROC> Below;  // per pane, the procedure beneath this one
    // Per pane it left without looking, the procedure it put back: its
    // procedure, still loaded, passes on to that one whoever still calls it,
    // as a subclasser that keeps its saved procedure does.
    std::map<HWND, WNDPROC> Left;
    int Depth = 0;   // messages nested in this procedure now
    int Loops = 0;   // times a chain looped through it (stopped at MaxNesting)
    int Strays = 0;  // messages of a pane it does not hold
};

// A chain that loops through an other add-in would nest without end and
// overflow the stack; its procedure stops at this depth and says so instead.
enum { OtherMaxNesting = 16 };

OtherAddin& Other(int k);
WNDPROC OtherProc(int k);
void ResetOthers();

// Puts add-in k on top of the pane's chain (once). With its own procedure
// on top already, or still beneath another's, it takes the pane back as it
// is.
void OtherHook(int k, HWND pane);
// Add-in k steps out: on top it puts its predecessor back; beneath others,
// whoever holds it takes its predecessor, and the host tells the add-in
// under test with ADDIN_PROCCHANGE.
void OtherUnhook(Ide& ide, int k, HWND pane);
// Add-in k steps out without looking at what is on top and without telling
// anyone: it sets the pane's procedure to the one it saved, cutting out all
// above it. Those of the others that held it take its predecessor.
void OtherLeaveWithoutLooking(int k, HWND pane);
bool OtherHolds(int k, HWND pane);
bool AnyOtherHolds(HWND pane);

}  // namespace standin
