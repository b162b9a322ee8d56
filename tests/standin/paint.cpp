// The paint pass as a user sees it: each occurrence's pixels where the
// editor shows it and none elsewhere, what the pass asks of the editor and
// believes of its answers, and the editor left as the pass found it.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "counts_text.h"
#include "test_data.h"
#include "import_spy.h"
#include "sequence.h"
#include <commctrl.h>

using namespace standin;

namespace {

RECT Whole(const Snapshot& shot)
{
    return RECT{0, 0, shot.Width, shot.Height};
}

// Pixels in `area` that differ between two pictures of the same window.
int Changed(const Snapshot& before, const Snapshot& after, RECT area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += before.At(x, y) != after.At(x, y);
    return n;
}

// Exactly `length` characters of blanks with words at the given places, on
// `lines` lines: long ones, then a last one of 40 that the pane shows whole,
// so that the visible range of a page showing them all ends with the text.
std::string Page(LONG length, int lines, const std::vector<std::pair<LONG, std::string>>& words)
{
    std::string text(length, ' ');
    const LONG lastLine = length - 40;
    for (int l = 1; l < lines; ++l)
        text[(size_t)lastLine * l / (lines - 1) - 1] = '\r';
    for (const auto& w : words)
        text.replace(w.first, w.second.size(), w.second);
    return text;
}

// Where `word` stands in `text`, byte for byte.
std::vector<LONG> Places(const std::string& text, const std::string& word)
{
    std::vector<LONG> at;
    for (size_t i = text.find(word); i != std::string::npos; i = text.find(word, i + 1))
        at.push_back((LONG)i);
    return at;
}

// The cell of `length` characters from `index` as a pane of the editor shows it.
RECT CellOf(const Editor& e, int pane, LONG index, int length)
{
    const POINT p = e.PosFromChar(pane, index);
    return RECT{p.x, p.y, p.x + length * e.CharWidth(), p.y + e.LineHeight()};
}

// Pixels in any style's background colour outside all of `cells`.
int HighlightedOutside(const Snapshot& shot, const std::vector<RECT>& cells)
{
    int n = 0;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            const COLORREF c = shot.At(x, y);
            bool styled = false;
            for (const HighlightStyle* s : DefaultStyles)
                styled = styled || c == s->Back;
            if (!styled)
                continue;
            bool inside = false;
            for (const RECT& r : cells)
                inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            n += !inside;
        }
    return n;
}

// Occurrences in the page the control gives for a pane: from its top line's
// first character to the character at its bottom-right corner.
int OnPage(const Editor& e, int pane, const std::vector<LONG>& places)
{
    RECT client;
    GetClientRect(e.Pane(pane), &client);
    const LONG first = e.LineStart(e.TopLine(pane));
    const LONG last = e.CharFromPos(pane, client.right, client.bottom);
    int n = 0;
    for (LONG i : places)
        n += i >= first && i < last;
    return n;
}

const char* CaretCallName(const CaretCall& call)
{
    return call.Show ? "ShowCaret" : "HideCaret";
}

}  // namespace

// The four styles, with their own characters, in the pane the positions belong to; nothing in the
// other
TEST(Paint, FourStylesInThePaneThePositionsBelongTo)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // Selected eax (Select); eax and the case-only EAX, whole words (Word);
    // xeaxy (String); Eaxy (Case).
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    Select(ed, 4, 7);
    Editor& e = Ed(ed);
    struct Occ {
        LONG Index;
        const char* Bytes;
        const HighlightStyle* S;
    } cases[] = {
        {4, "eax", &SelectStyle},  {9, "eax", &WordStyle},  {13, "EAX", &WordStyle},
        {18, "eax", &StringStyle}, {23, "Eax", &CaseStyle},
    };
    const size_t occurrences = sizeof cases / sizeof cases[0];
    struct View {
        const char* Name;
        bool Split;
        int Focused;
    } views[] = {
        {"unsplit", false, 1},
        {"split, pane A focused", true, 0},
        {"split, pane B focused", true, 1},
    };
    const int cw = e.CharWidth(), lh = e.LineHeight();
    for (const View& v : views) {
        e.SetSplit(v.Split);
        e.FocusPane(v.Focused);
        ParkFocus(f.ide);
        PumpMessages();
        f.ide.Rec().Clear();
        PaintNow(ed);
        const std::vector<Entry> log = f.ide.Rec().Entries();

        const Snapshot shot = Capture(e.Pane(v.Focused));
        int expectedBack[4] = {0, 0, 0, 0};
        for (const Occ& c : cases) {
            const POINTL p = PosFromChar(ed, c.Index);
            const Snapshot want = Rendered(f.ide.Font(), c.Bytes, *c.S, 3 * cw, lh);
            const std::string at = std::string(v.Name) + ": " + c.S->Name + " " + c.Bytes + " at " +
                                   std::to_string(c.Index);
            EXPECT_EQ(Differences(shot, p.x, p.y, want), 0) << at;
            // The cell after it is the editor's own again.
            const RECT next = {p.x + 3 * cw, p.y, p.x + 4 * cw, p.y + lh};
            EXPECT_EQ(Highlighted(shot, next), 0) << at << ": the cell after it";
            for (int s = 0; s < 4; ++s)
                expectedBack[s] += want.Count(DefaultStyles[s]->Back);
        }
        // Nothing else is highlighted anywhere in the pane, nor in the other one.
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(shot.Count(DefaultStyles[s]->Back), expectedBack[s])
                << v.Name << ": " << DefaultStyles[s]->Name << " pixels";
        if (v.Split) {
            const Snapshot other = Capture(e.Pane(1 - v.Focused));
            EXPECT_EQ(Highlighted(other, Whole(other)), 0) << v.Name << ": the other pane";
        }
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(3, 3, 2)) << v.Name;
        EXPECT_EQ(StatusParts(f.ide.StatusBar()).size(), (size_t)5) << v.Name;

        // Each pane's pass asked the editor control, the current EditWindow,
        // and nothing of the panes. The other pane's pass asked only for the
        // rectangle; the drawing one at most two messages per occurrence
        // beyond the six that find and fetch the page and the two that keep
        // the current line.
        size_t passes = 0, positions = 0;
        std::vector<size_t> asked;
        for (const Entry& entry : log) {
            if (entry.Where == Channel::Pane && entry.Message == WM_PAINT) {
                ++passes;
                asked.push_back(0);
            }
            const bool geometry = entry.Message == EM_POSFROMCHAR || entry.Message == EM_GETRECT ||
                                  entry.Message == EM_CHARFROMPOS ||
                                  entry.Message == EM_GETTEXTRANGE ||
                                  entry.Message == EM_LINEFROMCHAR || entry.Message == EM_LINEINDEX;
            if (!geometry)
                continue;
            EXPECT_EQ(entry.Where, Channel::Editor) << Describe(entry);
            EXPECT_EQ(entry.Window, ed) << Describe(entry);
            EXPECT_EQ(entry.EditWindowAtCall, ed) << Describe(entry);
            positions += entry.Message == EM_POSFROMCHAR;
            if (!asked.empty())
                ++asked.back();
        }
        EXPECT_EQ(passes, (size_t)(v.Split ? 2 : 1)) << v.Name;  // pane A has no area unsplit
        EXPECT_EQ(positions, occurrences) << v.Name;
        std::sort(asked.begin(), asked.end());
        if (v.Split && asked.size() == 2) {
            EXPECT_EQ(asked[0], (size_t)1) << v.Name << ": the other pane's pass";
        }
        if (!asked.empty()) {
            EXPECT_LE(asked.back(), 8 + 2 * occurrences)
                << v.Name << ": messages of the drawing pass";
        }
    }
}

