// The editor control's own answers and geometry, without an add-in.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "editor_texts.h"
#include "fresh_screen.h"
#include <functional>
#include <richedit.h>

using namespace standin;
using editor_texts::Mixed;

namespace {

struct View {
    int Pane, Top, Left;
};

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// A window's client area, or its whole window, in the control's client coordinates.
RECT ClientIn(HWND editor, HWND pane)
{
    RECT r;
    GetClientRect(pane, &r);
    MapWindowPoints(pane, editor, (POINT*)&r, 2);
    return r;
}

RECT WindowIn(HWND editor, HWND pane)
{
    RECT r;
    GetWindowRect(pane, &r);
    MapWindowPoints(nullptr, editor, (POINT*)&r, 2);
    return r;
}

// Where ink (Editor::Ink) is in `area` of a picture; empty when there is none.
RECT InkBox(const Snapshot& shot, const RECT& area)
{
    RECT ink = {100000, 100000, -1, -1};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (shot.At(x, y) == Editor::Ink) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    if (ink.right < ink.left)
        ink = RECT{0, 0, 0, 0};
    return ink;
}

}  // namespace

// EM_POSFROMCHAR and EM_CHARFROMPOS invert each other in the focused pane, at rest and scrolled
TEST(StandinEditor, PosFromCharAndCharFromPosInvertEachOther)
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode(Mixed);
    Editor& e = Ed(ed);
    e.SetSplit(true);
    const View views[] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 3, 5}, {1, 1, 2}, {1, 0, 0}};
    for (const View& v : views) {
        e.FocusPane(v.Pane);
        ScrollTo(ed, v.Pane, v.Top, v.Left);
        ScrollTo(ed, 1 - v.Pane, v.Top + 1, v.Left + 1);  // the other pane elsewhere
        const std::string at = "pane " + std::to_string(v.Pane) + " top " + std::to_string(v.Top) +
                               " left " + std::to_string(v.Left);
        // In the pane's own coordinates: the first character of the top line
        // sits right of the gutter at y 0, shifted left by the columns scrolled away.
        const POINTL corner = PosFromChar(ed, e.LineStart(v.Top));
        EXPECT_EQ(corner.x, (LONG)(e.TextLeft() - v.Left * e.CharWidth())) << at;
        EXPECT_EQ(corner.y, 0L) << at;

        std::string firstMismatch;
        const LONG length = (LONG)e.Text().size();
        for (LONG i = 0; i <= length && firstMismatch.empty(); ++i) {
            const POINTL p = PosFromChar(ed, i);
            const LONG back = CharFromPos(ed, p.x, p.y);
            const LONG inside = CharFromPos(ed, p.x + e.CharWidth() - 1, p.y + e.LineHeight() - 1);
            const POINTL next = PosFromChar(ed, i + 1);
            const bool sameLine = i < length && e.Text()[i] != '\r';
            // A character scrolled out to the left lies under the gutter: the
            // point gives the character whose cells hold the first column in
            // view (a tab can start left of it).
            const LONG line = e.LineFromChar(i);
            LONG want = i;
            if (p.x < e.TextLeft()) {
                want = e.LineStart(line);
                while (want < e.LineStart(line) + e.LineLength(line) &&
                       e.PosFromChar(v.Pane, want + 1).x <= e.TextLeft())
                    ++want;
            }
            // One cell a character, a tab up to the next stop of four.
            const LONG col = (p.x - e.TextLeft()) / e.CharWidth() + v.Left;
            const LONG cells = sameLine && e.Text()[i] == '\t' ? 4 - col % 4 : 1;
            if (back != want || inside != want ||
                (sameLine && next.x - p.x != cells * e.CharWidth()))
                firstMismatch = "index " + std::to_string(i) + ": at (" + std::to_string(p.x) +
                                "," + std::to_string(p.y) + ") back " + std::to_string(back) +
                                ", inside " + std::to_string(inside) + ", next x " +
                                std::to_string(next.x);
        }
        EXPECT_EQ(firstMismatch, std::string()) << at;
    }
}
// A character is drawn in the cell EM_POSFROMCHAR gives, in either pane
TEST(StandinEditor, CharacterDrawnInThePosFromCharCell)
{
    Fixture f(NoAddin());
    // A page of blanks with one mark; the mark's ink must fall in its cell.
    struct Case {
        int Line, Col;
        View V;
    } cases[] = {
        {0, 0, {0, 0, 0}}, {3, 7, {0, 0, 0}}, {6, 12, {0, 2, 4}},
        {2, 3, {1, 0, 0}}, {5, 9, {1, 3, 6}},
    };
    std::string text;
    for (int l = 0; l < 12; ++l)
        text += std::string(30, ' ') + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    e.SetSplit(true);
    for (const Case& c : cases) {
        std::string marked = text;
        const LONG index = c.Line * 31 + c.Col;  // 30 blanks and a CR a line
        marked[index] = '#';
        SetText(ed, marked);
        e.FocusPane(c.V.Pane);
        ScrollTo(ed, c.V.Pane, c.V.Top, c.V.Left);
        ParkFocus(f.ide);  // no caret: its bar is ink too
        const HWND pane = e.Pane(c.V.Pane);
        PaintNow(pane);
        const Snapshot shot = Capture(pane);
        const POINTL p = PosFromChar(ed, index);
        const RECT ink = InkBox(shot, e.TextRect(c.V.Pane));
        const std::string at = "line " + std::to_string(c.Line) + " col " + std::to_string(c.Col) +
                               " pane " + std::to_string(c.V.Pane);
        EXPECT_GT(ink.right, ink.left) << at << ": ink found";
        EXPECT_GE(ink.left, p.x) << at << ": ink inside the cell";
        EXPECT_LE(ink.right, p.x + e.CharWidth()) << at << ": ink inside the cell";
        EXPECT_GE(ink.top, p.y) << at << ": ink inside the cell";
        EXPECT_LE(ink.bottom, p.y + e.LineHeight()) << at << ": ink inside the cell";
    }
}
// A tab reaches the next stop (every 4 columns, or the width set): blank across its span, the next
// character drawn in the cell EM_POSFROMCHAR gives
TEST(StandinEditor, TabsReachTheNextStop)
{
    Fixture f(NoAddin());
    // "x<tab>A", "<tab><tab>E", "xxxx<tab>D"; the tabs at 1, 7 and 8, 16.
    const HWND ed = f.OpenCode("x\tA\r\t\tE\rxxxx\tD");
    Editor& e = Ed(ed);
    ParkFocus(f.ide);
    const struct {
        int Width;
        LONG ColA, ColE, ColD;  // where A, E and D stand
    } cases[] = {{0, 4, 8, 8}, {1, 2, 2, 5}, {3, 3, 6, 6}, {8, 8, 16, 8}};
    const LONG a = 2, tabA = 1, e2 = 6, tabE = 5, d = 13, tabD = 12;  // tabE: the second tab
    for (const auto& c : cases) {
        const std::string at = "tab width " + std::to_string(c.Width);
        if (c.Width)
            e.SetTabWidth(c.Width);
        EXPECT_EQ(PosFromChar(ed, a).x, e.TextLeft() + c.ColA * e.CharWidth()) << at;
        EXPECT_EQ(PosFromChar(ed, e2).x, e.TextLeft() + c.ColE * e.CharWidth()) << at;
        EXPECT_EQ(PosFromChar(ed, d).x, e.TextLeft() + c.ColD * e.CharWidth()) << at;
        PaintNow(e.Pane(1));
        const Snapshot shot = Capture(e.Pane(1));
        const struct {
            LONG Tab, Mark;
        } marks[] = {{tabA, a}, {tabE, e2}, {tabD, d}};
        for (const auto& m : marks) {
            const POINTL tab = PosFromChar(ed, m.Tab), mark = PosFromChar(ed, m.Mark);
            const LONG lh = e.LineHeight();
            // From the line's start (E's line) or the tab to the mark, no ink.
            const RECT span = {m.Tab == tabE ? e.TextLeft() : tab.x, tab.y, mark.x, tab.y + lh};
            EXPECT_EQ(Str(InkBox(shot, span)), Str(RECT{0, 0, 0, 0})) << at << ", tab " << m.Tab;
            // And every point of the span answers the tab.
            for (LONG x = tab.x; x < mark.x; x += e.CharWidth() / 2)
                EXPECT_EQ(CharFromPos(ed, x, tab.y + 1), m.Tab) << at << ", x " << x;
            // The mark's ink in its own cell (left of it is the span above).
            const RECT ink =
                InkBox(shot, RECT{mark.x, mark.y, mark.x + 3 * e.CharWidth(), mark.y + lh});
            EXPECT_GT(ink.right, ink.left) << at << ", mark " << m.Mark;
            EXPECT_LE(ink.right, mark.x + e.CharWidth()) << at << ", mark " << m.Mark;
        }
    }
}
// EM_GETTEXTRANGE copies cpMin to cpMax-1 and a NUL, and no more
TEST(StandinEditor, TextRangeCopiesRangeAndNulNoMore)
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("abcdef\r\nghij");  // held as "abcdef\rghij", 11 characters
    struct Case {
        LONG Min, Max;
        const char* Want;
        LONG Count;
    } cases[] = {
        {0, 3, "abc", 3},
        {2, 2, "", 0},
        {4, -1, "ef\rghij", 7},  // -1: to the end
        {0, -1, "abcdef\rghij", 11},
        {9, 50, "ij", 2},    // past the end: up to the end
        {5, 3, nullptr, 0},  // reversed: nothing copied
        {-1, 2, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string out;
        const LONG n = TextRange(ed, c.Min, c.Max, out);
        const std::string at = std::to_string(c.Min) + ".." + std::to_string(c.Max);
        EXPECT_EQ(n, c.Count) << at;
        if (c.Want) {
            EXPECT_EQ(out.substr(0, n), std::string(c.Want)) << at;
            EXPECT_EQ(out[n], '\0') << at << ": NUL after the text";
            EXPECT_EQ(out[n + 1], '#') << at << ": byte after the NUL untouched";
        } else {
            EXPECT_EQ(out[0], '#') << at << ": buffer untouched";
        }
    }
}

