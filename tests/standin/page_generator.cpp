// Generated pages: random texts over the bytes the case rule pairs up (tabs
// and line feeds among them, inside occurrences too), random selections,
// scroll positions, split views with either pane active, folded blocks, tab
// widths of 1 to 8 or the default, editors that keep LF as a line end, panes
// whose class keeps its own device context, the editor's current line on
// any line, pages at and past what a pass can hold, and now and then a
// selection notice arriving while the pass is under way. Each page is
// painted by the add-in and compared, pixel for pixel on both panes, with
// the reference: the editor's own painting with each occurrence's cells
// drawn over it in its colours, wherever the editor shows those cells (a
// tab's cell is its whole blank). The status bar must show the counts of
// the page, or the host's own parts. And the add-in is invisible but for
// its pixels: the editor's current line, selection, scroll positions and
// text are as before the pass, and each pane's device context is as the
// editor's own painting leaves it.
#include "generator.h"
#include "pixels.h"
#include "progress.h"
#include "bar_reading.h"
#include "fresh_screen.h"
#include "test_data.h"
#include <algorithm>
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
    int TabWidth = 0;  // 0: the editor's default
    bool KeepsLf = false;
    bool OwnDc = false;
    // A character whose line is made the current line before the pass
    // (as the host's own position requests leave it); -1: the caret's line.
    LONG CurrentAt = -1;
    // The page fetch answered short: this many characters fewer than the
    // editor copied (0: the count it copied); or only this many copied
    // while it answers the whole count (-1: all).
    LONG AnswerShortBy = 0;
    LONG WritesOnly = -1;
};

// Bytes the case rule folds together, letters of both cases, digits,
// delimiters, a comment's semicolon and bytes above 0x7F.
const unsigned char Alphabet[] = {
    'a',  'A',  'b',  'B',  'x',  'X',  'e', 'E',  '-',  '\r', '*',  ')',  '\t', '@', '`',
    '[',  '{',  ']',  '}',  '1',  '0',  ' ', ' ',  ' ',  ',',  '.',  ';',  '&',  '_', 0xE9,
    0xC9, 0xFF, 0xDF, 0x01, 0x1F, '\\', '|', 0x00, 0x7F, 0x80, 0xA0, '\t', '\n', ')', '*',
};

// `first`: the first of the words repeated in it.
std::string RandomText(Random& r, int lines, int maxLine, std::string& first)
{
    std::string text;
    // A few short words repeated, so that occurrences are many; the rest random.
    std::string words[4];
    for (std::string& w : words)
        for (int i = 1 + r.Below(4); i > 0; --i)
            w += (char)r.Pick(Alphabet);
    // The last one a case-only twin of the first with a tab for a ')' and an
    // LF for a '*', so that occurrences run through tabs and line ends.
    if (r.OneIn(2)) {
        words[0].insert(words[0].begin() + r.Below((int)words[0].size() + 1),
                        r.OneIn(3) ? '*' : ')');
        words[0].insert(words[0].begin(), 'x');
        words[3] = words[0];
        for (char& b : words[3])
            b = b == ')' ? '\t' : b == '*' ? '\n' : b;
    }
    first = words[0];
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

// The text that an editor keeping LF holds as `page`. CR LF is one CR to
// it, so an LF after a CR is given as an LF of its own after a CR LF.
std::string TextToGive(const std::string& page)
{
    std::string given;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\n' && i > 0 && page[i - 1] == '\r')
            given += '\n';
        given += page[i];
    }
    return given;
}

PageCase RandomPage(Random& r)
{
    PageCase c;
    const bool big = r.OneIn(8);
    const int lines = big ? 300 + r.Below(200) : 1 + r.Below(40);
    std::string favourite;
    c.Text = RandomText(r, lines, big ? 60 : r.OneIn(4) ? 160 : 40, favourite);
    // The page is the text as the editor holds it, so that the places drawn
    // below are the editor's. An editor like the real one drops a lone LF:
    // the page holds none.
    c.KeepsLf = r.OneIn(3);
    if (!c.KeepsLf)
        c.Text.erase(std::remove(c.Text.begin(), c.Text.end(), '\n'), c.Text.end());
    RandomSelection(r, c.Text, c.SelFrom, c.SelTo);
    // Often one of the repeated words, whose twins run through tabs and line ends.
    const size_t at = c.Text.find(favourite, r.Below((int)c.Text.size()));
    if (r.OneIn(2) && at != std::string::npos &&
        !ModelWord(favourite, (uint32_t)favourite.size()).empty()) {
        c.SelFrom = (LONG)at;
        c.SelTo = (LONG)(at + favourite.size());
    }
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
    if (r.OneIn(8))
        c.AnswerShortBy = 1 + r.Below(40);
    else if (c.NoticeFrom < 0 && r.OneIn(8))
        c.WritesOnly = r.Below((LONG)c.Text.size() + 1);
    c.TabWidth = r.OneIn(3) ? 0 : 1 + r.Below(8);
    c.OwnDc = r.OneIn(3);
    c.CurrentAt = r.OneIn(3) ? -1 : r.Below((LONG)c.Text.size() + 1);
    return c;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char b[8];
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + (char)c;
        else if (c < 0x20 || c >= 0x7F) {
            snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else
            out += (char)c;
    }
    return out;
}

