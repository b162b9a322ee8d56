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
    if (buffer[n] != 0) {
        // It claims more than it wrote: only what precedes its NUL is text.
        uint32_t written = 0;
        while (written < n && buffer[written] != 0)
            ++written;
        n = written < n ? written : 0;
    }
    return n;
}

bool IsCodeEditor(HWND editor)
{
    return GetWindowLongA(editor, GWL_ID) == EDITOR_CODEID;
}

const EditorRecord* EditorRecordOf(HWND editor)
{
    return (const EditorRecord*)GetWindowLongA(editor, 0);
}

bool IsCodePaneOf(HWND pane, HWND editor)
{
    if (!IsCodeEditor(editor))
        return false;
    const EditorRecord* record = EditorRecordOf(editor);
    return record && (pane == record->PaneA || pane == record->PaneB);
}