// CR LF and CR end a line as one CR, a lone LF is dropped (or kept as a line end, by an editor
// unlike the real one); EM_LINEINDEX and EM_LINEFROMCHAR
TEST(StandinEditor, LineEndsAndLineIndex)
{
    Fixture f(NoAddin());
    const std::string given = "ab\r\ncd\nef\rgh";
    const struct {
        bool KeepLf;
        const char* Held;
        std::vector<LONG> Starts;
    } cases[] = {{false, "ab\rcdef\rgh", {0, 3, 8}}, {true, "ab\rcd\nef\rgh", {0, 3, 6, 9}}};
    const HWND ed = f.OpenCode("");
    for (const auto& c : cases) {
        const std::string at = c.KeepLf ? "keeping LF" : "as the real control";
        Ed(ed).SetKeepLf(c.KeepLf);
        SetText(ed, given);
        char text[32] = "";
        const LONG n = (LONG)SendMessageA(ed, WM_GETTEXT, sizeof text, (LPARAM)text);
        EXPECT_EQ(std::string(text, n), std::string(c.Held)) << at;
        const LONG lines = (LONG)c.Starts.size();
        EXPECT_EQ((LONG)SendMessageA(ed, EM_GETLINECOUNT, 0, 0), lines) << at;
        for (LONG l = 0; l < lines; ++l) {
            const LONG start = c.Starts[l], end = l + 1 < lines ? c.Starts[l + 1] - 1 : n;
            EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEINDEX, l, 0), start) << at << " line " << l;
            for (LONG i : {start, end})  // the line end is its line's last character
                EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEFROMCHAR, i, 0), l) << at << " char " << i;
        }
        EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEINDEX, lines, 0), -1L) << at;
        EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEFROMCHAR, 99, 0), lines - 1) << at;
        // -1 means the line of the selection.
        Select(ed, 7, 7);
        EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEINDEX, (WPARAM)-1, 0), c.Starts[c.KeepLf ? 2 : 1])
            << at;
        EXPECT_EQ((LONG)SendMessageA(ed, EM_LINEFROMCHAR, (WPARAM)-1, 0), c.KeepLf ? 2L : 1L) << at;
    }
}

