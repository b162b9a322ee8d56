#include "jump_marks.h"

// The marks of an earlier installation (a close or an installation has been
// told since) are no jumps of this one.
static JumpStateRecord& CurrentMarks()
{
    JumpStateRecord& jump = Globals.Jump;
    if (jump.MarkedLifecycle != Globals.Told.Lifecycle) {
        jump.MarkCount = 0;
        jump.MarkedLifecycle = Globals.Told.Lifecycle;
    }
    return jump;
}

static void DropOldest(JumpStateRecord& jump, int n)
{
    for (int i = n; i < jump.MarkCount; ++i)
        jump.Marks[i - n] = jump.Marks[i];
    jump.MarkCount -= n;
}

void MarkJump(HWND editor, int32_t cpMin, int32_t cpMax)
{
    JumpStateRecord& jump = CurrentMarks();
    // A notice still to come after so many later jumps is taken as never told.
    if (jump.MarkCount == JumpMarkCapacity)
        DropOldest(jump, 1);
    JumpMark& mark = jump.Marks[jump.MarkCount++];
    mark.Editor = editor;
    mark.Min = cpMin;
    mark.Max = cpMax;
}

void DropJumpMarks()
{
    Globals.Jump.MarkCount = 0;
}

// The marks before the one matched are of jumps whose notices will not come
// (a jump to where the selection already was tells none); the one matched
// stays, for a host that tells the same notice again.
bool TakeJumpSelection(HWND editor, const SelChangeRecord& selection, int32_t& start)
{
    JumpStateRecord& jump = CurrentMarks();
    const int32_t low = selection.cpMin < selection.cpMax ? selection.cpMin : selection.cpMax;
    const int32_t high = selection.cpMin < selection.cpMax ? selection.cpMax : selection.cpMin;
    for (int i = 0; selection.seltyp == SelectionTypeText && i < jump.MarkCount; ++i) {
        const JumpMark& mark = jump.Marks[i];
        if (mark.Editor == editor && mark.Min == low && mark.Max == high) {
            DropOldest(jump, i);
            start = low;
            return true;
        }
    }
    jump.MarkCount = 0;
    return false;
}
