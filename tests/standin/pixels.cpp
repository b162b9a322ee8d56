/*
 * Turns pictures of windows into counts and differences that a test can compare and print. A
 * captured pane is either counted by style background or compared pixel by pixel with a reference
 * that Rendered draws through GDI. The stream operators word the results, with ColourName
 * translating raw colours for differences. ByStyle[k] belongs to DefaultStyles[k] throughout, so
 * their order has to stay in step.
 */
#include "pixels.h"
#include "fixture.h"
#include "test_data.h"

namespace standin {

void PaintNow(HWND window)
{
    // Messages already queued run first, so that what they change is in the repaint below.
    PumpMessages();
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // GDI may batch a thread's drawing calls; the flush completes them before the pixels are read.
    GdiFlush();
}

std::string ColourName(COLORREF colour)
{
    // Filled on the first call: the styles' colours are copied then and not read again.
    static const struct {
        COLORREF Colour;
        const char* Name;
    } known[] = {
        {WordStyle.Back, "Word background"},
        {StringStyle.Back, "String background"},
        {CaseStyle.Back, "Case background"},
        {SelectStyle.Back, "Select background"},
        {WordStyle.Text, "Word text"},
        {StringStyle.Text, "String text"},
        {CaseStyle.Text, "Case text"},
        {SelectStyle.Text, "Select text"},
        {Editor::Paper, "paper"},
        {Editor::Ink, "ink"},
        {Editor::CommentInk, "comment ink"},
        {Editor::SelPaper, "the editor's selection"},
        {Editor::SelInk, "the editor's selected ink"},
        {Editor::GutterPaper, "gutter"},
        {Editor::GutterInk, "gutter ink"},
        {Editor::SplitterPaper, "splitter"},
    };
    std::string name;
    for (const auto& k : known)
        if (k.Colour == colour)
            name += (name.empty() ? "" : " or ") + std::string(k.Name);
    char hex[32];
    if (colour == CLR_INVALID)
        return "nothing (outside the picture)";
    // Red is the low byte of a COLORREF, so RGB(255, 0, 0) prints as 0x0000FF.
    snprintf(hex, sizeof hex, "0x%06lX", (unsigned long)colour);
    return name.empty() ? std::string("unnamed ") + hex : name + " " + hex;
}

std::ostream& operator<<(std::ostream& os, const HighlightCount& c)
{
    os << c.Count << (c.Count == 1 ? " pixel" : " pixels");
    const char* sep = ": ";
    // Styles without pixels are left out, so a zero count prints just "0 pixels".
    for (int k = 0; k < 4; ++k)
        if (c.ByStyle[k]) {
            os << sep << DefaultStyles[k]->Name << " background " << c.ByStyle[k];
            sep = ", ";
        }
    return os;
}

std::ostream& operator<<(std::ostream& os, const PixelDifference& d)
{
    if (d.Count == 0)
        return os << "no pixel differs";
    return os << d.Count << (d.Count == 1 ? " pixel differs" : " pixels differ")
              << ", the first at (" << d.X << ", " << d.Y
              << ") of the part compared: " << ColourName(d.Expected) << " expected, "
              << ColourName(d.Seen) << " seen";
}

HighlightCount Highlighted(const Snapshot& shot, RECT area)
{
    HighlightCount n;
    for (int k = 0; k < 4; ++k) {
        n.ByStyle[k] = shot.Count(DefaultStyles[k]->Back, area);
        // Were two styles to share a background, its pixels would be counted under both and twice
        // in the total.
        n.Count += n.ByStyle[k];
    }
    return n;
}

namespace {
// Chars and Style are references, so a Text must not outlive the arguments given to Rendered.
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
    // Opaque mode fills the cells behind the characters with Back; in transparent mode SetBkColor
    // would have no effect on the text.
    SetBkMode(dc, OPAQUE);
    RECT box = {0, 0, t.Width, t.Height};
    DrawTextA(dc, t.Chars.c_str(), (int)t.Chars.size(), &box, DT_NOPREFIX);
    // The caller owns the font and could not delete it properly while it was still selected here.
    SelectObject(dc, oldFont);
}
}  // namespace

Snapshot Rendered(HFONT font, const std::string& text, const HighlightStyle& style, int width,
                  int height)
{
    Text t = {font, text, style, width, height};
    return Draw(width, height, DrawSample, &t);
}

PixelDifference Differences(const Snapshot& shot, int x, int y, const Snapshot& ref)
{
    PixelDifference d;
    for (int j = 0; j < ref.Height; ++j)
        for (int i = 0; i < ref.Width; ++i) {
            const COLORREF seen = shot.At(x + i, y + j), expected = ref.At(i, j);
            // Count rises only on a mismatch, and the scan goes row by row, so the topmost, then
            // leftmost one is kept. With (x, y) = (10, 20), a mismatch at (12, 25) of the shot is
            // stored as (2, 5).
            if (seen != expected && d.Count++ == 0) {
                d.X = i;
                d.Y = j;
                d.Expected = expected;
                d.Seen = seen;
            }
        }
    return d;
}

HighlightCount HighlightPixels(HWND editor)
{
    HighlightCount n;
    for (HWND pane : {PaneA(editor), PaneB(editor)}) {
        const Snapshot shot = Capture(pane);
        const HighlightCount in = Highlighted(shot, RECT{0, 0, shot.Width, shot.Height});
        n.Count += in.Count;
        for (int k = 0; k < 4; ++k)
            n.ByStyle[k] += in.ByStyle[k];
    }
    return n;
}

}  // namespace standin