// Split view, either pane focused and the other scrolled elsewhere: the focused pane's occurrences
// drawn, no highlight over other text
TEST(Paint, SplitViewFocusedPaneDrawnNoHighlightOverOtherText)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // eax on every third line, at a column that moves from line to line;
    // other instructions on the lines between.
    std::string text;
    for (int l = 0; l < 120; ++l)
        text += l % 3 == 0   ? std::string((l * 5) % 23, ' ') + "mov eax, ebx\r"
                : l % 3 == 1 ? "push ecx\r"
                             : "add edx, 4\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const std::vector<LONG> places = Places(text, "eax");
    const LONG selected = places[1];
    Select(ed, selected, selected + 3);
    e.SetSplit(true);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    struct Row {
        const char* Name;
        int Focused, FocusedTop, OtherTop;
    } rows[] = {
        {"pane A focused, pane B scrolled down", 0, 0, 40},
        {"pane B focused, pane A scrolled down", 1, 2, 50},
    };
    for (const Row& row : rows) {
        e.FocusPane(row.Focused);
        ScrollTo(ed, row.Focused, row.FocusedTop, 0);
        ScrollTo(ed, 1 - row.Focused, row.OtherTop, 0);
        ParkFocus(f.ide);
        PaintNow(ed);
        for (int pane = 0; pane < 2; ++pane) {
            const Snapshot shot = Capture(e.Pane(pane));
            const std::string at = std::string(row.Name) + ", pane " + (pane ? "B" : "A");
            std::vector<RECT> cells;
            for (LONG i : places)
                cells.push_back(CellOf(e, pane, i, 3));
            EXPECT_EQ(HighlightedOutside(shot, cells), 0) << at << ": highlight over other text";
            if (pane != row.Focused) {
                EXPECT_EQ(Highlighted(shot, Whole(shot)), 0)
                    << at << ": the other pane keeps its own painting";
                continue;
            }
            // Every occurrence wholly on screen is drawn.
            const RECT text = e.TextRect(pane);
            int drawn = 0, shown = 0;
            for (LONG i : places) {
                const RECT cell = CellOf(e, pane, i, 3);
                if (cell.top < text.top || cell.bottom > text.bottom)
                    continue;
                ++shown;
                const HighlightStyle& style = i == selected ? SelectStyle : WordStyle;
                drawn += Differences(shot, cell.left, cell.top,
                                     Rendered(f.ide.Font(), "eax", style, 3 * cw, lh)) == 0;
            }
            EXPECT_GE(shown, 4) << at;
            EXPECT_EQ(drawn, shown) << at << ": occurrences drawn";
        }
        const int n = OnPage(e, row.Focused, places);
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(n, n, 0)) << row.Name;
    }
}

// A folded block: occurrences on shown lines drawn, none on a line without one, hidden ones counted
TEST(Paint, FoldedBlockShownOccurrencesDrawnHiddenCounted)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // eax on lines 3 and 6 to 10 at columns of their own, and on line 13;
    // the other lines hold other text where a stacked highlight would land.
    std::string text;
    for (int l = 0; l < 60; ++l) {
        const bool has = l == 3 || (l >= 6 && l <= 10) || l == 13;
        text +=
            (has ? std::string(4 + (l % 5) * 3, ' ') + "eax" : "    push ecx, edx, esi, edi, ebx") +
            " ; step " + std::to_string(l) + "\r";
    }
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const std::vector<LONG> places = Places(text, "eax");
    ASSERT_TRUE(places.size() == 7);
    const LONG selected = places.back();  // line 13's
    Select(ed, selected, selected + 3);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    struct Row {
        const char* Name;
        LONG From, To;
        int Top;
        int Hidden, OnPage;
    } rows[] = {
        {"lines 6 to 10 folded", 6, 10, 0, 5, 7},
        {"lines 1 to 5 folded, under the top line", 1, 5, 0, 1, 7},
        {"lines 6 to 12 folded, the view from line 4", 6, 12, 4, 5, 6},
    };
    for (const Row& row : rows) {
        e.SetLinesHidden(1, e.LineCount() - 1, false);
        e.SetLinesHidden(row.From, row.To, true);
        ScrollTo(ed, 1, row.Top, 0);
        ParkFocus(f.ide);
        PaintNow(ed);
        const Snapshot shot = Capture(e.Pane(1));
        std::vector<RECT> cells;
        int hidden = 0;
        for (LONG i : places) {
            if (e.LineFromChar(i) < row.Top)
                continue;
            if (!e.LineShown(e.LineFromChar(i))) {
                ++hidden;
                continue;
            }
            const RECT cell = CellOf(e, 1, i, 3);
            cells.push_back(cell);
            const HighlightStyle& style = i == selected ? SelectStyle : WordStyle;
            EXPECT_EQ(Differences(shot, cell.left, cell.top,
                                  Rendered(f.ide.Font(), "eax", style, 3 * cw, lh)),
                      0)
                << row.Name << ": eax at " << i;
        }
        EXPECT_EQ(hidden, row.Hidden) << row.Name;
        EXPECT_EQ(HighlightedOutside(shot, cells), 0)
            << row.Name << ": highlight on a line without an occurrence";
        // The page runs through the block: its occurrences are counted.
        const int n = OnPage(e, 1, places);
        EXPECT_EQ(n, row.OnPage) << row.Name;
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(n, n, 0)) << row.Name;
    }
}

