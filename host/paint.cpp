// The paint pass: the pane paints itself, then the occurrences are drawn over it.
#include "addin.h"
#include "../engine/highlight_word.h"
#include "../settings/colors.h"

enum { PageTextCapacity = 10240 };

static char PageText[PageTextCapacity];
static char OccurrenceCopy[WordCapacity];

// DT_MODIFYSTRING as the editor's own text is drawn, plus DT_NOPREFIX so an
// ampersand in an occurrence is drawn, not taken as a mnemonic prefix.
static const UINT OccurrenceFormat = DT_MODIFYSTRING | DT_NOPREFIX;

struct DrawContext {
    HDC Dc;
    HWND Editor;
    RECT Rect;
};

static void DrawOccurrence(void* context, const Occurrence& occurrence)
{
    const DrawContext& draw = *(const DrawContext*)context;
    const StylePair colors = StyleColors(ColorSet, occurrence.Style);
    SetTextColor(draw.Dc, colors.Text);
    SetBkColor(draw.Dc, colors.Back);

    POINTL at = {0, 0};
    SendMessageA(draw.Editor, EM_POSFROMCHAR, (WPARAM)&at, occurrence.CharIndex);

    const uint32_t length = HighlightWord.Length;
    for (uint32_t i = 0; i < length; ++i)
        OccurrenceCopy[i] = occurrence.Bytes[i];
    OccurrenceCopy[length] = 0;

    RECT box = {at.x, at.y, draw.Rect.right, draw.Rect.bottom};
    DrawTextA(draw.Dc, OccurrenceCopy, (int)length, &box, OccurrenceFormat);
}

static LONG SendEditor(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    return (LONG)SendMessageA(editor, message, wParam, lParam);
}

// Draws the page's occurrences on the pane; false when the visible range is
// not one the pass can hold, in which case nothing is drawn.
static bool DrawPage(HWND pane, HWND editor, PageCounts& counts)
{
    DrawContext draw;
    draw.Editor = editor;
    draw.Dc = GetDC(pane);
    const HGDIOBJ previousFont = SelectObject(draw.Dc, AddinState.Handles->EditFont);
    SetBkMode(draw.Dc, OPAQUE);

    draw.Rect = RECT{0, 0, 0, 0};
    SendEditor(editor, EM_GETRECT, 0, (LPARAM)&draw.Rect);
    POINTL topLeft = {draw.Rect.left, draw.Rect.top};
    const LONG cornerChar = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&topLeft);
    const LONG line = SendEditor(editor, EM_LINEFROMCHAR, (WPARAM)cornerChar, 0);
    const LONG first = SendEditor(editor, EM_LINEINDEX, (WPARAM)line, 0);
    POINTL bottomRight = {draw.Rect.right, draw.Rect.bottom};
    const LONG last = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&bottomRight);

    const uint32_t rangeLength = (uint32_t)last - (uint32_t)first;
    // A negative end would make the range open-ended (to the end of the text).
    const bool fits = rangeLength < PageTextCapacity && first >= 0 && last >= 0;
    if (fits) {
        const HRGN clip = CreateRectRgn(draw.Rect.left, draw.Rect.top, draw.Rect.right,
                                        draw.Rect.bottom);
        SelectObject(draw.Dc, clip);

        TEXTRANGEA range;
        range.chrg.cpMin = first;
        range.chrg.cpMax = last;
        range.lpstrText = PageText;
        // A negative answer copied nothing: what PageText holds is an older page.
        const LONG copied = SendEditor(editor, EM_GETTEXTRANGE, 0, (LPARAM)&range);
        uint32_t n = copied < 0 ? 0 : (uint32_t)copied;
        if (n > rangeLength)
            n = rangeLength;
        counts = ScanPage(PageText, PageTextCapacity, n, first, rangeLength, HighlightWord,
                          DrawOccurrence, &draw);

        SelectObject(draw.Dc, previousFont);
        DeleteObject(clip);
    } else {
        SelectObject(draw.Dc, previousFont);
    }
    ReleaseDC(pane, draw.Dc);
    return fits;
}

LRESULT PaintPane(HWND pane, WPARAM wParam, LPARAM lParam)
{
    const HWND editor = AddinState.Handles->EditWindow;
    HideCaret(pane);
    const LRESULT result = PassToPane(pane, WM_PAINT, wParam, lParam);
    if (HighlightWord.Length == 0) {
        RestoreStatusParts(AddinState.StatusBar);
    } else {
        PageCounts counts = {0, 0, 0};
        if (DrawPage(pane, editor, counts))
            ReportPageCounts(AddinState.StatusBar, counts);
    }
    ShowCaret(pane);
    return result;
}