// Unsplit, pane B is the whole view and active; split, A over a 6-pixel splitter over B; EM_GETRECT
// is the focused pane's area in the control's coordinates
TEST(StandinEditor, PaneLayoutAndEditorRect)
{
    Fixture f(NoAddin());
    std::string text;
    for (int l = 0; l < 200; ++l)
        text += "line " + std::to_string(l) + std::string(300, '.') + "\r\n";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const HWND a = PaneA(ed), b = PaneB(ed);
    ASSERT_TRUE(a && b && a != b);
    char cls[64];
    GetClassNameA(a, cls, sizeof cls);
    EXPECT_EQ(std::string(cls), std::string("RAEditChild"));
    GetClassNameA(b, cls, sizeof cls);
    EXPECT_EQ(std::string(cls), std::string("RAEditChild"));
    RECT view;
    GetClientRect(ed, &view);

    // Unsplit, as a window opens: pane A has no area, pane B fills the view
    // and the control answers for it.
    EXPECT_EQ(e.Split(), false);
    EXPECT_EQ(Str(WindowIn(ed, a)), Str(RECT{0, 0, 0, 0}));
    EXPECT_EQ(Str(WindowIn(ed, b)), Str(view));
    EXPECT_EQ(e.ActivePane(), 1);
    EXPECT_EQ(Str(EditorRect(ed)), Str(ClientIn(ed, b)));

    const int paneAHeight = 136;
    e.SetSplit(true, paneAHeight);
    PumpMessages();
    EXPECT_EQ(Str(WindowIn(ed, a)), Str(RECT{0, 0, view.right, paneAHeight}));
    EXPECT_EQ(Str(WindowIn(ed, b)),
              Str(RECT{0, paneAHeight + Editor::SplitterHeight, view.right, view.bottom}));

    const View views[] = {{0, 10, 0}, {1, 50, 7}};
    for (const View& v : views) {
        const std::string at = "pane " + std::to_string(v.Pane);
        const HWND pane = e.Pane(v.Pane);
        e.FocusPane(v.Pane);
        ScrollTo(ed, v.Pane, v.Top, v.Left);
        EXPECT_EQ(e.ActivePane(), v.Pane) << at;
        // The pane's client area where it sits in the control, from x 0: the
        // gutter is inside it. Pane B's is below pane A and the splitter.
        const RECT rc = EditorRect(ed);
        EXPECT_EQ(Str(rc), Str(ClientIn(ed, pane))) << at;
        EXPECT_EQ(rc.left, 0L) << at;
        EXPECT_EQ(rc.top, v.Pane == 0 ? 0L : (LONG)(paneAHeight + Editor::SplitterHeight)) << at;
        // Positions are in the pane's own coordinates: its corners give the
        // page, from the top line's first column in view to the bottom line's last.
        RECT client;
        GetClientRect(pane, &client);
        const LONG first = CharFromPos(ed, 0, 0);
        const LONG last = CharFromPos(ed, client.right, client.bottom);
        EXPECT_EQ(first, e.LineStart(v.Top) + v.Left) << at;
        EXPECT_EQ(e.LineFromChar(last), (LONG)(v.Top + client.bottom / e.LineHeight())) << at;
        EXPECT_EQ(last - e.LineStart(e.LineFromChar(last)),
                  (LONG)(v.Left + (client.right - e.TextLeft()) / e.CharWidth()))
            << at;
        // Scrolling the other pane changes none of it.
        ScrollTo(ed, 1 - v.Pane, v.Top + 33, v.Left + 3);
        EXPECT_EQ(e.ActivePane(), v.Pane) << at << ", other pane scrolled";
        EXPECT_EQ(Str(EditorRect(ed)), Str(rc)) << at << ", other pane scrolled";
        EXPECT_EQ(CharFromPos(ed, 0, 0), first) << at << ", other pane scrolled";
    }

    // Unsplit with pane A focused: pane B, the whole view again, is the active one.
    e.FocusPane(0);
    e.SetSplit(false);
    PumpMessages();
    EXPECT_EQ(Str(WindowIn(ed, a)), Str(RECT{0, 0, 0, 0}));
    EXPECT_EQ(Str(WindowIn(ed, b)), Str(view));
    EXPECT_EQ(e.ActivePane(), 1);
    EXPECT_EQ(Str(EditorRect(ed)), Str(ClientIn(ed, b)));
}

