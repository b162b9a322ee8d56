#include "jump.h"
#include "editor.h"
#include "jump_marks.h"
#include "notices.h"
#include "panes.h"
#include "../engine/text_scan.h"

// WM_MOUSEHWHEEL, which the headers give only for newer Windows.
enum { MouseHorizontalWheel = 0x020E };

static bool Down(int key)
{
    return GetKeyState(key) < 0;
}

// A key down of the jump's, Ctrl+F3 or Ctrl+Shift+F3, whether it jumps or not.
static bool IsJumpKey(UINT message, WPARAM key)
{
    return message == WM_KEYDOWN && key == VK_F3 && Down(VK_CONTROL) && !Down(VK_MENU);
}

// The selection's start as the editor holds it; where it gives none, the
// word's own if it is a place in this editor, else before the text's start.
static int32_t SelectionStart(HWND editor)
{
    CHARRANGE range = {-1, -1};
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&range);
    const int32_t start = range.cpMin < range.cpMax ? range.cpMin : range.cpMax;
    if (start >= 0)
        return start;
    return editor == Globals.WordEditor ? Globals.HighlightWord.SelStart : -1;
}

// The whole text in pieces through the jump's own buffer, until the target
// is settled: no further than the length the editor gives at the start, and
// not past a piece it gives empty, where its text has ended. A piece given
// short is read on from where it ends: an editor may write less at a time.
static bool FindTarget(HWND editor, bool backward, int32_t& target)
{
    JumpStateRecord& jump = Globals.Jump;
    char* const piece = jump.Text + TextCarryCapacity;
    const LRESULT length = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
    const int32_t end = length > 0 ? (int32_t)length : 0;
    TextScanRecord scan;
    BeginTextScan(scan, Globals.HighlightWord);
    JumpSearchRecord search;
    BeginJumpSearch(search, SelectionStart(editor), backward);
    for (int32_t at = 0; !JumpSearchSettled(search, scan);) {
        const int32_t asked = end - at < JumpPieceCapacity ? end - at : (int32_t)JumpPieceCapacity;
        const uint32_t n = asked > 0 ? FetchTextRange(editor, at, at + asked, piece) : 0;
        ScanTextPiece(scan, piece, n, n == 0, NoteJumpCandidate, &search);
        at += (int32_t)n;
    }
    return JumpTarget(search, target);
}

static void Jump(HWND editor, bool backward)
{
    int32_t target;
    if (!FindTarget(editor, backward, target))
        return;  // the word is in the text no more: the selection stays
    CHARRANGE range = {target, target + (int32_t)Globals.HighlightWord.Length};
    // Marked before the selection is set: the editor may tell it from inside.
    MarkJump(editor, range.cpMin, range.cpMax);
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    // An editor that refused it, or set another range, tells no notice of the
    // target; one that gives no selection at all is taken at its word.
    CHARRANGE set = range;
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&set);
    if (set.cpMin != range.cpMin || set.cpMax != range.cpMax)
        UnmarkJump(editor, range.cpMin, range.cpMax);
    // Scrolling to the caret goes to the control's current line, which
    // whatever ran in between may have moved: it is put on the caret's line,
    // where the selection left it.
    SendMessageA(editor, EM_LINEFROMCHAR, (WPARAM)range.cpMax, 0);
    SendMessageA(editor, EM_SCROLLCARET, 0, 0);
}

bool JumpKey(HWND pane, WPARAM key)
{
    if (!IsJumpKey(WM_KEYDOWN, key))
        return false;
    const HWND editor = Globals.AddinState.Handles ? Globals.AddinState.Handles->EditWindow : 0;
    if (!Globals.AddinState.Installed || Globals.HighlightWord.Length == 0 ||
        Globals.Jump.Running || GetFocus() != pane || !IsHookedPane(pane) ||
        !IsCodePaneOf(pane, editor))
        return false;
    Globals.Jump.Running = true;
    EnterOwnCall();
    Jump(editor, Down(VK_SHIFT));
    LeaveOwnCall();
    Globals.Jump.Running = false;
    return true;
}

// What selects nothing: a key let go, a modifier pressed or held, the jump's
// own keys (a second jump before the first's notice came), a mouse moved
// with no button down, the wheel (scrolling moves no selection).
static bool SelectsNothing(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_KEYUP:
    case WM_SYSKEYUP: return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return wParam == VK_CONTROL || wParam == VK_SHIFT || wParam == VK_MENU ||
               IsJumpKey(message, wParam);
    case WM_MOUSEMOVE: return !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    case WM_MOUSEWHEEL:
    case MouseHorizontalWheel: return true;
    default: return false;
    }
}

void PaneInput(HWND pane, UINT message, WPARAM wParam)
{
    if (Globals.Jump.MarkCount == 0 || !IsHookedPane(pane))
        return;
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= MouseHorizontalWheel);
    if (input && !SelectsNothing(message, wParam))
        DropJumpMarks();
    else if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        DropTakenJumpMarks();
}
