/*
 * Paints windows on demand and counts pixels in snapshots, by highlight background or by mismatch
 * with a reference picture. HighlightPixels captures both panes and sums Highlighted over them.
 * Rendered draws a reference through DrawSample, which Differences can then compare with part of a
 * capture.
 */
#include "pixels.h"
#include "fixture.h"
#include "test_data.h"

namespace standin {

void PaintNow(HWND window)
{
    PumpMessages();
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // GDI batches drawing calls per thread; without the flush, pixels read next could be stale.
    GdiFlush();
}

int Highlighted(const Snapshot& shot, RECT area)
{
    int n = 0;
    // Two styles sharing a background would have their pixels counted twice.
    for (const HighlightStyle* style : DefaultStyles)
        n += shot.Count(style->Back, area);
    return n;
}

namespace {
struct Text {
    HFONT Font;
    const std::string& Chars;
    const HighlightStyle& Style;
    int Width, Height;
};
void DrawSample(HDC dc, void* context)
{
    const Text& t = *(const Text*)context;
    const HGDIOBJ oldFont = SelectObject(dc, t.Font);
    SetTextColor(dc, t.Style.Text);
    SetBkColor(dc, t.Style.Back);
    // In transparent mode the background colour set above would not fill the character cells.
    SetBkMode(dc, OPAQUE);
    RECT box = {0, 0, t.Width, t.Height};
    DrawTextA(dc, t.Chars.c_str(), (int)t.Chars.size(), &box, DT_NOPREFIX);
    SelectObject(dc, oldFont);
}
}  // namespace

Snapshot Rendered(HFONT font, const std::string& text, const HighlightStyle& style, int width,
                  int height)
{
    Text t = {font, text, style, width, height};
    return Draw(width, height, DrawSample, &t);
}

int Differences(const Snapshot& shot, int x, int y, const Snapshot& ref)
{
    int n = 0;
    // With x = 10, column 2 of ref is compared with column 12 of shot.
    for (int j = 0; j < ref.Height; ++j)
        for (int i = 0; i < ref.Width; ++i)
            n += shot.At(x + i, y + j) != ref.At(i, j);
    return n;
}

int HighlightPixels(HWND editor)
{
    int n = 0;
    for (HWND pane : {PaneA(editor), PaneB(editor)}) {
        const Snapshot shot = Capture(pane);
        n += Highlighted(shot, RECT{0, 0, shot.Width, shot.Height});
    }
    return n;
}

}  // namespace standin
