// Generated pages: random texts over the bytes the case rule pairs up, random
// selections, scroll positions, split views with either pane active, folded
// blocks, pages at and past what a pass can hold, and now and then a
// selection notice arriving while the pass is under way. Each page is
// painted by the add-in and compared, pixel for pixel on both panes, with
// the reference: the editor's own painting with each occurrence's cells
// drawn over it in its colours, wherever the editor shows those cells. The
// status bar must show the counts of the page, or the host's own parts.
#include "generator.h"
#include "pixels.h"
#include "status_bar.h"
#include "test_data.h"
#include <cstdio>

using namespace standin;

namespace {

// One page and the view of it.
struct PageCase {
    std::string Text;
    LONG SelFrom = 0, SelTo = 0;  // the editor's selection, which the add-in is told of
    bool Split = false;
    int PaneAHeight = 0;
    int Focused = 1;
    LONG FoldFrom = 0, FoldTo = -1;  // lines hidden, both included; none when FoldTo < FoldFrom
    int Top[2] = {0, 0}, Left[2] = {0, 0};
    // A selection notice (the host's) sent while the pass asks the editor
    // for the first occurrence's position; none when NoticeFrom < 0.
    LONG NoticeFrom = -1, NoticeTo = -1;
};

// Bytes the case rule folds together, letters of both cases, digits,
// delimiters, a comment's semicolon and bytes above 0x7F.
const unsigned char Alphabet[] = {
    'a', 'A', 'b', 'B', 'x', 'X', 'e', 'E', '-', '\r', '*', ')', '\t', '@', '`', '[', '{', ']', '}',
    '1', '0', ' ', ' ', ' ', ',', '.', ';', '&', '_', 0xE9, 0xC9, 0xFF, 0xDF, 0x01, 0x1F, '\\', '|',
    0x00, 0x7F, 0x80, 0xA0,
};

std::string RandomText(Random& r, int lines, int maxLine)
{
    std::string text;
    // A few short words repeated, so that occurrences are many; the rest random.
    std::string words[4];
    for (std::string& w : words)
        for (int i = 1 + r.Below(4); i > 0; --i)
            w += (char)r.Pick(Alphabet);
    for (int l = 0; l < lines; ++l) {
        const int length = r.Below(maxLine + 1);
        std::string line;
        while ((int)line.size() < length) {
            if (r.OneIn(3))
                line += words[r.Below(4)];
            else
                line += (char)r.Pick(Alphabet);
        }
        text += line;
        if (l + 1 < lines)
            text += '\r';
    }
    return text;
}

// A selection that makes a word, most of the time.
void RandomSelection(Random& r, const std::string& text, LONG& from, LONG& to)
{
    const LONG n = (LONG)text.size();
    for (int tries = 0; tries < 40; ++tries) {
        const LONG at = r.Below(n + 1);
        const LONG length = r.OneIn(10) ? r.Below(64) : 1 + r.Below(5);
        if (at + length > n)
            continue;
        from = at;
        to = at + length;
        if (!ModelWord(text.substr(at, length), length).empty() || tries == 39)
            break;
    }
    if (r.OneIn(2))
        std::swap(from, to);
}

PageCase RandomPage(Random& r)
{
    PageCase c;
    const bool big = r.OneIn(8);
    const int lines = big ? 300 + r.Below(200) : 1 + r.Below(40);
    c.Text = RandomText(r, lines, big ? 60 : r.OneIn(4) ? 160 : 40);
    RandomSelection(r, c.Text, c.SelFrom, c.SelTo);
    c.Split = r.OneIn(3);
    c.PaneAHeight = c.Split && r.OneIn(2) ? 40 + r.Below(120) : 0;
    c.Focused = c.Split ? r.Below(2) : 1;
    if (big) {
        // Most of the text folded under the first lines: a range of about the
        // whole text with a dozen lines shown, around and past the limit.
        c.FoldFrom = 2 + r.Below(3);
        c.FoldTo = lines - 5 - r.Below(10);
    } else if (r.OneIn(4)) {
        c.FoldFrom = 1 + r.Below(lines);
        c.FoldTo = c.FoldFrom + r.Below(8);
    }
    for (int p = 0; p < 2; ++p) {
        c.Top[p] = big || r.OneIn(2) ? 0 : r.Below(lines);
        c.Left[p] = r.OneIn(3) ? r.Below(30) : 0;
    }
    if (r.OneIn(5)) {
        // A 64-character selection takes the word away without a repaint;
        // a shorter one changes it.
        c.NoticeFrom = r.Below((LONG)c.Text.size() + 1);
        c.NoticeTo = c.NoticeFrom + (r.OneIn(2) ? 64 : 1 + r.Below(8));
    }
    return c;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char b[8];
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + (char)c;
        else if (c < 0x20 || c >= 0x7F) {
            snprintf(b, sizeof b, "\\x%02X\"\"", c);
            out += b;
        } else
            out += (char)c;
    }
    return out;
}