// The page's text to read: a line of output per line of text, each with its
// first index, cut to a readable width; lines far from the selection left out.
std::string TextToRead(const PageCase& c)
{
    struct Line {
        LONG From;
        std::string Text;
    };
    std::vector<Line> lines;
    for (size_t from = 0;;) {
        size_t end = from;
        while (end < c.Text.size() && c.Text[end] != '\r' && (!c.KeepsLf || c.Text[end] != '\n'))
            ++end;
        const size_t next = end < c.Text.size() ? end + 1 : end;
        lines.push_back({(LONG)from, c.Text.substr(from, next - from)});
        if (next >= c.Text.size())
            break;
        from = next;
    }
    const LONG sel = std::min(c.SelFrom, c.SelTo);
    int selLine = 0;
    while (selLine + 1 < (int)lines.size() && lines[selLine + 1].From <= sel)
        ++selLine;
    const int shown = 24, width = 96;
    const int from = std::max(0, std::min(selLine - shown / 2, (int)lines.size() - shown));
    const int to = std::min((int)lines.size(), from + shown);
    std::string out;
    if (from > 0)
        out += "      (" + std::to_string(from) + " lines before)\n";
    for (int l = from; l < to; ++l) {
        std::string text = Escaped(lines[l].Text);
        if ((int)text.size() > width)
            text =
                text.substr(0, width) + "... (" + std::to_string(lines[l].Text.size()) + " bytes)";
        char head[32];
        snprintf(head, sizeof head, "      %4d @%5ld| ", l, (long)lines[l].From);
        out += head + text + "\n";
    }
    if (to < (int)lines.size())
        out += "      (" + std::to_string(lines.size() - to) + " lines after)\n";
    return out;
}

std::string Describe(const PageCase& c)
{
    char head[400];
    snprintf(head, sizeof head,
             "selection %ld..%ld, split %d (pane A %d px), focused %d, folded %ld..%ld, top %d/%d, "
             "left %d/%d, notice during the pass %ld..%ld, tab width %d, keeps LF %d, own DC %d, "
             "current line at %ld, page fetch answered %ld short, writing %ld, text of %u bytes:\n",
             (long)c.SelFrom, (long)c.SelTo, c.Split, c.PaneAHeight, c.Focused, (long)c.FoldFrom,
             (long)c.FoldTo, c.Top[0], c.Top[1], c.Left[0], c.Left[1], (long)c.NoticeFrom,
             (long)c.NoticeTo, c.TabWidth, c.KeepsLf, c.OwnDc, (long)c.CurrentAt,
             (long)c.AnswerShortBy, (long)c.WritesOnly, (unsigned)c.Text.size());
    return head + TextToRead(c);
}

const HighlightStyle& StyleOf(ModelStyle s)
{
    return *DefaultStyles[s];
}

// What the add-in must leave as it found it in a pane's device context
// (one a pane whose class keeps its own device context keeps between uses).
struct DcState {
    int HasClip = 0;
    RECT ClipBox = {0, 0, 0, 0};
    COLORREF Text = 0, Back = 0;
    int BkMode = 0, Rop2 = 0, MapMode = 0, CharExtra = 0;
    UINT Align = 0;
    HGDIOBJ Font = nullptr, Brush = nullptr, Pen = nullptr;
    POINT ViewportOrg = {0, 0}, WindowOrg = {0, 0}, Position = {0, 0};
};