// A folded block: its characters at the next shown line's y and their own x, never under a point,
// inside the page
TEST(StandinEditor, FoldedBlockPositions)
{
    Fixture f(NoAddin());
    // 80 lines of 20 blanks; a mark on a hidden line and on the first shown after the block.
    std::string text;
    for (int l = 0; l < 80; ++l)
        text += std::string(20, ' ') + "\r";
    const LONG lineLength = 21;
    const LONG hiddenMark = 7 * lineLength + 5, shownMark = 10 * lineLength + 12;
    text[hiddenMark] = '#';
    text[shownMark] = '#';
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    const int top = 3, from = 5, to = 9, hidden = to - from + 1;
    e.SetLinesHidden(from, to, true);
    ScrollTo(ed, 1, top, 0);
    EXPECT_EQ(e.LineShown(from - 1), true);
    EXPECT_EQ(e.LineShown(from), false);
    EXPECT_EQ(e.LineShown(to), false);
    EXPECT_EQ(e.LineShown(to + 1), true);

    // Every character's point: its own column's x; a shown line's row, or
    // for a hidden line the row of the first shown line after the block.
    std::string firstMismatch;
    for (LONG l = top; l < 30 && firstMismatch.empty(); ++l) {
        const LONG row = l < from ? l - top : l <= to ? from - top : l - top - hidden;
        for (LONG col = 0; col < lineLength; col += 4) {
            const POINTL p = PosFromChar(ed, e.LineStart(l) + col);
            if (p.x != e.TextLeft() + col * cw || p.y != row * lh)
                firstMismatch = "line " + std::to_string(l) + " col " + std::to_string(col) +
                                ": at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        }
    }
    EXPECT_EQ(firstMismatch, std::string());

    // No point of the pane gives a hidden character.
    RECT client;
    GetClientRect(e.Pane(1), &client);
    int hiddenAnswers = 0;
    for (LONG y = -lh; y < client.bottom + lh; y += lh / 2)
        for (LONG x = 0; x < client.right; x += cw / 2)
            hiddenAnswers += !e.LineShown(e.LineFromChar(CharFromPos(ed, x, y)));
    EXPECT_EQ(hiddenAnswers, 0);

    // The page between the corners runs through the hidden lines.
    const RECT rc = EditorRect(ed);
    const LONG first = (LONG)SendMessageA(
        ed, EM_LINEINDEX, SendMessageA(ed, EM_LINEFROMCHAR, CharFromPos(ed, rc.left, rc.top), 0),
        0);
    const LONG last = CharFromPos(ed, rc.right, rc.bottom);
    EXPECT_EQ(first, e.LineStart(top));
    EXPECT_EQ(e.LineFromChar(last), (LONG)(top + rc.bottom / lh + hidden));

    // The pane draws what the answers say: the shown mark in its cell, the hidden one nowhere.
    ParkFocus(f.ide);
    PaintNow(e.Pane(1));
    const RECT ink = InkBox(Capture(e.Pane(1)), e.TextRect(1));
    const POINTL p = PosFromChar(ed, shownMark);
    EXPECT_GT(ink.right, ink.left);
    EXPECT_GE(ink.left, p.x);
    EXPECT_LE(ink.right, p.x + cw);
    EXPECT_GE(ink.top, p.y);
    EXPECT_LE(ink.bottom, p.y + lh);

    // Shown again, the lines take their own rows.
    e.SetLinesHidden(from, to, false);
    EXPECT_EQ(PosFromChar(ed, hiddenMark).y, (LONG)((7 - top) * lh));
    EXPECT_EQ(CharFromPos(ed, e.TextLeft() + 5 * cw, (7 - top) * lh), hiddenMark);
}
// Selection by script, mouse and keyboard; EM_GETSELTEXT copies it
TEST(StandinEditor, SelectionByScriptMouseAndKeyboard)
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("mov eax, hWnd\r\npush Buffer\r\n");
    const HWND pane = PaneB(ed);  // the whole view
    auto sel = [&] {
        CHARRANGE r = {-5, -5};
        SendMessageA(ed, EM_EXGETSEL, 0, (LPARAM)&r);
        return std::vector<LONG>{r.cpMin, r.cpMax};
    };
    Select(ed, 4, 7);
    EXPECT_EQ(sel(), (std::vector<LONG>{4, 7}));
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ((LONG)SendMessageA(ed, EM_GETSELTEXT, 0, (LPARAM)buffer), 3L);
    EXPECT_EQ(std::string(buffer), std::string("eax"));
    EXPECT_EQ(buffer[4], '#');

    ClickChar(pane, 9);
    EXPECT_EQ(sel(), (std::vector<LONG>{9, 9}));
    PressKey(pane, VK_RIGHT, true);
    PressKey(pane, VK_RIGHT, true);
    EXPECT_EQ(sel(), (std::vector<LONG>{9, 11}));
    PressKey(pane, VK_DOWN, false);  // column 11 of line 1 is its end
    EXPECT_EQ(sel(), (std::vector<LONG>{25, 25}));
    DragChars(pane, 20, 15);  // backwards, from "Buffer" to "push"
    EXPECT_EQ(sel(), (std::vector<LONG>{15, 20}));
    DoubleClickChar(pane, 23);
    EXPECT_EQ(sel(), (std::vector<LONG>{19, 25}));  // the word "Buffer"
}