std::string Describe(const PageCase& c)
{
    char head[320];
    snprintf(head, sizeof head,
             "selection %ld..%ld, split %d (pane A %d px), focused %d, folded %ld..%ld, top %d/%d, "
             "left %d/%d, notice during the pass %ld..%ld, text (%u bytes) \"",
             (long)c.SelFrom, (long)c.SelTo, c.Split, c.PaneAHeight, c.Focused, (long)c.FoldFrom,
             (long)c.FoldTo, c.Top[0], c.Top[1], c.Left[0], c.Left[1], (long)c.NoticeFrom,
             (long)c.NoticeTo, (unsigned)c.Text.size());
    return head + Escaped(c.Text) + "\"";
}

const HighlightStyle& StyleOf(ModelStyle s)
{
    return *DefaultStyles[s];
}

// The pane as its own procedure paints it, whatever is chained in front.
Snapshot OwnPainting(HWND editor, int pane)
{
    const HWND window = Ed(editor).Pane(pane);
    const LONG_PTR front = GetWindowLongPtrA(window, GWLP_WNDPROC);
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)Ed(editor).OwnPaneProc());
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    GdiFlush();
    const Snapshot shot = Capture(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, front);
    return shot;
}

struct Cell {
    POINT At;
    char Byte;
    ModelStyle Style;
};

struct Overlay {
    const Snapshot* Base;
    HFONT Font;
    RECT Clip;
    const std::vector<Cell>* Cells;
};

