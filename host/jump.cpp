#include "jump.h"
#include "editor.h"
#include "notices.h"
#include "panes.h"
#include "../engine/text_scan.h"

static bool Down(int key)
{
    return GetKeyState(key) < 0;
}

// The selection's start as the editor holds it; the word's own where the
// editor gives none.
static int32_t SelectionStart(HWND editor)
{
    CHARRANGE range = {-1, -1};
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&range);
    const int32_t start = range.cpMin < range.cpMax ? range.cpMin : range.cpMax;
    return start >= 0 ? start : Globals.HighlightWord.SelStart;
}

// The whole text in pieces through the jump's own buffer, until the target
// is settled. An editor that gives a piece short has ended its text there.
static bool FindTarget(HWND editor, bool backward, int32_t& target)
{
    JumpStateRecord& jump = Globals.Jump;
    char* const piece = jump.Text + TextCarryCapacity;
    TextScanRecord scan;
    BeginTextScan(scan, Globals.HighlightWord);
    JumpSearchRecord search;
    BeginJumpSearch(search, SelectionStart(editor), backward);
    for (int32_t at = 0; !JumpSearchSettled(search, scan);) {
        const int32_t asked =
            at > 0x7FFFFFFF - JumpPieceCapacity ? 0x7FFFFFFF - at : (int32_t)JumpPieceCapacity;
        const uint32_t n = asked > 0 ? FetchTextRange(editor, at, at + asked, piece) : 0;
        ScanTextPiece(scan, piece, n, n < (uint32_t)asked, NoteJumpCandidate, &search);
        at += (int32_t)n;
    }
    return JumpTarget(search, target);
}

static void Jump(HWND editor, bool backward)
{
    JumpStateRecord& jump = Globals.Jump;
    int32_t target;
    if (!FindTarget(editor, backward, target))
        return;  // the word is in the text no more: the selection stays
    CHARRANGE range = {target, target + (int32_t)Globals.HighlightWord.Length};
    // Marked before the selection is set: the editor may tell it from inside.
    jump.Marked = true;
    jump.Editor = editor;
    jump.Min = range.cpMin;
    jump.Max = range.cpMax;
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    // Scrolling to the caret goes to the control's current line, which
    // whatever ran in between may have moved: it is put on the caret's line,
    // where the selection left it.
    SendMessageA(editor, EM_LINEFROMCHAR, (WPARAM)range.cpMax, 0);
    SendMessageA(editor, EM_SCROLLCARET, 0, 0);
}

bool JumpKey(HWND pane, WPARAM key)
{
    if (key != VK_F3 || !Down(VK_CONTROL) || Down(VK_MENU))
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

void PaneInput(HWND pane, UINT message, WPARAM wParam)
{
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (!input || !Globals.Jump.Marked || !IsHookedPane(pane))
        return;
    // A key let go, and a mouse moved with no button down, select nothing.
    const bool keyUp = message == WM_KEYUP || message == WM_SYSKEYUP;
    const bool hover =
        message == WM_MOUSEMOVE && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    if (!keyUp && !hover)
        Globals.Jump.Marked = false;
}
