#include "paint_layout.h"

namespace {

// The editor's index of a page byte; wraps as the editor's own arithmetic
// would, whatever first index the editor gave.
int32_t IndexOf(const PageLayout& layout, uint32_t offset)
{
    return (int32_t)((uint32_t)layout.First + offset);
}

bool PositionOf(const PageLayout& layout, uint32_t offset, LayoutPoint& at)
{
    return layout.Editor.PositionOf(layout.Editor.Context, IndexOf(layout, offset), at);
}

uint32_t LineEndFrom(const PageLayout& layout, uint32_t offset)
{
    while (offset < layout.Length && !IsLineEnd(layout.Text[offset]))
        ++offset;
    return offset;
}

// Whether the editor shows the line of the part at `offset`, which it puts
// at height `y`, and from which byte on. A folded line is put at the row of
// the next shown line, where the editor finds a character of another line;
// a line scrolled sideways has the character at the text's left edge as its
// first in view.
bool LineShownAt(PageLayout& layout, uint32_t offset, int32_t y, uint32_t& shownFrom)
{
    if (!layout.LineChecked || offset > layout.LineEnd) {
        while (offset > layout.LineEnd) {
            layout.LineStart = layout.LineEnd + 1;
            layout.LineEnd = LineEndFrom(layout, layout.LineStart);
        }
        const LayoutPoint probe = {layout.TextLeft, y};
        const int32_t shown = layout.Editor.CharAt(layout.Editor.Context, probe);
        const int64_t at = (int64_t)shown - (int64_t)layout.First;
        // The page's last line may run on past the page.
        const bool lastLine = layout.LineEnd >= layout.Length;
        layout.LineShown = at >= (int64_t)layout.LineStart && (lastLine || at <= layout.LineEnd);
        layout.LineShownFrom = !layout.LineShown    ? 0
                               : at > layout.Length ? layout.Length
                                                    : (uint32_t)at;
        layout.LineChecked = true;
    }
    shownFrom = layout.LineShownFrom;
    return layout.LineShown;
}

// Bytes [from, to) of one line: runs of text each at its first byte's
// position, each tab a blank from its position to the next character's.
void LayOutPart(PageLayout& layout, uint32_t from, uint32_t to)
{
    LayoutPoint at;
    uint32_t shownFrom;
    if (!PositionOf(layout, from, at) || !LineShownAt(layout, from, at.Y, shownFrom) ||
        shownFrom >= to)
        return;
    if (shownFrom > from) {
        from = shownFrom;
        if (!PositionOf(layout, from, at))
            return;
    }
    const LayoutCanvas& canvas = layout.Canvas;
    while (from < to) {
        uint32_t tab = from;
        while (tab < to && layout.Text[tab] != '\t')
            ++tab;
        if (tab > from) {
            canvas.Text(canvas.Context, at, layout.Text + from, tab - from);
            if (tab == to || !PositionOf(layout, tab, at))
                return;
        }
        // The blank reaches the next character, which the editor puts on the
        // same row (a line end's position is where the line's text ends).
        LayoutPoint next;
        if (!PositionOf(layout, tab + 1, next))
            return;
        if (next.Y == at.Y && next.X > at.X)
            canvas.Blank(canvas.Context, at, next.X);
        from = tab + 1;
        at = next;
    }
}

}  // namespace

void BeginPageLayout(PageLayout& layout, const char* text, uint32_t length, int32_t first,
                     int32_t textLeft, const LayoutEditor& editor, const LayoutCanvas& canvas)
{
    layout.Text = text;
    layout.Length = length;
    layout.First = first;
    layout.TextLeft = textLeft;
    layout.Editor = editor;
    layout.Canvas = canvas;
    layout.LineStart = 0;
    layout.LineEnd = LineEndFrom(layout, 0);
    layout.LineChecked = false;
    layout.LineShown = false;
    layout.LineShownFrom = 0;
}

void LayOutOccurrence(PageLayout& layout, uint32_t offset, uint32_t length)
{
    uint32_t end = offset + length;
    if (end > layout.Length || end < offset)
        end = layout.Length;
    for (uint32_t at = offset; at < end;) {
        if (IsLineEnd(layout.Text[at])) {
            ++at;
            continue;
        }
        uint32_t stop = at;
        while (stop < end && !IsLineEnd(layout.Text[stop]))
            ++stop;
        LayOutPart(layout, at, stop);
        at = stop;
    }
}
