#include "editor.h"
#include <richedit.h>

uint32_t FetchTextRange(HWND editor, int32_t cpMin, int32_t cpMax, char* buffer)
{
    const uint32_t asked = (uint32_t)cpMax - (uint32_t)cpMin;
    // Not a NUL: the editor's own NUL after what it copied tells where that ends.
    for (uint32_t i = 0; i <= asked; ++i)
        buffer[i] = 1;
    TEXTRANGEA range;
    range.chrg.cpMin = cpMin;
    range.chrg.cpMax = cpMax;
    range.lpstrText = buffer;
    const LONG answer = (LONG)SendMessageA(editor, EM_GETTEXTRANGE, 0, (LPARAM)&range);
    uint32_t n = answer < 0 ? 0 : (uint32_t)answer;
    if (n > asked)
        n = asked;
    // What it wrote ends at its NUL, the last one in the buffer (the text may
    // hold NULs of its own). The text runs as far as both that and its answer
    // go: an editor may claim more than it wrote, or write more than it
    // claims; one that wrote no NUL gave nothing that can be told from the fill.
    uint32_t end = asked + 1;
    while (end > 0 && buffer[end - 1] != 0)
        --end;
    if (end == 0)
        return 0;
    return end - 1 < n ? end - 1 : n;
}

bool IsCodeEditor(HWND editor)
{
    return GetWindowLongA(editor, GWL_ID) == EDITOR_CODEID;
}

const EditorRecord* EditorRecordOf(HWND editor)
{
    return (const EditorRecord*)GetWindowLongA(editor, 0);
}

bool IsPaneOf(HWND pane, HWND editor)
{
    const EditorRecord* record = editor ? EditorRecordOf(editor) : 0;
    return record && (pane == record->PaneA || pane == record->PaneB);
}

bool IsCodePaneOf(HWND pane, HWND editor)
{
    return IsCodeEditor(editor) && IsPaneOf(pane, editor);
}
