// Ctrl+F3 and Ctrl+Shift+F3 in a hooked code pane: the next or previous
// occurrence of the word in the editor's whole text, wrapping, selected and
// brought into view by the editor's own messages. The selection notice that
// follows is the jump's own and keeps the word; the Select style moves to it.
#pragma once
#include "globals.h"

// PaneProc's WM_KEYDOWN: true when it was a jump's key and the jump ran (the
// key is not passed on).
bool JumpKey(HWND pane, WPARAM key);
// Every message of a pane: a key, mouse or character message reaching a
// hooked pane is the user acting, so a notice still to come is no longer the
// jump's.
void PaneInput(HWND pane, UINT message, WPARAM wParam);
// The selection rule's first question: whether this notice is the jump's
// own. Then the word keeps its text and length and its SelStart moves to the
// notice's range; any other notice ends the wait for it.
bool TakeJumpSelection(HWND editor, const SelChangeRecord& selection);
