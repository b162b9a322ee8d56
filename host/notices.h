// Notices the host tells while the add-in is inside one of its own calls.
//
// The add-in's own calls (a paint pass, a selection's capture, a hooking or
// release, a status report) send messages, and the host, the editor or the
// bar may answer any of them by telling the add-in a notice. Such a notice
// waits, copied, and takes effect when the outermost own call returns, in the
// order told: so no call sees the word, the hooks, the status or the
// installation change under its feet, and none has to look for it afterwards.
#pragma once
#include "globals.h"

// What runs a notice and an installation: dispatch's own, handed over at load.
void SetNoticeHandlers(NoticeHandler notice, InstallHandler install);

// Around each own call. Leaving the outermost one runs the notices that
// waited, each as an own call of its own.
void EnterOwnCall();
void LeaveOwnCall();

// A notice from the host: run now as an own call, or, inside one, kept to
// run later; the answer the host gets either way.
LRESULT TellNotice(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
// An installation: run now as an own call, or, inside one, kept to run later
// in its place among the notices.
void TellInstallation(HWND hWin);

// Whether the notice running now is one that waited for an own call.
bool RunningWaitedNotice();

// Keeps the module mapped until the process ends: the host unloads it after
// a close, and a frame of the module may still be on the stack.
void PinModule();
