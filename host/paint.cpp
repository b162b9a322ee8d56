// The paint pass: the pane paints itself, then the occurrences are drawn over it.
#include "paint.h"
#include "globals.h"
#include "status_bar.h"
#include "editor.h"

namespace {

struct DrawContext {
    const HighlightWordRecord* Word;  // the pass's own copy
    HDC Dc;
    int Style;  // the style whose colours the device context holds; -1: none yet
    HWND Editor;
    RECT Rect;      // the editor rectangle in the pane's client coordinates
    int32_t First;  // character index of the page's first byte
    uint32_t PageLength;
    // The page line of the latest part drawn: its first byte, its CR (or the
    // page's end), whether the editor shows that line and from which byte on
    // (the first column in view).
    uint32_t LineStart;
    uint32_t LineEnd;
    uint32_t LineShownFrom;
    bool LineChecked;
    bool LineShown;
};

}  // namespace

static uint32_t LineEndFrom(uint32_t offset, uint32_t pageLength)
{
    while (offset < pageLength && Globals.PageText[offset] != '\r')
        ++offset;
    return offset;
}

// Whether the editor shows the line of the part at `offset`, which it
// reports at height `y`, and from which byte on. A folded line is reported
// at the y of the next shown line, where the editor finds a character of
// another line. Asked once per line, since all parts of a line share its y.
static bool LineShownAt(DrawContext& draw, uint32_t offset, LONG y, uint32_t& shownFrom)
{
    if (!draw.LineChecked || offset > draw.LineEnd) {
        while (offset > draw.LineEnd) {
            draw.LineStart = draw.LineEnd + 1;
            draw.LineEnd = LineEndFrom(draw.LineStart, draw.PageLength);
        }
        // The rectangle's left edge gives the line's first column in view, so
        // a line scrolled sideways keeps only what is in view.
        POINTL probe = {draw.Rect.left, y};
        const LONG shown = (LONG)SendMessageA(draw.Editor, EM_CHARFROMPOS, 0, (LPARAM)&probe);
        // The page's last line may run on past the page.
        const bool lastLine = draw.LineEnd >= draw.PageLength;
        draw.LineShown = shown >= draw.First + (int32_t)draw.LineStart &&
                         (lastLine || shown <= draw.First + (int32_t)draw.LineEnd);
        draw.LineShownFrom = draw.LineShown ? (uint32_t)(shown - draw.First) : 0;
        draw.LineChecked = true;
    }
    shownFrom = draw.LineShownFrom;
    return draw.LineShown;
}

static bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The position the editor gives a character; false when it gave none.
static bool PositionOf(DrawContext& draw, uint32_t offset, POINTL& at)
{
    const LONG unset = (LONG)0x80000000;
    at.x = at.y = unset;
    SendMessageA(draw.Editor, EM_POSFROMCHAR, (WPARAM)&at, draw.First + (int32_t)offset);
    return at.x != unset && at.y != unset;
}

// Draws bytes [from, to) of the page, all on one line, where the editor
// shows them: at the first one's own position, and only what is in view.
static void DrawPart(DrawContext& draw, uint32_t from, uint32_t to)
{
    POINTL at;
    uint32_t shownFrom;
    if (!PositionOf(draw, from, at) || !LineShownAt(draw, from, at.y, shownFrom) ||
        shownFrom >= to)
        return;
    if (shownFrom > from) {
        from = shownFrom;
        if (!PositionOf(draw, from, at))
            return;
    }
    // The bytes as they stand in the page, unless a tab needs the blank cell
    // the editor shows for it.
    const uint32_t count = to - from;
    const char* bytes = Globals.PageText + from;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i] == '\t') {
            for (uint32_t j = 0; j < count; ++j)
                Globals.OccurrenceCopy[j] = bytes[j] == '\t' ? ' ' : bytes[j];
            bytes = Globals.OccurrenceCopy;
            break;
        }
    }
    // Plain text output at the cell, opaque, clipped by the region: no
    // formatting to do, and no prefix processing of an ampersand.
    ExtTextOutA(draw.Dc, at.x, at.y, 0, nullptr, bytes, count, nullptr);
}

// An occurrence is drawn in parts: a case-only match can span a line end (a
// hyphen matches a CR), and what follows the line end lies on another line.
static void DrawOccurrence(void* context, const Occurrence& occurrence)
{
    DrawContext& draw = *(DrawContext*)context;
    if (draw.Style != occurrence.Style) {
        const StylePair colors = StyleColors(Globals.ColorSet, occurrence.Style);
        SetTextColor(draw.Dc, colors.Text);
        SetBkColor(draw.Dc, colors.Back);
        draw.Style = occurrence.Style;
    }

    const uint32_t end = occurrence.Offset + draw.Word->Length;
    for (uint32_t at = occurrence.Offset; at < end;) {
        if (IsLineBreak(Globals.PageText[at])) {
            ++at;
            continue;
        }
        uint32_t stop = at;
        while (stop < end && !IsLineBreak(Globals.PageText[stop]))
            ++stop;
        DrawPart(draw, at, stop);
        at = stop;
    }
}

