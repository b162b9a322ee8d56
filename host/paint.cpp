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
    RECT Rect;          // the editor rectangle in the pane's client coordinates
    int32_t First;      // character index of the page's first byte
    uint32_t PageLength;
    // The page line of the latest occurrence: its first byte and its CR (or
    // the page's end), and whether the editor shows that line.
    uint32_t LineStart;
    uint32_t LineEnd;
    bool LineChecked;
    bool LineShown;
};

static uint32_t LineEndFrom(uint32_t offset, uint32_t pageLength)
{
    while (offset < pageLength && PageText[offset] != '\r')
        ++offset;
    return offset;
}

// Whether the editor shows the occurrence's line where it reports the
// occurrence to be. A folded line is reported at the y of the next shown
// line, where the editor finds a character of another line. Asked once per
// line, since all occurrences of a line share its y.
static bool LineShownAt(DrawContext& draw, uint32_t offset, LONG y)
{
    if (draw.LineChecked && offset <= draw.LineEnd)
        return draw.LineShown;
    while (offset > draw.LineEnd) {
        draw.LineStart = draw.LineEnd + 1;
        draw.LineEnd = LineEndFrom(draw.LineStart, draw.PageLength);
    }
    // The rectangle's left edge, as for the page's first line: an occurrence
    // scrolled partly out of view sideways keeps its line.
    POINTL probe = {draw.Rect.left, y};
    const LONG shown = (LONG)SendMessageA(draw.Editor, EM_CHARFROMPOS, 0, (LPARAM)&probe);
    // The page's last line may run on past the page.
    const bool lastLine = draw.LineEnd >= draw.PageLength;
    draw.LineShown = shown >= draw.First + (int32_t)draw.LineStart &&
                     (lastLine || shown <= draw.First + (int32_t)draw.LineEnd);
    draw.LineChecked = true;
    return draw.LineShown;
}

static void DrawOccurrence(void* context, const Occurrence& occurrence)
{
    DrawContext& draw = *(DrawContext*)context;
    POINTL at = {0, 0};
    SendMessageA(draw.Editor, EM_POSFROMCHAR, (WPARAM)&at, occurrence.CharIndex);
    if (!LineShownAt(draw, occurrence.Offset, at.y))
        return;

    const StylePair colors = StyleColors(ColorSet, occurrence.Style);
    SetTextColor(draw.Dc, colors.Text);
    SetBkColor(draw.Dc, colors.Back);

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

// Draws the page's occurrences on the pane; false when the editor's positions
// are not this pane's or the visible range is not one the pass can hold, in
// which case nothing is drawn.
static bool DrawPage(HWND pane, HWND editor, PageCounts& counts)
{
    DrawContext draw;
    draw.Editor = editor;
    // The rectangle comes in the control's client coordinates, the positions
    // in those of its active pane. Mapped into this pane, it overlaps this
    // pane's client area only when this pane is the active one (a rectangle
    // set a little past the pane's edge still does); the other pane of a
    // split view keeps its own painting.
    draw.Rect = RECT{0, 0, 0, 0};
    SendEditor(editor, EM_GETRECT, 0, (LPARAM)&draw.Rect);
    MapWindowPoints(editor, pane, (POINT*)&draw.Rect, 2);
    RECT client = {0, 0, 0, 0};
    GetClientRect(pane, &client);
    if (draw.Rect.left >= client.right || draw.Rect.right <= client.left ||
        draw.Rect.top >= client.bottom || draw.Rect.bottom <= client.top)
        return false;

    draw.Dc = GetDC(pane);
    const HGDIOBJ previousFont = SelectObject(draw.Dc, AddinState.Handles->EditFont);
    SetBkMode(draw.Dc, OPAQUE);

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
        draw.First = first;
        draw.PageLength = n;
        draw.LineStart = 0;
        draw.LineEnd = LineEndFrom(0, n);
        draw.LineChecked = false;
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
