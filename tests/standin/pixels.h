// What the add-in painted: pictures of panes and the pixels in the
// highlight colours.
#pragma once
#include "picture.h"
#include "test_data.h"
#include <windows.h>
#include <string>

namespace standin {

// Paints a window and its children now, whatever is on screen.
void PaintNow(HWND window);
// Pixels of the four default highlight backgrounds on both panes of an editor.
int HighlightPixels(HWND editor);
// Pixels in `area` painted in any style's default background colour.
int Highlighted(const Snapshot& shot, RECT area);

// The characters as they should look once highlighted: drawn in the style's
// colours with the editor's font, one cell each, ampersands as themselves.
Snapshot Rendered(HFONT font, const std::string& text, const HighlightStyle& style, int width,
                  int height);
// Pixels of `shot` from (x, y) on that differ from `ref`.
int Differences(const Snapshot& shot, int x, int y, const Snapshot& ref);

}  // namespace standin