static LONG SendEditor(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    return (LONG)SendMessageA(editor, message, wParam, lParam);
}

namespace {

// The part of the text the pane shows: the editor rectangle in the pane's
// client coordinates and the characters from the first shown line's start
// to the bottom-right corner.
struct VisibleRange {
    RECT Rect;
    LONG First;
    LONG Last;
};

enum RangeVerdict {
    OtherPane,  // the editor's positions belong to the other pane of a split view
    NoPage,     // no pane shows a page: an empty rectangle (an active pane with no height,
                // or an editor that gave none), or a range the pass cannot hold
    Holdable,
};

}  // namespace

// Nothing is drawn unless the range is Holdable.
static RangeVerdict FindVisibleRange(HWND pane, HWND editor, VisibleRange& visible)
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
    if (r.left >= r.right || r.top >= r.bottom)
        return NoPage;
    if (r.left >= client.right || r.right <= client.left || r.top >= client.bottom ||
        r.bottom <= client.top)
        return OtherPane;

    POINTL topLeft = {r.left, r.top};
    const LONG cornerChar = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&topLeft);
    const LONG line = SendEditor(editor, EM_LINEFROMCHAR, (WPARAM)cornerChar, 0);
    visible.First = SendEditor(editor, EM_LINEINDEX, (WPARAM)line, 0);
    POINTL bottomRight = {r.right, r.bottom};
    visible.Last = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&bottomRight);

    // A negative end would make the range open-ended (to the end of the text).
    const uint32_t rangeLength = (uint32_t)visible.Last - (uint32_t)visible.First;
    return rangeLength < PageTextCapacity && visible.First >= 0 && visible.Last >= 0 ? Holdable
                                                                                      : NoPage;
}

// Fetches the range's text and draws its occurrences on the pane, clipped to
// the editor rectangle, in the editor's font.
static PageCounts DrawRange(HWND pane, HWND editor, const VisibleRange& visible,
                            const HighlightWordRecord& word)
{
    DrawContext draw;
    draw.Word = &word;
    draw.Style = -1;
    draw.Editor = editor;
    draw.Rect = visible.Rect;
    draw.Dc = GetDC(pane);
    const HGDIOBJ previousFont = SelectObject(draw.Dc, Globals.AddinState.Handles->EditFont);
    SetBkMode(draw.Dc, OPAQUE);
    const HRGN clip =
        CreateRectRgn(draw.Rect.left, draw.Rect.top, draw.Rect.right, draw.Rect.bottom);
    SelectObject(draw.Dc, clip);

    const uint32_t rangeLength = (uint32_t)visible.Last - (uint32_t)visible.First;
    const uint32_t n = FetchTextRange(editor, visible.First, visible.Last, Globals.PageText);
    draw.First = visible.First;
    draw.PageLength = n;
    draw.LineStart = 0;
    draw.LineEnd = LineEndFrom(0, n);
    draw.LineChecked = false;
    const PageCounts counts = ScanPage(Globals.PageText, PageTextCapacity, n, visible.First,
                                       rangeLength, word, DrawOccurrence, &draw);

    SelectObject(draw.Dc, previousFont);
    DeleteObject(clip);
    ReleaseDC(pane, draw.Dc);
    return counts;
}

LRESULT PaintPane(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam)
{
    // Only the current editor's own panes are drawn on, and only a code
    // editor's: a gain told while another editor was current can have hooked
    // a text editor, or one that is no longer the current one.
    const HWND editor = Globals.AddinState.Handles->EditWindow;
    if (!IsCodePaneOf(pane, editor))
        return CallWindowProcA(saved, pane, WM_PAINT, wParam, lParam);
    HideCaret(pane);
    const LRESULT result = CallWindowProcA(saved, pane, WM_PAINT, wParam, lParam);
    const HighlightWordRecord& word = Globals.HighlightWord;
    if (word.Length == 0) {
        RestoreStatusParts(Globals.AddinState.StatusBar);
    } else {
        VisibleRange visible;
        switch (FindVisibleRange(pane, editor, visible)) {
        case Holdable: {
            const PageCounts counts = DrawRange(pane, editor, visible, word);
            ReportPageCounts(Globals.AddinState.StatusBar, counts);
            break;
        }
        case NoPage:
            // The counts on show would be another page's.
            RestoreStatusParts(Globals.AddinState.StatusBar);
            break;
        case OtherPane: break;
        }
    }
    ShowCaret(pane);
    return result;
}