DcState DcStateOf(HWND window)
{
    DcState s;
    const HDC dc = GetDC(window);
    const HRGN clip = CreateRectRgn(0, 0, 0, 0);
    s.HasClip = GetClipRgn(dc, clip);
    if (s.HasClip == 1)
        GetRgnBox(clip, &s.ClipBox);
    DeleteObject(clip);
    s.Text = GetTextColor(dc);
    s.Back = GetBkColor(dc);
    s.BkMode = GetBkMode(dc);
    s.Rop2 = GetROP2(dc);
    s.MapMode = GetMapMode(dc);
    s.CharExtra = GetTextCharacterExtra(dc);
    s.Align = GetTextAlign(dc);
    s.Font = GetCurrentObject(dc, OBJ_FONT);
    s.Brush = GetCurrentObject(dc, OBJ_BRUSH);
    s.Pen = GetCurrentObject(dc, OBJ_PEN);
    GetViewportOrgEx(dc, &s.ViewportOrg);
    GetWindowOrgEx(dc, &s.WindowOrg);
    GetCurrentPositionEx(dc, &s.Position);
    ReleaseDC(window, dc);
    return s;
}

// A state to start from, unlike what the editor's painting or the add-in sets.
void ResetDc(HWND window)
{
    const HDC dc = GetDC(window);
    SelectClipRgn(dc, nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, TRANSPARENT);
    ReleaseDC(window, dc);
}

// What differs, as "what: got for wanted"; empty when nothing does.
std::string DcDifferences(const DcState& got, const DcState& want)
{
    std::string d;
    auto one = [&d](const char* what, long long g, long long w) {
        if (g != w)
            d += std::string(" ") + what + " " + std::to_string(g) + " for " + std::to_string(w) +
                 ",";
    };
    one("clip region", got.HasClip, want.HasClip);
    one("clip left", got.ClipBox.left, want.ClipBox.left);
    one("clip top", got.ClipBox.top, want.ClipBox.top);
    one("clip right", got.ClipBox.right, want.ClipBox.right);
    one("clip bottom", got.ClipBox.bottom, want.ClipBox.bottom);
    one("text colour", got.Text, want.Text);
    one("background colour", got.Back, want.Back);
    one("background mode", got.BkMode, want.BkMode);
    one("mix mode", got.Rop2, want.Rop2);
    one("map mode", got.MapMode, want.MapMode);
    one("character extra", got.CharExtra, want.CharExtra);
    one("text alignment", got.Align, want.Align);
    one("font", (long long)(uintptr_t)got.Font, (long long)(uintptr_t)want.Font);
    one("brush", (long long)(uintptr_t)got.Brush, (long long)(uintptr_t)want.Brush);
    one("pen", (long long)(uintptr_t)got.Pen, (long long)(uintptr_t)want.Pen);
    one("viewport x", got.ViewportOrg.x, want.ViewportOrg.x);
    one("viewport y", got.ViewportOrg.y, want.ViewportOrg.y);
    one("window x", got.WindowOrg.x, want.WindowOrg.x);
    one("window y", got.WindowOrg.y, want.WindowOrg.y);
    one("position x", got.Position.x, want.Position.x);
    one("position y", got.Position.y, want.Position.y);
    return d;
}

// What the add-in must leave as it found it in the editor.
struct EditorState {
    LONG CurrentLineStart = 0;  // EM_LINEINDEX(-1)
    CHARRANGE Selection = {0, 0};
    LONG Anchor = 0, Caret = 0;
    int Top[2] = {0, 0}, Left[2] = {0, 0};
    std::string Text;
};

EditorState EditorStateOf(HWND editor)
{
    const Editor& e = Ed(editor);
    EditorState s;
    s.CurrentLineStart = (LONG)SendMessageA(editor, EM_LINEINDEX, (WPARAM)-1, 0);
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&s.Selection);
    s.Anchor = e.Model().Anchor();
    s.Caret = e.Model().Caret();
    for (int p = 0; p < 2; ++p) {
        s.Top[p] = e.TopLine(p);
        s.Left[p] = e.LeftCol(p);
    }
    s.Text = e.Text();
    return s;
}

std::string EditorDifferences(const EditorState& got, const EditorState& want)
{
    std::string d;
    auto one = [&d](const std::string& what, long long g, long long w) {
        if (g != w)
            d += " " + what + " " + std::to_string(g) + " for " + std::to_string(w) + ",";
    };
    one("current line's start (EM_LINEINDEX(-1))", got.CurrentLineStart, want.CurrentLineStart);
    one("selection's start", got.Selection.cpMin, want.Selection.cpMin);
    one("selection's end", got.Selection.cpMax, want.Selection.cpMax);
    one("anchor", got.Anchor, want.Anchor);
    one("caret", got.Caret, want.Caret);
    for (int p = 0; p < 2; ++p) {
        const std::string pane = p ? "pane B's " : "pane A's ";
        one(pane + "top line", got.Top[p], want.Top[p]);
        one(pane + "left column", got.Left[p], want.Left[p]);
    }
    if (got.Text != want.Text)
        d += " the text,";
    return d;
}

