// The paint pass: the pane paints itself, then the occurrences are drawn over it.
#include "paint.h"
#include "globals.h"
#include "status_bar.h"
#include "editor.h"
#include "../engine/paint_layout.h"

// File-private names are `static`; the types, which cannot be, are named
// for this module alone.
struct DrawContext {
    HDC Dc;
    int Style;  // the style whose colours the device context holds; -1: none yet; set: drawn
    HWND Editor;
    uint32_t WordLength;
    LONG BlankHeight;  // a text cell's height in the font; 0: not asked yet
    PageLayout Layout;
};

static bool PositionOf(void* context, int32_t index, LayoutPoint& at)
{
    const DrawContext& draw = *(const DrawContext*)context;
    const LONG unset = (LONG)0x80000000;
    POINTL p = {unset, unset};
    SendMessageA(draw.Editor, EM_POSFROMCHAR, (WPARAM)&p, index);
    at.X = p.x;
    at.Y = p.y;
    return p.x != unset && p.y != unset;
}

static int32_t CharAt(void* context, LayoutPoint point)
{
    const DrawContext& draw = *(const DrawContext*)context;
    POINTL p = {point.X, point.Y};
    return (int32_t)SendMessageA(draw.Editor, EM_CHARFROMPOS, 0, (LPARAM)&p);
}

// Plain text output at the cell, opaque, clipped by the region: no
// formatting to do, and no prefix processing of an ampersand.
static void DrawRun(void* context, LayoutPoint at, const char* bytes, uint32_t count)
{
    const DrawContext& draw = *(const DrawContext*)context;
    ExtTextOutA(draw.Dc, at.X, at.Y, 0, nullptr, bytes, count, nullptr);
}

// A tab's blank, as high as the text cells drawn beside it.
static void DrawBlank(void* context, LayoutPoint at, int32_t right)
{
    DrawContext& draw = *(DrawContext*)context;
    if (draw.BlankHeight == 0) {
        TEXTMETRICA metrics;
        draw.BlankHeight = GetTextMetricsA(draw.Dc, &metrics) ? metrics.tmHeight : -1;
    }
    if (draw.BlankHeight < 0)
        return;
    const RECT cell = {at.X, at.Y, right, at.Y + draw.BlankHeight};
    ExtTextOutA(draw.Dc, at.X, at.Y, ETO_OPAQUE, &cell, "", 0, nullptr);
}

static void DrawOccurrence(void* context, const Occurrence& occurrence)
{
    DrawContext& draw = *(DrawContext*)context;
    if (draw.Style != occurrence.Style) {
        const StylePair colors = StyleColors(Globals.ColorSet, occurrence.Style);
        SetTextColor(draw.Dc, colors.Text);
        SetBkColor(draw.Dc, colors.Back);
        draw.Style = occurrence.Style;
    }
    LayOutOccurrence(draw.Layout, occurrence.Offset, draw.WordLength);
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
    // Last - First, as the pass holds it.
    uint32_t Length;
    // The first index of the editor's current line as the pass found it, to
    // be put back: the position messages move it. -1: none to put back.
    LONG CurrentLine;
};

enum RangeVerdict {
    OtherPane,  // the editor's positions belong to the other pane of a split view
    NoPage,     // no pane shows a page: an empty rectangle (an active pane with no height,
                // or an editor that gave none), or a range the pass cannot hold
    Holdable,
};

// Nothing is drawn unless the range is Holdable.
static RangeVerdict FindVisibleRange(HWND pane, HWND editor, VisibleRange& visible)
{
    // The rectangle comes in the control's client coordinates, the positions
    // in those of its active pane. Mapped into this pane, it overlaps this
    // pane's client area only when this pane is the active one (a rectangle
    // set a little past the pane's edge still does); the other pane of a
    // split view keeps its own painting.
    visible.Rect = RECT{0, 0, 0, 0};
    visible.CurrentLine = -1;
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

    // Asked before anything that moves it; the editor's own painting leaves it.
    visible.CurrentLine = SendEditor(editor, EM_LINEINDEX, (WPARAM)-1, 0);
    POINTL topLeft = {r.left, r.top};
    const LONG cornerChar = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&topLeft);
    const LONG line = SendEditor(editor, EM_LINEFROMCHAR, (WPARAM)cornerChar, 0);
    visible.First = SendEditor(editor, EM_LINEINDEX, (WPARAM)line, 0);
    POINTL bottomRight = {r.right, r.bottom};
    visible.Last = SendEditor(editor, EM_CHARFROMPOS, 0, (LPARAM)&bottomRight);

    // A negative end would make the range open-ended (to the end of the text).
    visible.Length = (uint32_t)visible.Last - (uint32_t)visible.First;
    return visible.Length < PageTextCapacity && visible.First >= 0 && visible.Last >= 0 ? Holdable
                                                                                        : NoPage;
}