// Scrolled sideways in either pane of a split view: an occurrence partly out of view has its
// visible part drawn
TEST(Paint, ScrolledSidewaysInSplitViewVisiblePartDrawn)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const int left = 20;  // first column shown in the focused pane
    std::string text;
    for (int l = 0; l < 40; ++l)
        text += std::string(300, 'q') + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    e.SetSplit(true);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    RECT client;
    GetClientRect(e.Pane(0), &client);
    const int inView = (client.right - e.TextLeft()) / cw;  // whole columns in view
    // Line 2: one cell in view at the left edge. Line 4: one at the right
    // edge. Line 6: all in view (the selection). Line 8: all out to the left.
    struct Place {
        int Line, Col;
    } placed[] = {{2, left - 2}, {4, left + inView - 1}, {6, left + 30}, {8, 3}};
    for (const Place& p : placed)
        text.replace(p.Line * 301 + p.Col - 1, 5, " eax ");
    SetText(ed, text);
    const std::vector<LONG> places = Places(text, "eax");
    ASSERT_TRUE(places.size() == 4);
    Select(ed, places[2], places[2] + 3);
    struct Row {
        const char* Name;
        int Focused;
    } rows[] = {{"pane A focused", 0}, {"pane B focused", 1}};
    for (const Row& row : rows) {
        e.FocusPane(row.Focused);
        ScrollTo(ed, row.Focused, 0, left);
        ScrollTo(ed, 1 - row.Focused, 12, 0);
        ParkFocus(f.ide);
        PaintNow(ed);
        const Snapshot shot = Capture(e.Pane(row.Focused));
        const RECT text = e.TextRect(row.Focused);
        // The visible cell of each straddling occurrence is highlighted.
        const RECT leftCell = CellOf(e, row.Focused, places[0] + 2, 1);
        const RECT rightCell = CellOf(e, row.Focused, places[1], 1);
        ASSERT_TRUE(leftCell.left == text.left && rightCell.right <= text.right &&
                    rightCell.right + cw > text.right);
        EXPECT_GT(shot.Count(WordStyle.Back, leftCell), 0)
            << row.Name << ": the left one's visible cell";
        EXPECT_EQ(shot.Count(Editor::Paper, leftCell), 0)
            << row.Name << ": the left one's visible cell";
        EXPECT_GT(shot.Count(WordStyle.Back, rightCell), 0)
            << row.Name << ": the right one's visible cell";
        EXPECT_EQ(shot.Count(Editor::Paper, rightCell), 0)
            << row.Name << ": the right one's visible cell";
        const RECT whole = CellOf(e, row.Focused, places[2], 3);
        EXPECT_EQ(Differences(shot, whole.left, whole.top,
                              Rendered(f.ide.Font(), "eax", SelectStyle, 3 * cw, lh)),
                  0)
            << row.Name << ": the one in view";
        std::vector<RECT> cells;
        for (LONG i : places)
            cells.push_back(CellOf(e, row.Focused, i, 3));
        EXPECT_EQ(HighlightedOutside(shot, cells), 0) << row.Name << ": highlight over other text";
        const Snapshot other = Capture(e.Pane(1 - row.Focused));
        EXPECT_EQ(Highlighted(other, Whole(other)), 0) << row.Name << ": the other pane";
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(4, 4, 0)) << row.Name;
    }
}

// An ampersand in an occurrence is drawn as itself, over all of its cells
TEST(Paint, AmpersandDrawnAsItselfOverAllItsCells)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov a&b, 1\rpush a&b\r&&x &&x\r");
    const Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    struct Occ {
        LONG Index;
        const char* Bytes;
        const HighlightStyle* S;
    };
    struct Row {
        const char* Name;
        LONG SelMin, SelMax;
        std::vector<Occ> Drawn;
    } rows[] = {
        {"a&b", 4, 7, {{4, "a&b", &SelectStyle}, {16, "a&b", &WordStyle}}},
        {"&&x", 20, 23, {{20, "&&x", &SelectStyle}, {24, "&&x", &WordStyle}}},
    };
    for (const Row& row : rows) {
        Select(ed, row.SelMin, row.SelMax);
        ParkFocus(f.ide);
        PaintNow(ed);
        const Snapshot shot = Capture(e.Pane(1));  // unsplit, pane B is the whole view
        for (const Occ& o : row.Drawn) {
            const POINTL p = PosFromChar(ed, o.Index);
            const std::string at = std::string(row.Name) + " at " + std::to_string(o.Index);
            EXPECT_EQ(
                Differences(shot, p.x, p.y, Rendered(f.ide.Font(), o.Bytes, *o.S, 3 * cw, lh)), 0)
                << at;
            // Its last cell too is highlighted: prefix processing would draw one
            // character fewer and leave the editor's own last character beside it.
            const RECT last = {p.x + 2 * cw, p.y, p.x + 3 * cw, p.y + lh};
            EXPECT_GT(shot.Count(o.S->Back, last), 0) << at << ": third cell";
            EXPECT_EQ(shot.Count(Editor::Paper, last), 0) << at << ": third cell";
        }
    }
}