// EDITOR_REFRESH 1 invalidates both panes, painted by the message loop; the panes answer 0x04CA to
// 0x04CC
TEST(StandinEditor, RefreshInvalidatesBothPanes)
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("mov eax, 1\r");
    Ed(ed).SetSplit(true);  // both panes with an area to paint
    PaintNow(f.ide.Main());
    Recorder& rec = f.ide.Rec();
    struct Case {
        WPARAM W;
        size_t Paints;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        rec.Clear();
        SendMessageA(ed, EDITOR_REFRESH, c.W, 0);
        const std::string at = "wParam " + std::to_string(c.W);
        EXPECT_EQ(rec.Count(Channel::Pane, WM_PAINT), (size_t)0) << at << ": not painted at once";
        PumpMessages();
        EXPECT_EQ(rec.Count(Channel::Pane, WM_PAINT, PaneA(ed)), c.Paints) << at;
        EXPECT_EQ(rec.Count(Channel::Pane, WM_PAINT, PaneB(ed)), c.Paints) << at;
    }
    // The typography query answers 0, also after options were set.
    const HWND a = PaneA(ed);
    EXPECT_EQ((LONG)SendMessageA(a, PANE_GETTYPOGRAPHY, 1, 1), 0L);
    SendMessageA(a, PANE_SETTYPOGRAPHY, 2, 2);
    EXPECT_EQ((LONG)SendMessageA(a, PANE_GETTYPOGRAPHY, 1, 1), 0L);
    EXPECT_EQ((LONG)SendMessageA(a, PANE_SETEDITSTYLE, 1, 1), 1L);
}
// Scroll bars and the wheel scroll their own pane; the control answers for the pane last focused
TEST(StandinEditor, ScrollBarsAndWheelScrollTheirOwnPane)
{
    Fixture f(NoAddin());
    std::string text;
    for (int l = 0; l < 100; ++l)
        text += "line " + std::to_string(l) + std::string(200, '.') + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    e.SetSplit(true);
    struct Case {
        const char* How;
        int Focus;  // the pane focused before
        int Pane;
        UINT Message;
        WPARAM W;
        int Top, Left;
    } cases[] = {
        {"B line down, B focused", 1, 1, WM_VSCROLL, SB_LINEDOWN, 1, 0},
        {"B line down, A focused", 0, 1, WM_VSCROLL, SB_LINEDOWN, 2, 0},
        {"A column right, B focused", 1, 0, WM_HSCROLL, SB_LINEDOWN, 0, 1},
        {"B wheel down, A focused", 0, 1, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 5, 0},
        {"A wheel up at the top, B focused", 1, 0, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 1},
    };
    for (const Case& c : cases) {
        e.FocusPane(c.Focus);
        SendMessageA(e.Pane(c.Pane), c.Message, c.W, 0);
        EXPECT_EQ(e.TopLine(c.Pane), c.Top) << c.How;
        EXPECT_EQ(e.LeftCol(c.Pane), c.Left) << c.How;
        EXPECT_EQ(e.ActivePane(), c.Focus) << c.How;
        const int top = e.TopLine(c.Focus), left = e.LeftCol(c.Focus);
        EXPECT_EQ((int)SendMessageA(ed, EM_GETFIRSTVISIBLELINE, 0, 0), top) << c.How;
        EXPECT_EQ(CharFromPos(ed, e.TextLeft(), 0), e.LineStart(top) + left) << c.How;
    }
}

