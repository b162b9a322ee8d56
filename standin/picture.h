// Pictures of windows: the pixels a window or its client area shows, as
// painted, for the demo's picture and for checks on what a user sees.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace standin {

struct Snapshot {
    int Width = 0, Height = 0;
    std::vector<COLORREF> Pixels;                 // row by row
    COLORREF At(int x, int y) const;              // CLR_INVALID outside
    int Count(COLORREF colour, RECT area) const;  // pixels of that colour in the area
    int Count(COLORREF colour) const;
    bool SaveBmp(const std::string& path) const;
};

// The client area, or with `wholeWindow` the frame and menu too.
Snapshot Capture(HWND window, bool wholeWindow = false);
// What `draw` paints on a `width` x `height` bitmap (a picture drawn apart
// from any window, to compare against).
Snapshot Draw(int width, int height, void (*draw)(HDC dc, void* context), void* context);

}  // namespace standin
