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
    const HighlightWordRecord* Word;  // the pass's own copy
    HDC Dc;
    HWND Editor;
    RECT Rect;      // the editor rectangle in the pane's client coordinates
    int32_t First;  // character index of the page's first byte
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

    const uint32_t length = draw.Word->Length;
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

// The part of the text the pane shows: the editor rectangle in the pane's
// client coordinates and the characters from the first shown line's start
// to the bottom-right corner.
struct VisibleRange {
    RECT Rect;
    LONG First;
    LONG Last;
};

// False when the editor's positions are not this pane's, or the range is not
// one the pass can hold; nothing is drawn then.
static bool FindVisibleRange(HWND pane, HWND editor, VisibleRange& visible)
{
    // The rectangle comes in the control's client coordinates, the positions
    // in those of its active pane. Mapped into this pane, it overlaps this
    // pane's client area only when this pane is the active one (a rectangle
    // set a little past the pane's edge still does); the other pane of a
    // split view keeps its own painting.
    visible.Rect = RECT{0, 0, 0, 0};
    SendEditor(editor, EM_GETRECT, 0, (LPARAM)&visible.Rect);
    MapWindowPoints(editor, pane, (POINT*)&visible.Rect, 2);
    RECT client = {0, 0, 0, 0};
    GetClientRect(pane, &client);
    const RECT& r = visible.Rect;
    if (r.left >= client.right || r.right <= client.left || r.top >= client.bottom ||
        r.bottom <= client.top)
        return false;

    POINTL topLeft = {r.left, r.top};
    const LONG cornerChar = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&topLeft);
    const LONG line = SendEditor(editor, EM_LINEFROMCHAR, (WPARAM)cornerChar, 0);
    visible.First = SendEditor(editor, EM_LINEINDEX, (WPARAM)line, 0);
    POINTL bottomRight = {r.right, r.bottom};
    visible.Last = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&bottomRight);

    // A negative end would make the range open-ended (to the end of the text).
    const uint32_t rangeLength = (uint32_t)visible.Last - (uint32_t)visible.First;
    return rangeLength < PageTextCapacity && visible.First >= 0 && visible.Last >= 0;
}

// Fetches the range's text and draws its occurrences on the pane, clipped to
// the editor rectangle, in the editor's font.
static PageCounts DrawRange(HWND pane, HWND editor, const VisibleRange& visible,
                            const HighlightWordRecord& word)
{
    DrawContext draw;
    draw.Word = &word;
    draw.Editor = editor;
    draw.Rect = visible.Rect;
    draw.Dc = GetDC(pane);
    const HGDIOBJ previousFont = SelectObject(draw.Dc, AddinState.Handles->EditFont);
    SetBkMode(draw.Dc, OPAQUE);
    const HRGN clip =
        CreateRectRgn(draw.Rect.left, draw.Rect.top, draw.Rect.right, draw.Rect.bottom);
    SelectObject(draw.Dc, clip);

    const uint32_t rangeLength = (uint32_t)visible.Last - (uint32_t)visible.First;
    TEXTRANGEA range;
    range.chrg.cpMin = visible.First;
    range.chrg.cpMax = visible.Last;
    range.lpstrText = PageText;
    // A negative answer copied nothing: what PageText holds is an older page.
    const LONG copied = SendEditor(editor, EM_GETTEXTRANGE, 0, (LPARAM)&range);
    uint32_t n = copied < 0 ? 0 : (uint32_t)copied;
    if (n > rangeLength)
        n = rangeLength;
    draw.First = visible.First;
    draw.PageLength = n;
    draw.LineStart = 0;
    draw.LineEnd = LineEndFrom(0, n);
    draw.LineChecked = false;
    const PageCounts counts = ScanPage(PageText, PageTextCapacity, n, visible.First, rangeLength,
                                       word, DrawOccurrence, &draw);

    SelectObject(draw.Dc, previousFont);
    DeleteObject(clip);
    ReleaseDC(pane, draw.Dc);
    return counts;
}

LRESULT PaintPane(HWND pane, WPARAM wParam, LPARAM lParam)
{
    const HWND editor = AddinState.Handles->EditWindow;
    HideCaret(pane);
    const LRESULT result = PassToPane(pane, WM_PAINT, wParam, lParam);
    // The editor may tell of a new selection while it answers the pass: the
    // pass keeps the word it started with.
    const HighlightWordRecord word = HighlightWord;
    if (word.Length == 0) {
        RestoreStatusParts(AddinState.StatusBar);
    } else {
        VisibleRange visible;
        if (FindVisibleRange(pane, editor, visible))
            ReportPageCounts(AddinState.StatusBar, DrawRange(pane, editor, visible, word));
    }
    ShowCaret(pane);
    return result;
}
