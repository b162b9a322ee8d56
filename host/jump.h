// Ctrl+F3 and Ctrl+Shift+F3 in a hooked code pane: the next or previous
// occurrence of the word in the editor's whole text, wrapping, selected and
// brought into view by the editor's own messages. The selection notice that
// follows, whenever the host hands it on, is the jump's own and keeps the
// word; the Select style moves to it (the selection's rule, notices.cpp,
// tells it by the jump's mark, jump_marks.cpp).
#pragma once
#include "globals.h"

// PaneProc's WM_KEYDOWN: true when it was a jump's key and the jump ran (the
// key is not passed on).
bool JumpKey(HWND pane, WPARAM key);
// Every message of a pane: a key, mouse or character message reaching a
// hooked pane that may select is the user acting, so a notice still to come
// is no longer a jump's; the focus moving ends the marks whose notices came.
void PaneInput(HWND pane, UINT message, WPARAM wParam);