// The pane as its own procedure paints it, whatever is chained in front, and
// the state its painting leaves in its device context.
Snapshot OwnPainting(HWND editor, int pane, DcState* dcState = nullptr)
{
    const HWND window = Ed(editor).Pane(pane);
    const LONG_PTR front = GetWindowLongPtrA(window, GWLP_WNDPROC);
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)Ed(editor).OwnPaneProc());
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    GdiFlush();
    const Snapshot shot = Capture(window);
    if (dcState)
        *dcState = DcStateOf(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, front);
    // What the screen shows is the whole chain's painting again at the next paint.
    InvalidateRect(window, nullptr, TRUE);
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
    SetDIBitsToDevice(dc, 0, 0, o.Base->Width, o.Base->Height, 0, 0, 0, o.Base->Height, bits.data(),
                      &bi, DIB_RGB_COLORS);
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
// occurrence that the editor shows as a cell, in its layout (a line end is
// none, a tab the whole blank to the next character; nothing on a folded
// line or left of the first column in view).
std::vector<Cell> ExpectedCells(HWND editor, const ModelPage& page, const std::string& word,
                                LONG selStart, LONG shortBy, LONG writesOnly, ModelCounts& counts)
{
    const Editor& e = Ed(editor);
    const EditorModel& m = e.Model();
    std::string text;
    // Only what the editor wrote: a NUL in the page is text, the one after it is not.
    LONG n = TextRange(editor, page.First, page.Last, text);
    // As far as both the answer the add-in had and what it was given go.
    if (shortBy > 0)
        n -= shortBy;
    if (writesOnly >= 0)
        n = std::min(n, writesOnly);
    text.resize(std::max<LONG>(0, n));
    std::vector<ModelOccurrence> found;
    counts =
        ModelScan(text, page.First, (uint32_t)(page.Last - page.First), word, selStart, &found);
    std::vector<Cell> cells;
    for (const ModelOccurrence& o : found) {
        for (size_t k = 0; k < word.size(); ++k) {
            const LONG index = page.First + (LONG)(o.Offset + k);
            const char byte = text[o.Offset + k];
            const LONG line = e.LineFromChar(index);
            // A cell is in view when it ends right of the first column in view.
            if (index >= m.LineEnd(line) || !e.LineShown(line) ||
                m.ColOf(index + 1) <= e.LeftCol(page.Pane))
                continue;
            const POINT at = e.PosFromChar(page.Pane, index);
            if (byte != '\t') {
                cells.push_back({at, byte, o.Style});
                continue;
            }
            const POINT next = e.PosFromChar(page.Pane, index + 1);
            for (LONG x = at.x; x < next.x; x += e.CharWidth())
                cells.push_back({POINT{x, at.y}, ' ', o.Style});
        }
    }
    return cells;
}

std::string Hex(COLORREF c)
{
    char b[16];
    snprintf(b, sizeof b, "%06lX", (unsigned long)c);
    return b;
}

// The editor's settings for the page, before its text.
void SetEditorOptions(Editor& e, const PageCase& c)
{
    e.SetTabWidth(c.TabWidth ? c.TabWidth : 4);
    e.SetKeepLf(c.KeepsLf);
}

// The generator's two code editors: panes of the class as usual, and panes
// whose class keeps its own device context.
struct Editors {
    HWND Of[2];
};