// The current line: moved by EM_POSFROMCHAR, EM_CHARFROMPOS and EM_LINEFROMCHAR, set to the caret's
// line by a selection or a key, left by painting, EM_GETTEXTRANGE, EM_LINEINDEX(n) and EM_GETRECT;
// EM_LINEINDEX(-1) and EM_SCROLLCARET answer from it
TEST(StandinEditor, CurrentLineMessages)
{
    Fixture f(NoAddin());
    std::string text;
    for (int l = 0; l < 100; ++l)
        text += std::string(9, ' ') + "\r";  // line l starts at 10 * l
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const HWND pane = PaneB(ed);
    auto lineIndex = [&] { return (LONG)SendMessageA(ed, EM_LINEINDEX, (WPARAM)-1, 0); };
    auto scrollCaret = [&] {
        SendMessageA(ed, EM_SCROLLCARET, 0, 0);
        return e.TopLine(1);
    };
    const int rows = e.Model().Rows(1);
    ASSERT_LT(rows, 60) << "the view is smaller than the text";

    Select(ed, 295, 295);  // line 29
    EXPECT_EQ(lineIndex(), 290L);
    ScrollTo(ed, 1, 35);  // the caret scrolled off the page, as the wheel does
    EXPECT_EQ(e.CurrentLine(), 29L) << "scrolling leaves it";

    // What leaves it.
    PaintNow(pane);
    EditorRect(ed);
    std::string out;
    TextRange(ed, 350, 420, out);
    SendMessageA(ed, EM_LINEINDEX, 44, 0);
    EXPECT_EQ(lineIndex(), 290L) << "paint, EM_GETRECT, EM_GETTEXTRANGE, EM_LINEINDEX(n)";

    // What moves it; EM_SCROLLCARET then scrolls to that line, not the caret's.
    PosFromChar(ed, 412);
    EXPECT_EQ(lineIndex(), 410L);
    EXPECT_EQ(scrollCaret(), 35) << "line 41 is in view already";
    CharFromPos(ed, e.TextLeft(), 2 * e.LineHeight());
    EXPECT_EQ(lineIndex(), 370L);
    SendMessageA(ed, EM_LINEFROMCHAR, 905, 0);
    EXPECT_EQ(lineIndex(), 900L);
    EXPECT_EQ(scrollCaret(), 90 - rows + 1) << "line 90 on the bottom row";

    // A selection (a script's, even one that changes nothing, or a key's)
    // puts it back on the caret's line.
    Select(ed, 295, 295);
    EXPECT_EQ(lineIndex(), 290L);
    EXPECT_EQ(scrollCaret(), 29) << "line 29 on the top row";
    PosFromChar(ed, 700);
    e.FocusPane(1);
    PressKey(pane, VK_DOWN);
    EXPECT_EQ(lineIndex(), 300L);
}