// Scrolled sideways, occurrences are clipped at the editor rectangle yet counted
TEST(Paint, ScrolledSidewaysClippedAtEditorRectYetCounted)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const int left = 20;  // first column shown
    // Line 0: eax left of the view, one across its left edge, one shown.
    // Line 1: one across the rectangle's right edge (set below), one far right.
    std::string line0 = std::string(60, ' ');
    line0.replace(0, 3, "eax");
    line0.replace(left - 1, 3, "eax");  // columns 19..21: one cell outside
    line0.replace(40, 3, "eax");
    std::string line1 = std::string(300, ' ');
    const int inside = 60;                       // columns of the rectangle
    line1.replace(left + inside - 1, 3, "eax");  // one cell inside
    line1.replace(250, 3, "eax");
    const HWND ed = f.OpenCode(line0 + "\r" + line1 + "\r");
    Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    const HWND pane = e.Pane(1);  // unsplit, pane B is the whole view
    // The control reports a text rectangle narrower than the pane, as one
    // starting right of the gutter and with a right margin would: the
    // add-in must draw neither left nor right of it.
    const LONG rectLeft = e.TextLeft(), rectRight = e.TextLeft() + inside * cw;
    e.AnswerFilter = [rectLeft, rectRight](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
        if (message == EM_GETRECT) {
            ((RECT*)lParam)->left = rectLeft;
            ((RECT*)lParam)->right = rectRight;
        }
        return answer;
    };
    ScrollTo(ed, 1, 0, left);
    ParkFocus(f.ide);
    PaintNow(pane);
    const Snapshot before = Capture(pane);  // no word yet

    Select(ed, 40, 43);
    ParkFocus(f.ide);
    PaintNow(pane);
    const Snapshot after = Capture(pane);
    const RECT rect = EditorRect(ed);
    ASSERT_TRUE(rect.left == e.TextLeft() && rect.right == rectRight);

    // Outside the rectangle (the gutter, and right of its edge) the pane is
    // exactly as the editor painted it.
    EXPECT_EQ(Changed(before, after, RECT{0, 0, rect.left, after.Height}), 0);
    EXPECT_EQ(Changed(before, after, RECT{rect.right, 0, after.Width, after.Height}), 0);
    // Inside, the parts of the straddling occurrences are highlighted.
    const RECT leftPart = {rect.left, 0, rect.left + 2 * cw, lh};
    EXPECT_GT(after.Count(WordStyle.Back, leftPart), 0);
    EXPECT_EQ(after.Count(Editor::Paper, leftPart), 0);
    const RECT rightPart = {rect.right - cw, lh, rect.right, 2 * lh};
    EXPECT_GT(after.Count(WordStyle.Back, rightPart), 0);
    EXPECT_EQ(after.Count(Editor::Paper, rightPart), 0);
    // All five are counted: the whole lines are in the visible range.
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(5, 5, 0));
}

// A visible range of 10,239 characters is highlighted; one of 10,240 is not, and the status bar
// gets the host's own parts back
TEST(Paint, VisibleRangeOf10239HighlightedOf10240Not)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // Fewer lines than the pane shows, so the range runs from the first
    // character to the end of the last line: the whole text.
    const std::vector<std::pair<LONG, std::string>> words = {
        {0, "eax"}, {10, "EAX"}, {5000, "eax"}, {10239 - 3, "eax"}};
    const std::string fits = Page(10239, 8, words);
    const HWND ed = f.OpenCode(fits);
    Editor& e = Ed(ed);
    const HWND bar = f.ide.StatusBar();
    std::vector<TEXTRANGEA> fetched;
    e.AnswerFilter = [&fetched](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
        if (message == EM_GETTEXTRANGE)
            fetched.push_back(*(const TEXTRANGEA*)lParam);
        return answer;
    };
    const RECT rect = EditorRect(ed);
    ASSERT_TRUE(CharFromPos(ed, rect.left, rect.top) == 0);
    ASSERT_TRUE(CharFromPos(ed, rect.right, rect.bottom) == 10239);

    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PumpMessages();
    fetched.clear();
    f.ide.Rec().Clear();
    PaintNow(ed);
    // The whole range asked for, once (pane B, the whole view), and the word
    // at its very end counted.
    const Roles editor = {{"editor", ed}};
    const Expected fetch[] = {{Channel::Editor, EM_GETTEXTRANGE, "editor", 0, 0, CompareW}};
    EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Editor, nullptr, {EM_GETTEXTRANGE})), fetch,
                    editor);
    if (fetched.size() == 1) {  // the range, from the record lParam points to
        EXPECT_EQ(fetched[0].chrg.cpMin, 0L);
        EXPECT_EQ(fetched[0].chrg.cpMax, 10239L);
    }
    const std::string counted = CountsText(4, 3, 1);
    EXPECT_EQ(StatusText(bar, 4), counted);
    const Snapshot drawn = Capture(e.Pane(1));
    EXPECT_GT(drawn.Count(SelectStyle.Back), 0);
    EXPECT_GT(drawn.Count(WordStyle.Back), 0);

    // One more character: nothing fetched, nothing drawn, and the status bar
    // gets the host's own parts back: the counts on show were another page's.
    std::string tooLarge = Page(10240, 8, {{0, "eax"}, {20, "eax"}});
    SetText(ed, tooLarge);
    ASSERT_TRUE(CharFromPos(ed, rect.right, rect.bottom) == 10240);
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PumpMessages();
    f.ide.Rec().Clear();
    PaintNow(ed);
    const std::vector<Expected> nothing;
    EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Editor, nullptr, {EM_GETTEXTRANGE})),
                    nothing, editor);
    EXPECT_EQ(StatusParts(bar), std::vector<int>(Ide::HostParts, Ide::HostParts + 4));
    const Snapshot plain = Capture(e.Pane(1));
    EXPECT_EQ(Highlighted(plain, Whole(plain)), 0);
    e.AnswerFilter = nullptr;
}

// The caret is hidden before the pane paints and shown after, on every path
TEST(Paint, CaretHiddenBeforePaintShownAfterOnEveryPath)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string small = "mov eax, eax\rEAX\r";
    const std::string large = Page(12000, 8, {{0, "eax"}});
    const HWND ed = f.OpenCode(small);
    Editor& e = Ed(ed);
    e.SetSplit(true);  // both panes paint: the one that draws and the other
    ImportSpy spy(f.ide.Module(), &f.ide.Rec());
    ASSERT_TRUE(spy.Installed());
    struct Row {
        const char* Name;
        const std::string* Text;
        LONG SelMin, SelMax;
        bool NegativeStart;  // the control answers EM_LINEINDEX with -1
    } rows[] = {
        {"highlighted", &small, 4, 7, false},
        {"no word", &small, 3, 4, false},
        {"range of 10,240 or more", &large, 0, 3, false},
        {"range starting at -1", &small, 4, 7, true},
    };
    for (const Row& row : rows) {
        SetText(ed, *row.Text);
        e.AnswerFilter = nullptr;
        if (row.NegativeStart)
            e.AnswerFilter = [](UINT message, WPARAM, LPARAM, LRESULT answer) {
                return message == EM_LINEINDEX ? -1 : answer;
            };
        Select(ed, row.SelMin, row.SelMax);
        SetFocus(e.Pane(0));  // the caret is pane A's
        PumpMessages();
        f.ide.Rec().Clear();
        spy.ClearCaretCalls();
        PaintNow(ed);
        const std::vector<Entry>& log = f.ide.Rec().Entries();
        for (int pane = 0; pane < 2; ++pane) {
            const HWND h = e.Pane(pane);
            const std::string at = std::string(row.Name) + ", pane " + std::to_string(pane);
            size_t paintAt = SIZE_MAX;
            for (size_t i = 0; i < log.size(); ++i)
                if (log[i].Where == Channel::Pane && log[i].Window == h &&
                    log[i].Message == WM_PAINT)
                    paintAt = i;
            ASSERT_TRUE(paintAt != SIZE_MAX);
            std::vector<CaretCall> calls;
            for (const CaretCall& c : spy.CaretCalls())
                if (c.Window == h)
                    calls.push_back(c);
            ASSERT_TRUE(calls.size() == 2);
            EXPECT_EQ(CaretCallName(calls[0]), std::string("HideCaret"))
                << at << ": hidden before it paints";
            EXPECT_LE(calls[0].LogIndex, paintAt) << at << ": hidden before it paints";
            EXPECT_EQ(CaretCallName(calls[1]), std::string("ShowCaret")) << at << ": shown after";
            EXPECT_GT(calls[1].LogIndex, paintAt) << at << ": shown after";
        }
        EXPECT_EQ(spy.CaretCalls().size(), (size_t)4) << row.Name;
    }
}

