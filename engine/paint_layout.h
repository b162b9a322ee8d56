// Where the paint pass draws an occurrence: the parts of it the editor shows
// and the position of each, from the editor's own answers. The editor shows
// an occurrence in parts: a line end is no cell (what follows it lies on
// another line), a tab is a blank that reaches the next character (the tab
// width is the user's setting, so only the editor knows where), a folded
// line is not shown and a line scrolled sideways shows only what is right of
// the text's left edge. Every part is drawn where the editor puts it.
#pragma once
#include <stdint.h>

// CR and LF both end a line: the page's lines and the occurrence's parts
// follow the same rule, whatever the editor keeps.
inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

struct LayoutPoint {
    int32_t X, Y;
};

// What the layout asks the editor. Any answer may come back.
struct LayoutEditor {
    // The top-left corner of the character at `index` (EM_POSFROMCHAR);
    // false when the editor gave none.
    bool (*PositionOf)(void* context, int32_t index, LayoutPoint& at);
    // The index of the character at `point` (EM_CHARFROMPOS).
    int32_t (*CharAt)(void* context, LayoutPoint point);
    void* Context;
};

// What the layout asks to be drawn: text in the style's colours, or a tab's
// blank in its background colour, one row high, from `at` to `right`.
struct LayoutCanvas {
    void (*Text)(void* context, LayoutPoint at, const char* bytes, uint32_t count);
    void (*Blank)(void* context, LayoutPoint at, int32_t right);
    void* Context;
};

// One page's layout, kept through a pass: the page and what is known of the
// line the latest part lay on (parts come in increasing offset, and every
// part of a line shares its row, so the editor is asked once per line
// whether it shows it).
struct PageLayout {
    const char* Text;  // the page as fetched
    uint32_t Length;
    int32_t First;     // character index of Text[0], a line's first
    int32_t TextLeft;  // the editor rectangle's left edge
    LayoutEditor Editor;
    LayoutCanvas Canvas;
    uint32_t LineStart;  // the latest line's first byte
    uint32_t LineEnd;    // its line end, or Length
    bool LineChecked;
    bool LineShown;
    uint32_t LineShownFrom;  // its first byte in view
};

void BeginPageLayout(PageLayout& layout, const char* text, uint32_t length, int32_t first,
                     int32_t textLeft, const LayoutEditor& editor, const LayoutCanvas& canvas);

// Draws bytes [offset, offset + length) of the page where the editor shows
// them. An occurrence with no tab or line end costs one position request,
// and the first part on a line one character request more.
void LayOutOccurrence(PageLayout& layout, uint32_t offset, uint32_t length);