// An editor whose panes keep their own device context: GetDC gives the pane's one DC, and what a
// caller leaves selected in it (here a clip region) is still there at the pane's next paint
TEST(StandinEditor, OwnDcPanesKeepWhatIsLeftInTheirDc)
{
    Fixture f(NoAddin());
    const struct {
        bool OwnDc;
        bool Clipped;  // the paint is kept inside the region left behind
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        const std::string at = c.OwnDc ? "own DC" : "common DC";
        f.ide.OwnDcPanes = c.OwnDc;
        const HWND ed = f.OpenCode(std::string(400, 'x'), c.OwnDc ? "own.asm" : "common.asm");
        Editor& e = Ed(ed);
        EXPECT_EQ(e.OwnDcPanes(), c.OwnDc) << at;
        ParkFocus(f.ide);
        const HWND pane = e.Pane(1);
        PaintNow(pane);
        const HDC first = GetDC(pane);
        // Black over the pane, then a clip region of the left half left behind.
        RECT client;
        GetClientRect(pane, &client);
        FillRect(first, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        const HRGN half = CreateRectRgn(0, 0, client.right / 2, client.bottom);
        SelectClipRgn(first, half);
        DeleteObject(half);
        ReleaseDC(pane, first);
        const HDC second = GetDC(pane);
        if (c.OwnDc)
            EXPECT_EQ(second, first) << at << ": the pane's one DC";
        ReleaseDC(pane, second);

        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
        GdiFlush();
        const Snapshot shot = Capture(pane);
        const int right = client.right * 3 / 4;  // paper there unless the paint was clipped
        EXPECT_EQ(shot.At(right, client.bottom - 2) == RGB(0, 0, 0), c.Clipped) << at;
        EXPECT_EQ(shot.At(client.right / 4, client.bottom - 2), Editor::Paper) << at;
        if (c.OwnDc) {  // leave the DC as found for the windows' end
            const HDC dc = GetDC(pane);
            SelectClipRgn(dc, nullptr);
            ReleaseDC(pane, dc);
        }
    }
}

// A split, an unsplit and a resize draw the panes anew: nothing the old layout showed is left on
// screen (what the comparison with a fresh repaint would report)
TEST(StandinEditor, PanesMovedOrResizedAreDrawnAnew)
{
    Fixture f(NoAddin());
    ASSERT_TRUE(f.Ready);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "mov eax, " + std::to_string(i) + " ; a comment\r";
    const HWND ed = f.OpenCode(text);
    f.OpenCode("second\r", "second.asm");
    f.ide.Activate(Fixture::ChildOf(ed));
    PumpMessages();
    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"split", [&] { Ed(ed).SetSplit(true, 60); }},
        {"split elsewhere", [&] { Ed(ed).SetSplit(true, 90); }},
        {"unsplit", [&] { Ed(ed).SetSplit(false); }},
        {"tiled", [&] { f.ide.SetTiled(true); }},
        {"maximized again", [&] { f.ide.SetTiled(false); }},
    };
    for (const auto& c : changes) {
        c.Change();
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << c.Name;
    }
}

// A selection moved from one word to another by EM_EXSETSEL leaves the pane's whole client area in
// its update region, as the real control was seen to
TEST(StandinEditor, SelectionFromWordToWordLeavesTheWholePaneToRepaint)
{
    Fixture f(NoAddin());
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, ebx\rpush ecx\r");
    Select(ed, 4, 7);
    PaintNow(ed);
    Select(ed, 9, 12);
    const HWND pane = PaneB(ed);
    RECT client, update = {};
    GetClientRect(pane, &client);
    ASSERT_TRUE(GetUpdateRect(pane, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &client))
        << update.left << "," << update.top << "," << update.right << "," << update.bottom;
    const HRGN region = CreateRectRgn(0, 0, 0, 0), whole = CreateRectRgnIndirect(&client);
    GetUpdateRgn(pane, region, FALSE);
    EXPECT_TRUE(EqualRgn(region, whole));
    DeleteObject(region);
    DeleteObject(whole);
}