// Shows one page in the editor the page asks for, lets the add-in paint it
// and compares: what differs, empty when the page is as it should be.
std::string TryPage(Fixture& f, const Editors& editors, const PageCase& c)
{
    const HWND editor = editors.Of[c.OwnDc];
    if (f.ide.EditorOf(f.ide.ActiveChild()) != editor) {
        f.ide.Activate(Fixture::ChildOf(editor));
        PumpMessages();
    }
    Editor& e = Ed(editor);
    e.AnswerFilter = nullptr;
    e.SetSplit(false);
    SetEditorOptions(e, c);
    e.SetText(TextToGive(c.Text));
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

    // What the add-in holds now: the word of the selection just told, as the
    // editor told it (within its text, whatever it was asked).
    CHARRANGE told = {0, 0};
    SendMessageA(editor, EM_EXGETSEL, 0, (LPARAM)&told);
    const ModelSelection held = ModelNotice(e.Text(), SELTYPE_TEXT, told.cpMin, told.cpMax);
    const ModelPage page = PageOf(editor);
    // The current line where the host's own requests may have left it
    // (finding the page above moved it too).
    const LONG current =
        c.CurrentAt >= 0 ? std::min<LONG>(c.CurrentAt, (LONG)e.Text().size()) : e.Model().Caret();
    SendMessageA(editor, EM_LINEFROMCHAR, (WPARAM)current, 0);
    const EditorState before = EditorStateOf(editor);

    bool sent = false;
    if (c.NoticeFrom >= 0 || c.AnswerShortBy > 0) {
        Ide* ide = &f.ide;
        const LONG from = c.NoticeFrom, to = c.NoticeTo, shortBy = c.AnswerShortBy;
        const LONG pageLength = page.Last - page.First;
        e.AnswerFilter = [ide, editor, from, to, shortBy, pageLength,
                          &sent](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
            if (message == EM_POSFROMCHAR && from >= 0 && !sent) {
                sent = true;
                NotifySelection(*ide, editor, from, to);
            }
            const TEXTRANGEA* range = (const TEXTRANGEA*)lParam;
            if (message == EM_GETTEXTRANGE && shortBy > 0 &&
                range->chrg.cpMax - range->chrg.cpMin == pageLength)
                return answer > shortBy ? answer - shortBy : 0;
            return answer;
        };
    }
    e.TextRangeWrites = c.WritesOnly;
    // The panes in view, painted through the add-in; each pictured before
    // anything else paints (a notice during the pass asks for a repaint).
    // With a notice during the pass, only the pane the pass draws on: the
    // other would paint with the new word.
    const int firstPane = c.NoticeFrom >= 0 ? page.Pane : c.Split ? 0 : 1;
    const int lastPane = c.NoticeFrom >= 0 ? page.Pane : 1;
    // A device context the pane keeps has, as the pass finds it, what the
    // editor's own painting leaves in it; the pass must leave that. Both
    // paintings start from the same state set here, with no clip region: the
    // editor's painting sets none, so one left behind earlier would be in
    // both and go unseen.
    DcState dcFound[2];
    if (e.OwnDcPanes())
        for (int p = firstPane; p <= lastPane; ++p) {
            ResetDc(e.Pane(p));
            OwnPainting(editor, p, &dcFound[p]);
        }
    Snapshot got[2];
    DcState dcGot[2];
    for (int p = firstPane; p <= lastPane; ++p) {
        if (e.OwnDcPanes())
            ResetDc(e.Pane(p));
        InvalidateRect(e.Pane(p), nullptr, TRUE);
        UpdateWindow(e.Pane(p));
        GdiFlush();
        got[p] = Capture(e.Pane(p));
        dcGot[p] = DcStateOf(e.Pane(p));
    }
    e.AnswerFilter = nullptr;
    e.TextRangeWrites = -1;
    const EditorState after = EditorStateOf(editor);
    const std::vector<int> parts = StatusParts(f.ide.StatusBar());
    const std::string status = StatusText(f.ide.StatusBar(), 4);

    std::string problems;
    if (e.Text() != c.Text)
        problems +=
            " the editor holds another text than the page's (the page's places are not its);";
    const std::string moved = EditorDifferences(after, before);
    if (!moved.empty())
        problems += " the editor not as the add-in found it:" + moved;
    ModelCounts counts;
    const bool drawn = !held.Word.empty() && page.Holdable();
    for (int p = firstPane; p <= lastPane; ++p) {
        if (got[p].Width == 0)
            continue;
        DcState dcOwn;
        const Snapshot own = OwnPainting(editor, p, &dcOwn);
        const std::string dc = DcDifferences(dcGot[p], e.OwnDcPanes() ? dcFound[p] : dcOwn);
        if (!dc.empty())
            problems += std::string(" pane ") + (p ? "B" : "A") +
                        "'s device context not as its own painting leaves it:" + dc;
        std::vector<Cell> cells;
        if (drawn && p == page.Pane)
            cells = ExpectedCells(editor, page, held.Word, held.SelStart, c.AnswerShortBy,
                                  c.WritesOnly, counts);
        Overlay o = {&own, f.ide.Font(), page.Rect, &cells};
        const Snapshot want = cells.empty() ? own : Draw(own.Width, own.Height, DrawOverlay, &o);
        const std::string pane = std::string(" pane ") + (p ? "B" : "A") + ": ";
        if (got[p].Width != want.Width || got[p].Height != want.Height)
            problems += pane + "not the reference's size;";
        else if (const PixelDifference d = Differences(got[p], 0, 0, want))
            problems += pane + std::to_string(d.Count) +
                        " pixels differ from the reference, the first at (" + std::to_string(d.X) +
                        ", " + std::to_string(d.Y) + "): " + Hex(d.Seen) + " for " +
                        Hex(d.Expected) + ";";
    }
    if (drawn) {
        ExpectedCells(editor, page, held.Word, held.SelStart, c.AnswerShortBy, c.WritesOnly,
                      counts);
        if (parts.size() != 5 || status != CountsText(counts))
            problems += " status bar: " + std::to_string(parts.size()) + " parts, \"" + status +
                        "\" for 5 parts, \"" + CountsText(counts) + "\";";
    } else {
        const std::vector<int> host(Ide::HostParts, Ide::HostParts + 4);
        if (parts != host)
            problems += " status bar: " + Show(parts) + " for the host's own " + Show(host) +
                        " (no word, or a page past what a pass holds);";
    }
    // Once everything asked for is painted, the panes and the bar are as a
    // fresh repaint leaves them (a notice during the pass asked for one).
    if (StaleChecked()) {
        FreshCheck check;
        for (const HWND ed : editors.Of)
            check.Editors.push_back({ed, ed == editors.Of[1] ? "the own-DC editor" : "the editor"});
        for (const std::string& line : StaleAgainstFresh(f.ide, check))
            problems += " stale: " + line + ";";
    }
    return problems;
}