void DrawOverlay(HDC dc, void* context)
{
    const Overlay& o = *(const Overlay*)context;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = o.Base->Width;
    bi.bmiHeader.biHeight = -o.Base->Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(o.Base->Pixels.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        const COLORREF c = o.Base->Pixels[i];
        bits[i] = (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
    }
    SetDIBitsToDevice(dc, 0, 0, o.Base->Width, o.Base->Height, 0, 0, 0, o.Base->Height,
                      bits.data(), &bi, DIB_RGB_COLORS);
    const HGDIOBJ oldFont = SelectObject(dc, o.Font);
    SetBkMode(dc, OPAQUE);
    const HRGN clip = CreateRectRgn(o.Clip.left, o.Clip.top, o.Clip.right, o.Clip.bottom);
    SelectClipRgn(dc, clip);
    for (const Cell& cell : *o.Cells) {
        SetTextColor(dc, StyleOf(cell.Style).Text);
        SetBkColor(dc, StyleOf(cell.Style).Back);
        TextOutA(dc, cell.At.x, cell.At.y, &cell.Byte, 1);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SelectObject(dc, oldFont);
}

// The cells the add-in is to draw on the page's pane: every byte of every
// occurrence that the editor shows as a cell (a line end is none, a tab a
// blank one; nothing on a folded line or scrolled out to the left).
std::vector<Cell> ExpectedCells(HWND editor, const ModelPage& page, const std::string& word,
                                LONG selStart, ModelCounts& counts)
{
    const Editor& e = Ed(editor);
    std::string text;
    // Only what the editor wrote: a NUL in the page is text, the one after it is not.
    text.resize(std::max<LONG>(0, TextRange(editor, page.First, page.Last, text)));
    std::vector<ModelOccurrence> found;
    counts = ModelScan(text, page.First, (uint32_t)(page.Last - page.First), word, selStart, &found);
    std::vector<Cell> cells;
    for (const ModelOccurrence& o : found) {
        for (size_t k = 0; k < word.size(); ++k) {
            const LONG index = page.First + (LONG)(o.Offset + k);
            const char byte = text[o.Offset + k];
            const LONG line = e.LineFromChar(index);
            const POINT at = e.PosFromChar(page.Pane, index);
            if (byte == '\r' || !e.LineShown(line) || at.x < e.TextLeft())
                continue;
            cells.push_back({at, byte == '\t' ? ' ' : byte, o.Style});
        }
    }
    return cells;
}

struct Difference {
    int Count = 0;
    int X = 0, Y = 0;
    COLORREF Got = 0, Want = 0;
};

Difference Compare(const Snapshot& got, const Snapshot& want)
{
    Difference d;
    if (got.Width != want.Width || got.Height != want.Height) {
        d.Count = -1;
        return d;
    }
    for (int y = 0; y < got.Height; ++y)
        for (int x = 0; x < got.Width; ++x) {
            const COLORREF g = got.Pixels[(size_t)y * got.Width + x];
            const COLORREF w = want.Pixels[(size_t)y * got.Width + x];
            if (g != w && d.Count++ == 0) {
                d.X = x;
                d.Y = y;
                d.Got = g;
                d.Want = w;
            }
        }
    return d;
}

std::string Hex(COLORREF c)
{
    char b[16];
    snprintf(b, sizeof b, "%06lX", (unsigned long)c);
    return b;
}

// Shows one page in the editor, lets the add-in paint it and compares.
// Returns what differs; empty when the page is as it should be.
std::string TryPage(Fixture& f, HWND editor, const PageCase& c)
{
    Editor& e = Ed(editor);
    e.AnswerFilter = nullptr;
    e.SetSplit(false);
    e.SetText(c.Text);
    if (c.Split) {
        e.SetSplit(true, c.PaneAHeight);
        e.FocusPane(c.Focused);
    }
    if (c.FoldTo >= c.FoldFrom)
        e.SetLinesHidden(c.FoldFrom, c.FoldTo, true);
    for (int p = 0; p < 2; ++p)
        ScrollTo(editor, p, c.Top[p], c.Left[p]);
    Select(editor, c.SelFrom, c.SelTo);
    ParkFocus(f.ide);
    PumpMessages();

    // What the add-in holds now: the word of the selection just told.
    const ModelSelection held =
        ModelNotice(e.Text(), SELTYPE_TEXT, c.SelFrom, c.SelTo);
    const ModelPage page = PageOf(editor);

    if (c.NoticeFrom >= 0) {
        bool sent = false;
        Ide* ide = &f.ide;
        const LONG from = c.NoticeFrom, to = c.NoticeTo;
        e.AnswerFilter = [ide, editor, from, to, &sent](UINT message, WPARAM, LPARAM,
                                                        LRESULT answer) {
            if (message == EM_POSFROMCHAR && !sent) {
                sent = true;
                NotifySelection(*ide, editor, from, to);
            }
            return answer;
        };
    }
    // The panes in view, painted through the add-in; each pictured before
    // anything else paints (a notice during the pass asks for a repaint).
    // With a notice during the pass, only the pane the pass draws on: the
    // other would paint with the new word.
    const int firstPane = c.NoticeFrom >= 0 ? page.Pane : c.Split ? 0 : 1;
    const int lastPane = c.NoticeFrom >= 0 ? page.Pane : 1;
    Snapshot got[2];
    for (int p = firstPane; p <= lastPane; ++p) {
        InvalidateRect(e.Pane(p), nullptr, TRUE);
        UpdateWindow(e.Pane(p));
        GdiFlush();
        got[p] = Capture(e.Pane(p));
    }
    e.AnswerFilter = nullptr;
    const std::vector<int> parts = StatusParts(f.ide.StatusBar());
    const std::string status = StatusText(f.ide.StatusBar(), 4);

    std::string problems;
    ModelCounts counts;
    const bool drawn = !held.Word.empty() && page.Holdable();
    for (int p = firstPane; p <= lastPane; ++p) {
        if (got[p].Width == 0)
            continue;
        const Snapshot own = OwnPainting(editor, p);
        std::vector<Cell> cells;
        if (drawn && p == page.Pane)
            cells = ExpectedCells(editor, page, held.Word, held.SelStart, counts);
        Overlay o = {&own, f.ide.Font(), page.Rect, &cells};
        const Snapshot want = cells.empty() ? own : Draw(own.Width, own.Height, DrawOverlay, &o);
        const Difference d = Compare(got[p], want);
        if (d.Count != 0)
            problems += std::string(" pane ") + (p ? "B" : "A") + ": " + std::to_string(d.Count) +
                        " pixels differ from the reference, the first at (" +
                        std::to_string(d.X) + ", " + std::to_string(d.Y) + "): " + Hex(d.Got) +
                        " for " + Hex(d.Want) + ";";
    }
    if (drawn) {
        ExpectedCells(editor, page, held.Word, held.SelStart, counts);
        if (parts.size() != 5 || status != CountsText(counts))
            problems += " status bar: " + std::to_string(parts.size()) + " parts, \"" + status +
                        "\" for 5 parts, \"" + CountsText(counts) + "\";";
    } else {
        const std::vector<int> host(Ide::HostParts, Ide::HostParts + 4);
        if (parts != host)
            problems += " status bar: " + Show(parts) + " for the host's own " + Show(host) +
                        " (no word, or a page past what a pass holds);";
    }
    return problems;
}

// Smaller pages that still fail: lines left out, then the view made plainer.
PageCase ShrinkPage(Fixture& f, HWND editor, PageCase c, int seconds)
{
    const DWORD start = GetTickCount();
    auto fails = [&](const PageCase& t) {
        return GetTickCount() - start < (DWORD)seconds * 1000 && !TryPage(f, editor, t).empty();
    };
    // Whole lines away, keeping the selection's and the notice's text in place.
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t from = 0; from < c.Text.size();) {
            size_t end = c.Text.find('\r', from);
            end = end == std::string::npos ? c.Text.size() : end + 1;
            const LONG a = (LONG)from, b = (LONG)end;
            const LONG lo = std::min(c.SelFrom, c.SelTo), hi = std::max(c.SelFrom, c.SelTo);
            const bool holds = (lo < b && hi > a) || (c.NoticeFrom >= 0 && c.NoticeFrom < b &&
                                                       c.NoticeTo > a);
            if (holds || end - from == c.Text.size()) {
                from = end;
                continue;
            }
            PageCase t = c;
            t.Text.erase(from, end - from);
            auto shift = [&](LONG& at) {
                if (at >= b)
                    at -= b - a;
            };
            shift(t.SelFrom);
            shift(t.SelTo);
            if (t.NoticeFrom >= 0) {
                shift(t.NoticeFrom);
                shift(t.NoticeTo);
            }
            if (fails(t)) {
                c = t;
                removed = true;
            } else {
                from = end;
            }
        }
    }
    PageCase t = c;
    t.Split = false;
    t.Focused = 1;
    if (c.Split && fails(t))
        c = t;
    t = c;
    t.FoldTo = -1;
    if (c.FoldTo >= c.FoldFrom && fails(t))
        c = t;
    for (int p = 0; p < 2; ++p) {
        t = c;
        t.Top[p] = 0;
        t.Left[p] = 0;
        if ((c.Top[p] || c.Left[p]) && fails(t))
            c = t;
    }
    t = c;
    t.NoticeFrom = t.NoticeTo = -1;
    if (c.NoticeFrom >= 0 && fails(t))
        c = t;
    return c;
}

}  // namespace

