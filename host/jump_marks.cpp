#include "jump_marks.h"

// The marks of an earlier installation (a close or an installation has been
// told since) are no jumps of this one.
static JumpStateRecord& CurrentMarks()
{
    JumpStateRecord& jump = Globals.Jump;
    if (jump.MarkedLifecycle != Globals.Told.Lifecycle) {
        jump.MarkCount = jump.Discarded = 0;
        jump.MarkedLifecycle = Globals.Told.Lifecycle;
    }
    return jump;
}

// The marks from `i` on move down over `n` of them, oldest first still.
static void DropMarks(JumpStateRecord& jump, int i, int n)
{
    for (; i + n < jump.MarkCount; ++i)
        jump.Marks[i] = jump.Marks[i + n];
    jump.MarkCount -= n;
}

void MarkJump(HWND editor, int32_t cpMin, int32_t cpMax)
{
    JumpStateRecord& jump = CurrentMarks();
    // The oldest makes room; its notice, if still to come, comes before the
    // others' (TakeJumpSelection).
    if (jump.MarkCount == JumpMarkCapacity) {
        jump.Discarded += !jump.Marks[0].Taken;
        DropMarks(jump, 0, 1);
    }
    JumpMark& mark = jump.Marks[jump.MarkCount++];
    mark.Editor = editor;
    mark.Min = cpMin;
    mark.Max = cpMax;
    mark.Taken = false;
}

void UnmarkJump(HWND editor, int32_t cpMin, int32_t cpMax)
{
    JumpStateRecord& jump = CurrentMarks();
    for (int i = jump.MarkCount - 1; i >= 0; --i) {
        const JumpMark& mark = jump.Marks[i];
        if (mark.Editor == editor && mark.Min == cpMin && mark.Max == cpMax) {
            DropMarks(jump, i, 1);
            return;
        }
    }
}

void DropJumpMarks()
{
    Globals.Jump.MarkCount = Globals.Jump.Discarded = 0;
}

void DropTakenJumpMarks()
{
    JumpStateRecord& jump = Globals.Jump;
    int kept = 0;
    for (int i = 0; i < jump.MarkCount; ++i)
        if (!jump.Marks[i].Taken)
            jump.Marks[kept++] = jump.Marks[i];
    jump.MarkCount = kept;
}

// A notice of a marked editor with a mark's length, while marks made room
// and none has been taken since, is the notice of the oldest jump whose mark
// made room: the notices come in the order of their jumps.
static bool DiscardedJumps(JumpStateRecord& jump, HWND editor, int32_t length)
{
    if (jump.Discarded == 0)
        return false;
    for (int i = 0; i < jump.MarkCount; ++i) {
        const JumpMark& mark = jump.Marks[i];
        if (mark.Editor == editor && mark.Max - mark.Min == length) {
            --jump.Discarded;
            return true;
        }
    }
    return false;
}

// The marks before the one taken are of jumps whose notices will not come
// (a jump to where the selection already was tells none); the one taken
// stays, for a host that tells the same notice again.
bool TakeJumpSelection(HWND editor, const SelChangeRecord& selection, int32_t& start)
{
    JumpStateRecord& jump = CurrentMarks();
    const int32_t low = selection.cpMin < selection.cpMax ? selection.cpMin : selection.cpMax;
    const int32_t high = selection.cpMin < selection.cpMax ? selection.cpMax : selection.cpMin;
    if (selection.seltyp == SelectionTypeText) {
        for (int i = 0; i < jump.MarkCount; ++i) {
            JumpMark& mark = jump.Marks[i];
            if (mark.Editor == editor && mark.Min == low && mark.Max == high) {
                mark.Taken = true;
                DropMarks(jump, 0, i);
                jump.Discarded = 0;
                start = low;
                return true;
            }
        }
        if (DiscardedJumps(jump, editor, high - low)) {
            start = low;
            return true;
        }
    }
    DropJumpMarks();
    return false;
}