// An editor claiming more text than the range holds: only the range is scanned
TEST(Paint, EditorClaimingMoreTextOnlyRangeScanned)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // A first page full of eax leaves its text in the add-in's page buffer.
    std::string full;
    for (int i = 0; i < 150; ++i)
        full += i % 15 == 14 ? "eax\r" : "eax ";
    const HWND ed = f.OpenCode(full);
    Editor& e = Ed(ed);
    Select(ed, 0, 3);
    PaintNow(ed);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(150, 150, 0));

    // Now three characters, and a control that says it copied 600 more.
    SetText(ed, "eax");
    e.AnswerFilter = [](UINT message, WPARAM, LPARAM, LRESULT answer) {
        return message == EM_GETTEXTRANGE ? answer + 600 : answer;
    };
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(1, 1, 0));
    const Snapshot shot = Capture(e.Pane(1));
    EXPECT_EQ(Highlighted(shot, Whole(shot)), shot.Count(SelectStyle.Back));
    EXPECT_GT(shot.Count(SelectStyle.Back), 0);
}

// A visible range with a negative end is not drawn; the status bar gets the host's own parts back
TEST(Paint, NegativeRangeEndNotDrawnHostPartsBack)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\r");
    Editor& e = Ed(ed);
    const HWND bar = f.ide.StatusBar();
    // The control's answers replaced: EM_LINEINDEX gives the range's first
    // character, EM_CHARFROMPOS at the bottom-right corner its last.
    struct Row {
        const char* Name;
        LONG First, Last;
    } rows[] = {
        {"first -1", -1, 10},
        {"last -1", 0, -1},
        {"both negative", -9, -2},
        {"first -1, last 0", -1, 0},
    };
    for (const Row& row : rows) {
        e.AnswerFilter = nullptr;
        Select(ed, 13, 16);
        PaintNow(ed);
        const std::string shown = StatusText(bar, 4);
        ASSERT_TRUE(shown == CountsText(3, 1, 2));
        // The word changes, so a pass that went ahead would show other counts.
        Select(ed, 4, 7);
        int fetches = 0;
        const RECT rect = EditorRect(ed);
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
            if (message == EM_LINEINDEX)
                return (LRESULT)row.First;
            if (message == EM_CHARFROMPOS && ((const POINTL*)lParam)->x == rect.right)
                return (LRESULT)row.Last;
            fetches += message == EM_GETTEXTRANGE;
            return answer;
        };
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_EQ(fetches, 0) << row.Name;
        EXPECT_EQ(StatusParts(bar), std::vector<int>(Ide::HostParts, Ide::HostParts + 4))
            << row.Name;
        for (int pane = 0; pane < 2; ++pane) {
            const Snapshot shot = Capture(e.Pane(pane));
            EXPECT_EQ(Highlighted(shot, Whole(shot)), 0) << row.Name << ", pane " << pane;
        }
        e.AnswerFilter = nullptr;
    }
}

// Unsplit, a text rectangle reaching a pixel past the pane's edge: still highlighted and counted
TEST(Paint, TextRectPixelPastPaneEdgeStillHighlighted)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\rpush eax\r");
    Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    Select(ed, 4, 7);
    // A formatting rectangle may be set past the client area, as a RichEdit's
    // EM_SETRECT allows; the pane's clipping keeps the drawing inside.
    struct Row {
        const char* Name;
        LONG Left, Top;
    } rows[] = {{"left at -1", -1, 0}, {"top at -1", 0, -1}};
    for (const Row& row : rows) {
        const LONG left = row.Left, top = row.Top;
        e.AnswerFilter = [left, top](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
            if (message == EM_GETRECT) {
                ((RECT*)lParam)->left += left;
                ((RECT*)lParam)->top += top;
            }
            return answer;
        };
        SendMessageA(f.ide.StatusBar(), SB_SETTEXTA, 4, (LPARAM) "stale");
        ParkFocus(f.ide);
        PaintNow(ed);
        e.AnswerFilter = nullptr;
        const Snapshot shot = Capture(e.Pane(1));
        const RECT cell = CellOf(e, 1, 16, 3);  // line 1's eax
        EXPECT_EQ(Differences(shot, cell.left, cell.top,
                              Rendered(f.ide.Font(), "eax", WordStyle, 3 * cw, lh)),
                  0)
            << row.Name;
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(2, 2, 0)) << row.Name;
    }
}

namespace {

// The editor control with EM_GETTEXTRANGE answered before the control sees
// it, for an editor that fails without writing anything.
WNDPROC EditorOwnProc = nullptr;
LONG RefusedAnswer = -1;

LRESULT CALLBACK RefusingEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_GETTEXTRANGE)
        return RefusedAnswer;
    return CallWindowProcA(EditorOwnProc, editor, message, wParam, lParam);
}

}  // namespace

// A page text answer of -1 after an earlier paint draws nothing stale
TEST(Paint, PageTextAnswerMinusOneDrawsNothingStale)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("eax eax eax\reax\r");
    Ed(ed).SetSplit(true);
    ParkFocus(f.ide);
    Select(ed, 0, 3);
    PaintNow(f.ide.Main());
    ASSERT_TRUE(HighlightPixels(ed) > 0);  // the pass's buffer holds this page now

    // Same length, one occurrence. The editor tells the reset selection with
    // type 1, which clears the word: the word is selected again.
    SetText(ed, "eax rrr sss\rttt\r");
    Select(ed, 0, 3);
    EditorOwnProc = (WNDPROC)SetWindowLongPtrA(ed, GWLP_WNDPROC, (LONG_PTR)RefusingEditorProc);
    for (LONG answer : {-1L, -100L}) {
        RefusedAnswer = answer;
        PaintNow(f.ide.Main());
        const std::string note = "answer " + std::to_string(answer);
        EXPECT_EQ(HighlightPixels(ed), 0) << note;
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4),
                  std::string("On Page: Words 0 / Strings 0 / No case 0"))
            << note;
    }
    SetWindowLongPtrA(ed, GWLP_WNDPROC, (LONG_PTR)EditorOwnProc);
}

