// What the add-in painted: pictures of panes and the pixels in the
// highlight colours.
#pragma once
#include "picture.h"
#include "test_data.h"
#include <windows.h>
#include <ostream>
#include <string>

namespace standin {

// Paints a window and its children now, whatever is on screen.
void PaintNow(HWND window);
// A colour as a failure names it: what it is in a picture of a pane (a
// style's text or background in the default colours, "Case background";
// the editor's own, "paper"), with its value 0xBBGGRR; names joined by "or"
// where two coincide.
std::string ColourName(COLORREF colour);

// Pixels in the four default highlight backgrounds, by style; a count where
// a number is wanted, and printed by style ("12 pixels: Word background 8,
// String background 4").
struct HighlightCount {
    int Count = 0;
    int ByStyle[4] = {};
    operator int() const { return Count; }
};
std::ostream& operator<<(std::ostream& os, const HighlightCount& c);

// Pixels of the four default highlight backgrounds on both panes of an editor.
HighlightCount HighlightPixels(HWND editor);
// Pixels in `area` painted in any style's default background colour.
HighlightCount Highlighted(const Snapshot& shot, RECT area);

// The characters as they should look once highlighted: drawn in the style's
// colours with the editor's font, one cell each, ampersands as themselves.
Snapshot Rendered(HFONT font, const std::string& text, const HighlightStyle& style, int width,
                  int height);
// Pixels of `shot` from (x, y) on that differ from `ref`: a count where a
// number is wanted, and printed with the first of them by the colours
// expected and seen ("3 pixels differ, the first at (2, 5) of the cell:
// Case background 0x400040 expected, String background 0x404080 seen").
struct PixelDifference {
    int Count = 0;
    int X = 0, Y = 0;  // the first, from (x, y)
    COLORREF Expected = 0, Seen = 0;
    operator int() const { return Count; }
};
std::ostream& operator<<(std::ostream& os, const PixelDifference& d);
PixelDifference Differences(const Snapshot& shot, int x, int y, const Snapshot& ref);

}  // namespace standin