// Smaller pages that still fail: lines left out, then the view made plainer.
PageCase ShrinkPage(Fixture& f, const Editors& editor, PageCase c, int seconds)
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
            const bool holds =
                (lo < b && hi > a) || (c.NoticeFrom >= 0 && c.NoticeFrom < b && c.NoticeTo > a);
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
    t = c;
    t.TabWidth = 0;
    if (c.TabWidth && fails(t))
        c = t;
    t = c;
    t.OwnDc = false;
    if (c.OwnDc && fails(t))
        c = t;
    t = c;
    t.AnswerShortBy = 0;
    t.WritesOnly = -1;
    if ((c.AnswerShortBy || c.WritesOnly >= 0) && fails(t))
        c = t;
    t = c;
    t.CurrentAt = -1;
    if (c.CurrentAt >= 0 && fails(t))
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
    Editors editor;
    f.ide.OwnDcPanes = true;
    editor.Of[1] = f.OpenCode("", "own-dc.asm");
    f.ide.OwnDcPanes = false;
    editor.Of[0] = f.OpenCode("");
    PumpMessages();
    const uint32_t seed = Settings().Seed ? Settings().Seed : 0x9A6E5EEDu;
    const int pages = Settings().Pages ? Settings().Pages : 150;
    Random r(seed);
    const DWORD start = GetTickCount();
    int failures = 0, drawnPages = 0, bigPages = 0, run = 0;
    for (int i = 0; i < pages && failures < 3; ++i, ++run) {
        Progress("page generator", "pages", i + 1, pages);
        const PageCase c = RandomPage(r);
        const std::string problems = TryPage(f, editor, c);
        const ModelPage page = PageOf(editor.Of[c.OwnDc]);
        drawnPages += page.Holdable();
        bigPages += !page.Holdable();
        if (problems.empty())
            continue;
        ++failures;
        const PageCase small = ShrinkPage(f, editor, c, Settings().ShrinkSeconds / 3);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        ADD_FAILURE() << "page " << i << " of seed " << seed << ":" << problems
                      << "\n    shrunk to:" << TryPage(f, editor, small) << "\n    "
                      << Describe(small)
                      << "    replay: bash tests/suites/standin.sh --gtest_filter="
                      << test->test_suite_name() << "." << test->name() << " --seed " << seed
                      << " --pages " << i + 1 << ReplayArguments();
    }
    printf("pages: %d pages of seed %lu in %lu ms (%d past what a pass holds)\n", run,
           (unsigned long)seed, (unsigned long)(GetTickCount() - start), bigPages);
    (void)drawnPages;
}