// A case-only occurrence across a line end is drawn only where the editor shows its bytes, never
// over the next line's text
TEST(Paint, CaseOnlyOccurrenceAcrossLineEndDrawnOnlyOverItsBytes)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // "a-b" matches a, CR, b up to case; and a, tab, b ("-" and CR, ")" and
    // tab differ in bit 0x20 alone).
    const std::string text = "a-b x\rxa\rbcdef\ra)b a\tb\r";
    const HWND ed = f.OpenCode(text);
    const Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PaintNow(ed);
    const Snapshot shot = Capture(e.Pane(1));
    // The part before the line end at its own cell, the part after it at the
    // next line's start, and the next line's other characters untouched.
    const RECT a = CellOf(e, 1, 7, 1), b = CellOf(e, 1, 9, 1), c = CellOf(e, 1, 10, 4);
    EXPECT_EQ(Differences(shot, a.left, a.top, Rendered(f.ide.Font(), "a", CaseStyle, cw, lh)), 0);
    EXPECT_EQ(Differences(shot, b.left, b.top, Rendered(f.ide.Font(), "b", CaseStyle, cw, lh)), 0);
    EXPECT_EQ(Highlighted(shot, c), 0);
    EXPECT_EQ(Highlighted(shot, CellOf(e, 1, 8, 1)), 0);  // nothing where the CR would be
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(1, 1, 1));
    // A tab is drawn as the editor's whole blank, to the next stop: "a)b"
    // matches a, tab, b, a whole word there, the tab from column 5 to 8.
    Select(ed, 15, 18);
    ParkFocus(f.ide);
    PaintNow(ed);
    const Snapshot tabbed = Capture(e.Pane(1));
    const RECT tab = CellOf(e, 1, 19, 5);
    EXPECT_EQ(Differences(tabbed, tab.left, tab.top,
                          Rendered(f.ide.Font(), "a   b", WordStyle, 5 * cw, lh)),
              0);
}

// A selection told while the pass asks the editor for positions changes nothing the pass draws or
// counts
TEST(Paint, SelectionToldDuringPositionQueriesChangesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string text = "mov eax, eax\rEAX xeax\r" + std::string(70, 'q') + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    struct Row {
        const char* Name;
        LONG From, To;  // the selection told during the pass
    } rows[] = {
        {"64 characters: no word, no repaint", 22, 86},
        {"a longer word", 22, 62},
    };
    for (const Row& row : rows) {
        Select(ed, 0, 0);
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PumpMessages();
        bool sent = false;
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_POSFROMCHAR && !sent) {
                sent = true;
                NotifySelection(f.ide, ed, row.From, row.To);
            }
            return answer;
        };
        InvalidateRect(e.Pane(1), nullptr, TRUE);
        UpdateWindow(e.Pane(1));
        e.AnswerFilter = nullptr;
        const Snapshot shot = Capture(e.Pane(1));
        EXPECT_EQ(sent, true) << row.Name;
        const std::vector<LONG> places = {4, 9, 13, 18};
        const HighlightStyle* styles[] = {&SelectStyle, &WordStyle, &WordStyle, &StringStyle};
        std::vector<RECT> cells;
        for (size_t i = 0; i < places.size(); ++i) {
            const RECT cell = CellOf(e, 1, places[i], 3);
            cells.push_back(cell);
            EXPECT_EQ(Differences(shot, cell.left, cell.top,
                                  Rendered(f.ide.Font(), text.substr(places[i], 3), *styles[i],
                                           3 * cw, lh)),
                      0)
                << row.Name << ", occurrence " << i;
        }
        EXPECT_EQ(HighlightedOutside(shot, cells), 0) << row.Name;
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(3, 3, 1)) << row.Name;
        PumpMessages();
    }
}

// A folded block that makes the page too large to hold gives the status bar back its host parts,
// not another page's counts
TEST(Paint, FoldedPageTooLargeGivesHostPartsBack)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_TRUE(StatusText(bar, 4) == CountsText(2, 2, 0));
    // 400 short lines, lines 3 to 390 folded: over 15,000 characters in a
    // dozen lines shown.
    std::string text;
    for (int l = 0; l < 400; ++l) {
        std::string line = l % 7 ? "push ebx" : "mov eax, eax";
        text += line + std::string(38 - line.size(), ' ') + "\r";
    }
    SetText(ed, text);
    Ed(ed).SetLinesHidden(3, 390, true);
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    const RECT rect = EditorRect(ed);
    ASSERT_TRUE(CharFromPos(ed, rect.right, rect.bottom) >= 10240);
    EXPECT_EQ(StatusParts(bar), std::vector<int>(Ide::HostParts, Ide::HostParts + 4));
    EXPECT_EQ(HighlightPixels(ed), 0);
}

// The focused pane of a split view dragged to no height: the other pane's pass gives the status
// bar back its host parts, not the counts of a page no longer shown
TEST(Paint, FocusedPaneDraggedToNoHeightGivesHostPartsBack)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const HWND ed = f.OpenCode("mov eax, eax\rpush eax\r");
    Editor& e = Ed(ed);
    e.SetSplit(true, 40);
    Select(ed, 4, 7);
    e.FocusPane(1);
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_TRUE(StatusText(bar, 4) == CountsText(3, 3, 0));
    // Pane B keeps the focus and the editor's positions; pane A takes the
    // whole height.
    e.SetSplit(true, 10000);
    RECT b = {0, 0, 0, 0};
    GetClientRect(e.Pane(1), &b);
    ASSERT_TRUE(b.bottom == 0);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), std::vector<int>(Ide::HostParts, Ide::HostParts + 4));
    EXPECT_EQ(HighlightPixels(ed), 0);
}