static void RunPages();

// Random pages, selections and views; every pixel of both panes as the reference drawing, and the
// counts in the status bar
TEST(Pages, RandomPagesEveryPixelAsReferenceAndStatusCounts)
{
    // In a process of its own: an add-in at fault may crash on a page.
    // About half a second a page under emulation; room for four times that.
    const int pages = Settings().Pages ? Settings().Pages : 150;
    RunInChild(0, "the pages", RunPages, (DWORD)(600 + 2 * pages) * 1000);
}

// The pages above, in the child process.
static void RunPages()
{
    FixtureOptions small;
    small.Width = 440;
    small.Height = 300;
    Fixture f(small);
    ASSERT_TRUE(f.Ready);
    const HWND editor = f.OpenCode("");
    PumpMessages();
    const uint32_t seed = Settings().Seed ? Settings().Seed : 0x9A6E5EEDu;
    const int pages = Settings().Pages ? Settings().Pages : 150;
    Random r(seed);
    const DWORD start = GetTickCount();
    int failures = 0, drawnPages = 0, bigPages = 0;
    for (int i = 0; i < pages && failures < 3; ++i) {
        const PageCase c = RandomPage(r);
        const std::string problems = TryPage(f, editor, c);
        const ModelPage page = PageOf(editor);
        drawnPages += page.Holdable();
        bigPages += !page.Holdable();
        if (problems.empty())
            continue;
        ++failures;
        const PageCase small = ShrinkPage(f, editor, c, Settings().ShrinkSeconds / 3);
        ADD_FAILURE() << "page " << i << " of seed " << seed << ":" << problems
                      << "\n    shrunk to:" << TryPage(f, editor, small) << "\n    "
                      << Describe(small);
    }
    printf("pages: %d pages of seed %lu in %lu ms (%d past what a pass holds)\n", pages,
           (unsigned long)seed, (unsigned long)(GetTickCount() - start), bigPages);
    (void)drawnPages;
}
