// The host's notices, and the add-in's own calls they may be told inside.
//
// The add-in's own calls (a paint pass, a hooking, a capture, a status
// report, an installation's queries) send messages, and the host, the editor
// or the bar may answer any of them by telling a notice. Every notice is
// folded, as it is told, into the state it asks for (ToldRecord in
// globals.h), and that state is taken into effect when the outermost own call
// returns, or at once outside them: so no call sees the word, the hooks, the
// status or the installation change under its feet, and any number of
// notices fit one fixed record.
#pragma once
#include "globals.h"

// Around each own call. Leaving the outermost takes what was told meanwhile
// into effect, round by round, until a round is told nothing new.
void EnterOwnCall();
void LeaveOwnCall();

// Around each call of the host's into the module (InstallAddin, AddinProc,
// PaneProc): a close told inside one keeps the module mapped.
void EnterFrame();
void LeaveFrame();

// A notice from the host, and its answer.
LRESULT TellNotice(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
// InstallAddin: the host's queries asked now, the rest as for a notice.
void TellInstallation(HWND hWin);
// A hooked pane closed or destroyed: the counts on show may be nobody's now.
void TellHookedPaneGone(HWND pane);