// An editor that claims more page text than it wrote: nothing of an earlier page is drawn
TEST(Paint, EditorClaimingMorePageTextDrawsNothingOfEarlierPage)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string before = "eax ebx\r", after = "ebx eax\r";
    const HWND ed = f.OpenCode(before);
    Editor& e = Ed(ed);
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_TRUE(HighlightPixels(ed) > 0);
    SetText(ed, after);
    Select(ed, 4, 7);  // "eax" again, now after "ebx"
    ParkFocus(f.ide);
    // Now the editor answers the page fetch with the whole range's count but
    // writes nothing: the buffer's bytes are whatever they were.
    e.TextRangeWrites = 0;
    PaintNow(ed);
    e.TextRangeWrites = -1;
    const Snapshot shot = Capture(e.Pane(1));
    EXPECT_EQ(Highlighted(shot, CellOf(e, 1, 0, 3)), 0);  // "ebx" is no occurrence
}

// An editor that copies the whole page but answers fewer characters: the page is scanned as far as
// its answer goes, no further and no shorter
TEST(Paint, EditorAnsweringFewerThanItCopiedScannedAsFarAsTheAnswer)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("eax eax eax\reax");
    Editor& e = Ed(ed);
    // Ten of the fifteen characters: "eax eax ea".
    e.AnswerFilter = [](UINT message, WPARAM, LPARAM, LRESULT answer) {
        return message == EM_GETTEXTRANGE && answer == 15 ? 10 : answer;
    };
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PaintNow(ed);
    e.AnswerFilter = nullptr;
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(2, 2, 0));
    const Snapshot shot = Capture(e.Pane(1));
    EXPECT_GT(shot.Count(SelectStyle.Back), 0);
    EXPECT_GT(shot.Count(WordStyle.Back), 0);
    EXPECT_EQ(HighlightedOutside(shot, {CellOf(e, 1, 0, 3), CellOf(e, 1, 4, 3)}), 0);
}

// ---- the add-in leaves the editor as it lays out and remembers ---------------------

namespace {

// The pane as its own procedure paints it, whatever is chained in front.
void PaintOwn(HWND editor, int pane)
{
    const HWND window = Ed(editor).Pane(pane);
    const LONG_PTR front = GetWindowLongPtrA(window, GWLP_WNDPROC);
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)Ed(editor).OwnPaneProc());
    PaintNow(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, front);
}

// What a device context holds that a caller may change and must put back.
struct DcState {
    COLORREF Text, Back;
    int Mode;
    HGDIOBJ Font;
    bool Clipped;
    RECT ClipBox;
};

std::string Show(const DcState& s)
{
    char b[160];
    snprintf(b, sizeof b, "text %06lX back %06lX mode %d font %p clip %d (%ld,%ld)-(%ld,%ld)",
             (unsigned long)s.Text, (unsigned long)s.Back, s.Mode, (void*)s.Font, s.Clipped,
             (long)s.ClipBox.left, (long)s.ClipBox.top, (long)s.ClipBox.right,
             (long)s.ClipBox.bottom);
    return b;
}

DcState StateOf(HWND pane)
{
    const HDC dc = GetDC(pane);
    DcState s;
    s.Text = GetTextColor(dc);
    s.Back = GetBkColor(dc);
    s.Mode = GetBkMode(dc);
    s.Font = GetCurrentObject(dc, OBJ_FONT);
    const HRGN probe = CreateRectRgn(0, 0, 0, 0);
    s.Clipped = GetClipRgn(dc, probe) == 1;
    s.ClipBox = RECT{0, 0, 0, 0};
    if (s.Clipped)
        GetRgnBox(probe, &s.ClipBox);
    DeleteObject(probe);
    ReleaseDC(pane, dc);
    return s;
}

}  // namespace

// A case-only match through a tab: every byte drawn where the editor puts it, the tab's whole span
// blank in the occurrence's background, no glyph inside it
TEST(Paint, CaseOnlyMatchThroughATabDrawnAtTheEditorsPositions)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // The case rule pairs ")" with a tab: "x<tab>y" at 5 is a case-only
    // occurrence of the selected "x)y".
    const HWND ed = f.OpenCode("x)y\rzx\tyz\r");
    Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    const LONG x = 5, tab = 6, y = 7;
    for (int width : {0, 3, 8}) {  // 0: the default stops, every 4 columns
        const std::string at = "tab width " + std::to_string(width ? width : e.TabWidth());
        if (width)
            e.SetTabWidth(width);
        Select(ed, 0, 3);
        ParkFocus(f.ide);
        PaintNow(ed);
        const Snapshot shot = Capture(e.Pane(1));
        const POINTL px = PosFromChar(ed, x), pt = PosFromChar(ed, tab), py = PosFromChar(ed, y);
        EXPECT_EQ(Differences(shot, px.x, px.y, Rendered(f.ide.Font(), "x", CaseStyle, cw, lh)), 0)
            << at << ": the x";
        EXPECT_EQ(Differences(shot, py.x, py.y, Rendered(f.ide.Font(), "y", CaseStyle, cw, lh)), 0)
            << at << ": the y, where the editor puts it";
        const RECT span = {pt.x, pt.y, py.x, pt.y + lh};
        EXPECT_EQ(shot.Count(CaseStyle.Text, span), 0) << at << ": no glyph in the tab's blank";
        EXPECT_EQ(shot.Count(CaseStyle.Back, span), (py.x - pt.x) * lh)
            << at << ": the tab's whole span in the occurrence's background";
        const RECT after = {py.x + cw, py.y, py.x + 2 * cw, py.y + lh};
        EXPECT_EQ(Highlighted(shot, after), 0) << at << ": the cell after it is the editor's";
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(1, 1, 1)) << at;
    }
}

