// The selections jumps set, whose notices the host may hand on at once,
// later, or more than once. Each jump marks its editor and target; a text
// selection notice of a marked editor and range is the jump's own and keeps
// the word. The marks wait in the order of their jumps, so late notices of
// jumps in quick succession are each recognized; anything the user does
// that may select drops them (jump.cpp), and so does any other selection
// notice and a close or installation. A mark whose notice has come lasts
// until the focus moves, for a host that hands a notice on twice.
#pragma once
#include "globals.h"

void MarkJump(HWND editor, int32_t cpMin, int32_t cpMax);
// The jump's selection was not set as asked: its notice will not come.
void UnmarkJump(HWND editor, int32_t cpMin, int32_t cpMax);
void DropJumpMarks();
// A pane gaining or losing the focus tells its selection as the user left
// it: no longer a jump's whose notice has come.
void DropTakenJumpMarks();
// Whether the notice is a jump's, with the start of its range; any other
// selection notice drops every mark.
bool TakeJumpSelection(HWND editor, const SelChangeRecord& selection, int32_t& start);