// Puts the editor's current line back where the pass found it, by a message
// that moves it to the line of the character it is about. An editor that
// gave no line start (a negative answer) cannot have it put back: -1 would
// name the selection's line.
static void RestoreCurrentLine(HWND editor, const VisibleRange& visible)
{
    if (visible.CurrentLine >= 0)
        SendEditor(editor, EM_LINEFROMCHAR, (WPARAM)visible.CurrentLine, 0);
}

// Fetches the range's text and draws its occurrences on the pane, clipped to
// the editor rectangle, in the editor's font. The device context is given
// back as it was found: a pane whose class keeps its own keeps what is left
// selected in it.
static PageCounts DrawRange(HWND pane, HWND editor, const VisibleRange& visible,
                            const HighlightWordRecord& word, bool& drew)
{
    DrawContext draw;
    draw.Style = -1;
    draw.Editor = editor;
    draw.WordLength = word.Length;
    draw.BlankHeight = 0;
    draw.Dc = GetDC(pane);
    const int saved = SaveDC(draw.Dc);
    const HRGN clip =
        CreateRectRgn(visible.Rect.left, visible.Rect.top, visible.Rect.right, visible.Rect.bottom);
    if (saved) {
        SelectObject(draw.Dc, Globals.AddinState.Handles->EditFont);
        SetBkMode(draw.Dc, OPAQUE);
        SetTextAlign(draw.Dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        SelectObject(draw.Dc, clip);
    }

    const uint32_t n = FetchTextRange(editor, visible.First, visible.Last, Globals.PageText);
    BeginPageLayout(draw.Layout, Globals.PageText, n, visible.First, visible.Rect.left,
                    LayoutEditor{PositionOf, CharAt, &draw},
                    LayoutCanvas{DrawRun, DrawBlank, &draw});
    // A device context whose state cannot be kept is not drawn on; the page
    // is still counted.
    const PageCounts counts =
        ScanPage(Globals.PageText, PageTextCapacity, n, visible.First, visible.Length, word,
                 saved ? DrawOccurrence : nullptr, &draw);

    if (saved)
        RestoreDC(draw.Dc, saved);
    DeleteObject(clip);
    ReleaseDC(pane, draw.Dc);
    drew = draw.Style >= 0;
    return counts;
}

LRESULT PaintPane(HWND pane, WNDPROC saved, WPARAM wParam, LPARAM lParam, bool& ran, bool& drew)
{
    ran = drew = false;
    // Only the current editor's own panes are drawn on, and only a code
    // editor's: a gain told while another editor was current can have hooked
    // a text editor, or one that is no longer the current one.
    const HWND editor = Globals.AddinState.Handles->EditWindow;
    if (!IsCodePaneOf(pane, editor))
        return CallWindowProcA(saved, pane, WM_PAINT, wParam, lParam);
    ran = true;
    HideCaret(pane);
    const LRESULT result = CallWindowProcA(saved, pane, WM_PAINT, wParam, lParam);
    const HighlightWordRecord& word = Globals.HighlightWord;
    if (word.Length == 0) {
        AskHostParts();
    } else {
        VisibleRange visible;
        switch (FindVisibleRange(pane, editor, visible)) {
        case Holdable: {
            const PageCounts counts = DrawRange(pane, editor, visible, word, drew);
            RestoreCurrentLine(editor, visible);
            AskPageCounts(counts);
            break;
        }
        case NoPage:
            RestoreCurrentLine(editor, visible);
            // The counts on show would be another page's.
            AskHostParts();
            break;
        case OtherPane: break;
        }
    }
    ShowCaret(pane);
    return result;
}