// A repaint with a word held leaves the editor's current line: EM_LINEINDEX(-1) answers the caret's
// line, and EM_SCROLLCARET brings the caret's line back into view, as without the add-in
TEST(Paint, PassLeavesTheEditorsCurrentLine)
{
    // 100 lines, the word on every one; the caret at the end of line 29's.
    std::string text;
    for (int l = 0; l < 100; ++l)
        text += "mov eax, " + std::to_string(l) + "\r";
    const LONG caretLine = 29;
    struct Seen {
        LONG LineIndex, TopAfterScrollCaret, SelMin, SelMax;
        int Top, Left;
    };
    auto run = [&](bool addin, Seen& seen) {
        Fixture f(addin ? FixtureOptions() : NoAddin());
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode(text);
        Editor& e = Ed(ed);
        const LONG word = e.LineStart(caretLine) + 4;
        Select(ed, word, word + 3);
        ParkFocus(f.ide);
        ScrollTo(ed, 1, caretLine - 5);
        // The user scrolls the caret off the page with the wheel.
        for (int notch = 0; notch < 4; ++notch)
            SendMessageA(e.Pane(1), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 0);
        PaintNow(ed);
        if (addin) {
            ASSERT_GT(HighlightPixels(ed), 0) << "the word is on show";
        }
        seen.LineIndex = (LONG)SendMessageA(ed, EM_LINEINDEX, (WPARAM)-1, 0);
        seen.Top = e.TopLine(1);
        seen.Left = e.LeftCol(1);
        SendMessageA(ed, EM_SCROLLCARET, 0, 0);
        seen.TopAfterScrollCaret = e.TopLine(1);
        seen.SelMin = e.SelMin();
        seen.SelMax = e.SelMax();
    };
    Seen without = {}, with = {};
    run(false, without);
    run(true, with);
    EXPECT_GT(without.Top, caretLine) << "the caret's line scrolled off the page";
    EXPECT_EQ(without.LineIndex, (LONG)text.find("mov eax, 29\r")) << "the caret's line's start";
    EXPECT_EQ(without.TopAfterScrollCaret, caretLine) << "without the add-in: the caret's line";
    EXPECT_EQ(with.LineIndex, without.LineIndex) << "EM_LINEINDEX(-1): the caret's line's start";
    EXPECT_EQ(with.Top, without.Top);
    EXPECT_EQ(with.Left, without.Left);
    EXPECT_EQ(with.TopAfterScrollCaret, without.TopAfterScrollCaret)
        << "EM_SCROLLCARET brings the caret's line into view";
    EXPECT_EQ(with.SelMin, without.SelMin);
    EXPECT_EQ(with.SelMax, without.SelMax);
}

// On a pane that keeps its own device context the pass gives it back as it found it: clip region,
// colours, mode and font; the pane, grown (the split taken away), paints outside the old rectangle
TEST(Paint, OwnDcPaneLeftAsFoundAndPaintsWhereItGrew)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    f.ide.OwnDcPanes = true;
    std::string text;
    for (int l = 0; l < 60; ++l)
        text += "mov eax, " + std::to_string(l) + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    ASSERT_TRUE(e.OwnDcPanes());
    e.SetSplit(true, 200);
    e.FocusPane(1);
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PumpMessages();

    // The state the pane's own painting leaves (from a DC with no clip
    // region), then the state after a pass.
    const HWND pane = e.Pane(1);
    const HDC reset = GetDC(pane);
    SelectClipRgn(reset, nullptr);
    ReleaseDC(pane, reset);
    PaintOwn(ed, 1);
    const DcState own = StateOf(pane);
    ASSERT_FALSE(own.Clipped);
    PaintNow(pane);
    ASSERT_GT(HighlightPixels(ed), 0) << "the pass drew";
    EXPECT_EQ(Show(StateOf(pane)), Show(own)) << "the device context as the pass found it";

    // Pane B grows to the whole view: the editor paints all of it. Black
    // first everywhere (through DCs of the cache), so that no pixel left
    // from before passes for the editor's painting.
    RECT before;
    GetClientRect(pane, &before);
    for (HWND w : {ed, e.Pane(0), pane}) {
        const HDC black = GetDCEx(w, nullptr, DCX_CACHE);
        RECT all;
        GetClientRect(w, &all);
        FillRect(black, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(w, black);
    }
    ASSERT_EQ(Capture(pane).At(1, before.bottom - 1), RGB(0, 0, 0));
    // One paint, as the grown pane gets: a later pass would put in a larger
    // region before the paint after it.
    e.SetSplit(false);
    UpdateWindow(pane);
    GdiFlush();
    RECT after;
    GetClientRect(pane, &after);
    ASSERT_GT(after.bottom, before.bottom + e.LineHeight());
    const Snapshot shot = Capture(pane);
    int unpainted = 0;
    for (int y = before.bottom; y < after.bottom; ++y)
        unpainted += shot.At(1, y) != Editor::GutterPaper;
    EXPECT_EQ(unpainted, 0) << "gutter rows below the old rectangle (" << before.bottom << " of "
                            << after.bottom << ") the editor did not paint";
    // For the windows' end: nothing left selected, whatever the add-in did.
    const HDC dc = GetDC(pane);
    SelectClipRgn(dc, nullptr);
    ReleaseDC(pane, dc);
}

// With an editor that keeps LF as a line end, as with CR: an occurrence on a folded line is not
// drawn over the next shown line, nor one scrolled out to the left over the gutter
TEST(Paint, LfLineEndsFoldedAndScrolledOccurrencesNotDrawn)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("");
    Editor& e = Ed(ed);
    for (const char* end : {"\r", "\n"}) {
        const std::string at = std::string("lines ended by ") + (*end == '\r' ? "CR" : "LF");
        e.SetKeepLf(true);
        // Line 0 the selection, line 1 a folded occurrence, line 2 none,
        // line 3 an occurrence from column 0.
        const std::string eol = end;
        SetText(ed, "  eax" + eol + "eax folded" + eol + "plain text" + eol + "eax" + eol + "x");
        ASSERT_EQ(e.LineCount(), 5L) << at;
        e.SetLinesHidden(1, 1, true);
        Select(ed, 2, 5);
        ParkFocus(f.ide);
        PaintNow(ed);
        const int lh = e.LineHeight();
        Snapshot shot = Capture(e.Pane(1));
        const LONG plainRow = PosFromChar(ed, e.LineStart(2)).y;
        EXPECT_EQ(Highlighted(shot, RECT{0, plainRow, shot.Width, plainRow + lh}), 0)
            << at << ": the folded line's occurrence over the next shown line";
        EXPECT_GT(Highlighted(shot, RECT{0, 0, shot.Width, lh}), 0) << at << ": the selection";

        // Scrolled two columns: line 3's occurrence starts under the gutter.
        ScrollTo(ed, 1, 0, 2);
        PaintNow(ed);
        shot = Capture(e.Pane(1));
        EXPECT_EQ(Highlighted(shot, RECT{0, 0, e.TextLeft(), shot.Height}), 0)
            << at << ": drawn over the gutter";
        const POINTL visible = PosFromChar(ed, e.LineStart(3) + 2);  // its "x", in view
        EXPECT_GT(Highlighted(
                      shot, RECT{visible.x, visible.y, visible.x + e.CharWidth(), visible.y + lh}),
                  0)
            << at << ": the part in view";
        e.SetLinesHidden(1, 1, false);
        ScrollTo(ed, 1, 0, 0);
    }
}
