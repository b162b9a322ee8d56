// The stand-in editor's model: its lines, folding, positions, selection,
// scrolling and message answers, without windows.
#include "editor_model.h"
#include "editor_texts.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <string>

using editor_texts::Mixed;
using standin::EditorModel;
using standin::Point;
using standin::Rect;

namespace {

// A cell of odd sizes, so that a width used for a height (or the reverse) shows.
constexpr int CW = 7, LH = 13;
constexpr int A = EditorModel::PaneA, B = EditorModel::PaneB;

// A model with both panes `rows` whole rows high and `cols` whole columns wide
// right of the gutter (and a part cell more each way).
EditorModel Make(const std::string& text, int rows = 10, int cols = 20)
{
    EditorModel m;
    m.SetCell(CW, LH);
    m.SetText(text);
    for (int p : {A, B})
        m.SetPaneArea(p, Rect{0, 0, m.TextLeft() + cols * CW + 3, rows * LH + 5});
    return m;
}

// `lines` lines of `width` blanks.
std::string Blanks(int lines, int width)
{
    std::string text;
    for (int l = 0; l < lines; ++l)
        text += std::string(width, ' ') + "\r";
    return text;
}

}  // namespace

// ---- text and lines ------------------------------------------------------------

// CR LF and a lone CR end a line as one CR; a lone LF is dropped, or, with
// an editor that keeps LF, stays and ends a line.
TEST(EditorModelLines, LineEndsAsGivenWithSetText)
{
    const struct {
        const char* Given;
        bool KeepLf;
        const char* Held;
        std::vector<int> Starts;
    } cases[] = {
        {"ab\ncd\r\nef", false, "abcd\ref", {0, 5}},
        {"ab\r\ncd\nef\rgh", false, "ab\rcdef\rgh", {0, 3, 8}},
        {"", false, "", {0}},
        {"\n", false, "", {0}},
        {"a\r\r\nb", false, "a\r\rb", {0, 2, 3}},  // a lone CR, then CR LF
        {"\r\n\r\n", false, "\r\r", {0, 1, 2}},
        {"x\n\r", false, "x\r", {0, 2}},      // LF CR: the LF dropped
        {"x\r\n\ny", false, "x\ry", {0, 2}},  // CR LF, then a lone LF
        {"ab\ncd\r\nef", true, "ab\ncd\ref", {0, 3, 6}},
        {"\n", true, "\n", {0, 1}},
        {"x\n\r", true, "x\n\r", {0, 2, 3}},  // LF CR is two line ends
        {"x\r\n\ny", true, "x\r\ny", {0, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Given)) +
                     (c.KeepLf ? " keeping LF" : ""));
        EditorModel m;
        m.SetKeepLf(c.KeepLf);
        m.SetText(c.Given);
        EXPECT_EQ(m.Text(), c.Held);
        std::vector<int> starts;
        for (int l = 0; l < m.LineCount(); ++l)
            starts.push_back(m.LineStart(l));
        EXPECT_EQ(starts, c.Starts);
    }
}

TEST(EditorModelLines, LineOfACharacterAndTheLinesAnswers)
{
    EditorModel m = Make("ab\r\ncd\ref\rgh");  // "ab\rcd\ref\rgh": lines at 0, 3, 6, 9
    // The CR is its line's last character; indices outside the text are clamped.
    const int fromChar[][2] = {{0, 0}, {2, 0}, {3, 1},  {5, 1},  {6, 2},
                               {8, 2}, {9, 3}, {11, 3}, {99, 3}, {-7, 0}};
    for (const auto& c : fromChar)
        EXPECT_EQ(m.LineOfChar(c[0]), c[1]) << "char " << c[0];
    const int index[][2] = {{0, 0}, {1, 3}, {2, 6}, {3, 9}, {4, -1}, {-2, -1}, {INT_MAX, -1}};
    for (const auto& c : index)
        EXPECT_EQ(m.LineIndex(c[0]), c[1]) << "line " << c[0];
    const int length[][2] = {{0, 2}, {2, 2}, {4, 2}, {10, 2}, {-1, 0}, {99, 2}};
    for (const auto& c : length)
        EXPECT_EQ(m.LineLengthAt(c[0]), c[1]) << "char " << c[0];
    EXPECT_EQ(m.LineCount(), 4);

    // -1: EM_LINEINDEX the caret's line, EM_LINEFROMCHAR the selection's start's.
    m.Select(4, 10);
    EXPECT_EQ(m.LineIndex(-1), 9);
    EXPECT_EQ(m.LineOfChar(-1), 1);
}

TEST(EditorModelLines, TextRangeCopiesCpMinToCpMaxAndANul)
{
    const EditorModel m = Make("abcdef\r\nghij");  // held as "abcdef\rghij", 11 characters
    const struct {
        int Min, Max, Writes;
        const char* Want;  // nullptr: the buffer untouched
        int Count;
    } cases[] = {
        {0, 3, -1, "abc", 3},
        {2, 2, -1, "", 0},
        {4, -1, -1, "ef\rghij", 7},  // -1: to the end
        {0, -1, -1, "abcdef\rghij", 11},
        {9, 50, -1, "ij", 2},  // past the end: up to the end
        {11, 11, -1, "", 0},
        {5, 3, -1, nullptr, 0},  // reversed
        {-1, 2, -1, nullptr, 0},
        {2, -5, -1, nullptr, 0},  // only -1 means the end
        {12, -1, -1, nullptr, 0},
        // An editor that writes less than it claims.
        {0, -1, 3, "abc", 11},
        {2, 6, 0, "", 4},
        {2, 6, 9, "cdef", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max) + " writes " +
                     std::to_string(c.Writes));
        char out[32];
        memset(out, '#', sizeof out);
        EXPECT_EQ(m.TextRange(c.Min, c.Max, out, c.Writes), c.Count);
        if (!c.Want) {
            EXPECT_EQ(out[0], '#') << "buffer untouched";
            continue;
        }
        const size_t n = strlen(c.Want);
        EXPECT_EQ(std::string(out, n), c.Want);
        EXPECT_EQ(out[n], '\0') << "NUL after the text";
        EXPECT_EQ(out[n + 1], '#') << "byte after the NUL untouched";
    }
}

TEST(EditorModelLines, GetTextAndSelText)
{
    EditorModel m = Make("mov eax, hWnd\r\npush Buffer\r\n");
    const struct {
        int Size;
        const char* Want;  // nullptr: nothing written
    } cases[] = {{0, nullptr}, {1, ""}, {5, "mov "}, {64, "mov eax, hWnd\rpush Buffer\r"}};
    for (const auto& c : cases) {
        char out[64];
        memset(out, '#', sizeof out);
        const int n = m.GetText(out, c.Size);
        if (!c.Want) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(out[0], '#');
            continue;
        }
        EXPECT_EQ(n, (int)strlen(c.Want)) << "size " << c.Size;
        EXPECT_STREQ(out, c.Want) << "size " << c.Size;
    }
    m.Select(7, 4);  // backwards
    char out[16];
    memset(out, '#', sizeof out);
    EXPECT_EQ(m.SelText(out), 3);
    EXPECT_STREQ(out, "eax");
    EXPECT_EQ(out[4], '#');
}

// ---- positions -------------------------------------------------------------------

// Cell (line, col) has its top-left corner at x = TextLeft + (col - leftCol) *
// CharWidth, y = row * LineHeight, and every point inside it gives it back.
TEST(EditorModelPositions, PosFromCharAndCharFromPosInvertEachOther)
{
    EditorModel m = Make(Mixed);
    const struct {
        int Pane, Top, Left;
    } views[] = {{A, 0, 0}, {A, 2, 0}, {A, 0, 3}, {A, 3, 5}, {B, 1, 2}, {B, 0, 0}};
    for (const auto& v : views) {
        SCOPED_TRACE("pane " + std::to_string(v.Pane) + " top " + std::to_string(v.Top) + " left " +
                     std::to_string(v.Left));
        m.ScrollTo(v.Pane, v.Top, v.Left);
        m.ScrollTo(1 - v.Pane, v.Top + 1, v.Left + 1);  // the other pane elsewhere
        const Point corner = m.PosFromChar(v.Pane, m.LineStart(v.Top));
        EXPECT_EQ(corner.x, m.TextLeft() - v.Left * CW);
        EXPECT_EQ(corner.y, 0);
        for (int i = 0; i <= m.Length(); ++i) {
            const Point p = m.PosFromChar(v.Pane, i);
            const int line = m.LineFromChar(i);
            EXPECT_EQ(p.y, (line - v.Top) * LH) << "index " << i;
            // A character scrolled out to the left lies under the gutter: the
            // point gives the character whose cells hold the first column in
            // view (a tab can start left of it), or the line's end.
            int want = i;
            if (p.x < m.TextLeft()) {
                want = m.LineStart(line);
                while (want < m.LineEnd(line) && m.PosFromChar(v.Pane, want + 1).x <= m.TextLeft())
                    ++want;
            }
            EXPECT_EQ(m.CharFromPos(v.Pane, p.x, p.y), want) << "index " << i;
            EXPECT_EQ(m.CharFromPos(v.Pane, p.x + CW - 1, p.y + LH - 1), want) << "index " << i;
            // A character one cell wide, a tab up to the next stop of four.
            if (i < m.Length() && m.Text()[i] != '\r') {
                const int cells = (m.PosFromChar(v.Pane, i + 1).x - p.x) / CW;
                const int col = (p.x - m.TextLeft()) / CW + v.Left;
                EXPECT_EQ(cells, m.Text()[i] == '\t' ? 4 - col % 4 : 1) << "index " << i;
            }
        }
        // The pane's corners give the page: from the top line's first column
        // in view to the bottom line's last.
        const Rect area = m.ControlRect(v.Pane);
        const int last = m.CharFromPos(v.Pane, area.right, area.bottom);
        EXPECT_EQ(m.CharFromPos(v.Pane, 0, 0),
                  m.LineStart(v.Top) + std::min(v.Left, m.LineLength(v.Top)));
        EXPECT_EQ(m.LineFromChar(last), std::min(v.Top + area.bottom / LH, m.LineCount() - 1));
    }
}

TEST(EditorModelPositions, PointsOutsideTheTextAndIndicesOutsideIt)
{
    // Lines "abc" at 0, "defgh" at 4, "" at 10, "xy" at 11; 13 characters.
    EditorModel m = Make("abc\rdefgh\r\rxy");
    const int tl = m.TextLeft();
    const struct {
        int Top, Left, X, Y, Want;
        const char* What;
    } points[] = {
        {0, 0, tl + 2 * CW + 6, 12, 2, "inside a cell"},
        {0, 0, tl + 10 * CW, 0, 3, "past the line's end: its CR"},
        {0, 0, tl + 10 * CW, 2 * LH, 10, "an empty line: its CR"},
        {0, 0, tl, -1, 0, "above the pane: the line above the top, here the first"},
        {0, 0, tl + CW, 4 * LH, 12, "below the last line: the last line"},
        {0, 0, tl + 5 * CW, 9 * LH + 12, 13, "below it, past its end: the text's end"},
        {0, 0, -100, LH, 4, "in the gutter: the line's first column"},
        {1, 2, 0, 0, 6, "in the gutter, scrolled: the first column in view"},
        {1, 2, tl, LH, 10, "scrolled past a short line's end: its CR"},
        {1, 2, tl, -LH, 2, "the row above the top line"},
        {1, 2, tl, -1, 2, "one pixel above the top line"},
        {0, 0, INT_MAX, INT_MAX, 13, "the largest point"},
        {0, 3, INT_MAX, 0, 3, "the largest x, scrolled"},
        {0, 0, INT_MIN, INT_MIN, 0, "the smallest point"},
    };
    for (const auto& c : points) {
        m.ScrollTo(B, c.Top, c.Left);
        EXPECT_EQ(m.CharFromPos(B, c.X, c.Y), c.Want) << c.What;
    }
    m.ScrollTo(B, 1, 2);
    const struct {
        int Index;
        Point Want;
    } chars[] = {
        {0, {tl - 2 * CW, -LH}},  // above and left of the view
        {6, {tl, 0}},
        {9, {tl + 3 * CW, 0}},  // a CR
        {13, {tl, 2 * LH}},     // the text's end
        {-5, {tl - 2 * CW, -LH}},
        {99, {tl, 2 * LH}},
    };
    for (const auto& c : chars) {
        const Point p = m.PosFromChar(B, c.Index);
        EXPECT_EQ(p.x, c.Want.x) << "index " << c.Index;
        EXPECT_EQ(p.y, c.Want.y) << "index " << c.Index;
    }
}

TEST(EditorModelPositions, EachPaneAnswersWithItsOwnScrollPosition)
{
    EditorModel m = Make(Blanks(50, 30));
    m.ScrollTo(A, 10, 4);
    m.ScrollTo(B, 20, 0);
    EXPECT_EQ(m.CharFromPos(A, 0, 0), m.LineStart(10) + 4);
    EXPECT_EQ(m.CharFromPos(B, 0, 0), m.LineStart(20));
    EXPECT_EQ(m.PosFromChar(A, m.LineStart(20)).y, 10 * LH);
    EXPECT_EQ(m.PosFromChar(B, m.LineStart(20)).y, 0);
}

// ---- folding ---------------------------------------------------------------------

TEST(EditorModelFolding, HiddenCharactersSitOnTheNextShownLineAndAreNeverUnderAPoint)
{
    const int lineLength = 21, top = 3, from = 5, to = 9, hidden = to - from + 1;
    EditorModel m = Make(Blanks(80, 20));
    m.SetLinesHidden(from, to, true);
    m.ScrollTo(B, top, 0);
    EXPECT_TRUE(m.LineShown(from - 1));
    EXPECT_FALSE(m.LineShown(from));
    EXPECT_FALSE(m.LineShown(to));
    EXPECT_TRUE(m.LineShown(to + 1));

    // Its own column's x; a shown line's row, or for a hidden line the row of
    // the first shown line after the block.
    for (int l = top; l < 30; ++l) {
        const int row = l < from ? l - top : l <= to ? from - top : l - top - hidden;
        for (int col = 0; col < lineLength; col += 4) {
            const Point p = m.PosFromChar(B, m.LineStart(l) + col);
            EXPECT_EQ(p.x, m.TextLeft() + col * CW) << "line " << l << " col " << col;
            EXPECT_EQ(p.y, row * LH) << "line " << l << " col " << col;
        }
    }
    const Rect area = m.ControlRect(B);
    for (int y = -LH; y < area.bottom + LH; y += LH / 2)
        for (int x = 0; x < area.right; x += CW / 2)
            EXPECT_TRUE(m.LineShown(m.LineFromChar(m.CharFromPos(B, x, y)))) << x << "," << y;

    // The page between the corners runs through the hidden lines.
    const int first = m.LineIndex(m.LineOfChar(m.CharFromPos(B, area.left, area.top)));
    const int last = m.CharFromPos(B, area.right, area.bottom);
    EXPECT_EQ(first, m.LineStart(top));
    EXPECT_EQ(m.LineFromChar(last), top + area.bottom / LH + hidden);

    // Shown again, the lines take their own rows.
    m.SetLinesHidden(from, to, false);
    const int mark = 7 * lineLength + 5;
    EXPECT_EQ(m.PosFromChar(B, mark).y, (7 - top) * LH);
    EXPECT_EQ(m.CharFromPos(B, m.TextLeft() + 5 * CW, (7 - top) * LH), mark);
}

TEST(EditorModelFolding, TheFirstLineStaysShownAndTopLinesMoveToShownOnes)
{
    EditorModel m = Make(Blanks(20, 4));  // 21 lines: the last one empty
    m.SetLinesHidden(-3, 2, true);
    EXPECT_TRUE(m.LineShown(0));
    EXPECT_FALSE(m.LineShown(1));
    EXPECT_FALSE(m.LineShown(2));

    // A pane whose top line folds away moves to the next shown one; at the
    // end of the text, to the last shown one before.
    m.ScrollTo(A, 8, 0);
    m.ScrollTo(B, 12, 0);
    m.SetLinesHidden(7, 9, true);
    EXPECT_EQ(m.TopLine(A), 10);
    EXPECT_EQ(m.TopLine(B), 12);
    m.SetLinesHidden(15, 1000, true);
    m.ScrollTo(B, 18, 0);
    EXPECT_EQ(m.TopLine(B), 14);
    EXPECT_EQ(m.ShownCount(), 21 - 2 - 3 - 6);
}

// A block folds and unfolds whole: a selection set on any line of it shows
// every line of it again, blocks inside it included; other blocks stay.
TEST(EditorModelFolding, ASelectionOnAFoldedLineUnfoldsItsWholeBlock)
{
    EditorModel m = Make(Blanks(30, 4), 5, 20);  // lines of 5 characters, 6 a line
    const auto line = [&](int l) { return m.LineStart(l) + 2; };
    const struct {
        const char* name;
        std::vector<EditorModel::Range> folds;
        int cpMin, cpMax;
        bool unfolds;
        std::vector<int> hiddenAfter;
    } cases[] = {
        {"its last line", {{3, 6}}, line(6), line(6) + 1, true, {}},
        {"its first line, another block stays",
         {{3, 6}, {10, 12}},
         line(3),
         line(3),
         true,
         {10, 11, 12}},
        {"an inner block goes with it", {{3, 9}, {5, 6}}, line(8), line(8) + 2, true, {}},
        {"the outer block goes with an inner one", {{3, 9}, {5, 6}}, line(5), line(5), true, {}},
        {"a range from a shown line into a block", {{3, 6}}, line(1), line(4), true, {}},
        {"the caret end at the text's end", {{25, 30}}, line(2), -1, true, {}},
        {"a range on shown lines unfolds nothing", {{3, 6}}, line(1), line(8), false, {3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        m.SetLinesHidden(1, m.LineCount() - 1, false);
        for (const EditorModel::Range& fold : c.folds)
            m.SetLinesHidden(fold.Min, fold.Max, true);
        EXPECT_EQ(m.UnfoldAround(c.cpMin, c.cpMax), c.unfolds) << c.name;
        std::vector<int> hidden;
        for (int l = 0; l < m.LineCount(); ++l)
            if (!m.LineShown(l))
                hidden.push_back(l);
        EXPECT_EQ(hidden, c.hiddenAfter) << c.name;
    }
    // Showing one line of a block again shows the whole block.
    m.SetLinesHidden(3, 8, true);
    m.SetLinesHidden(5, 5, false);
    EXPECT_EQ(m.ShownCount(), m.LineCount());
}

TEST(EditorModelFolding, KeysAndScrollBarsGoByShownLines)
{
    EditorModel m = Make(Blanks(30, 4), 5, 20);  // lines of 5 characters
    m.SetLinesHidden(3, 5, true);
    const struct {
        int Caret;
        EditorModel::Key Key;
        int Want;
    } cases[] = {
        {2 * 5 + 1, EditorModel::Key::Down, 6 * 5 + 1},  // over the block, same column
        {6 * 5 + 1, EditorModel::Key::Up, 2 * 5 + 1},
        {4 * 5 + 1, EditorModel::Key::Down, 6 * 5 + 1},  // from inside it: the next shown
        {4 * 5 + 1, EditorModel::Key::Up, 2 * 5 + 1},
        {0 * 5 + 2, EditorModel::Key::PageDown, 8 * 5 + 2},  // five shown rows down
        {8 * 5 + 2, EditorModel::Key::PageUp, 0 * 5 + 2},
    };
    for (const auto& c : cases) {
        m.Select(c.Caret, c.Caret);
        EXPECT_EQ(m.KeyTarget(B, c.Key, false), c.Want) << "from " << c.Caret;
    }
    m.ScrollTo(B, 2, 0);
    const EditorModel::View v = m.Scrolled(B, true, EditorModel::Scroll::LineDown, 0);
    EXPECT_EQ(v.Top, 6);
    const EditorModel::View w = m.WheelScrolled(B, -120);
    EXPECT_EQ(w.Top, 8);
    const EditorModel::Bar bar = m.VerticalBar(B);
    EXPECT_EQ(bar.Pos, 2);
    EXPECT_EQ(bar.Page, 5);
    EXPECT_EQ(bar.Max, 31 - 3 - 1 + 5 - 1);
}

// ---- layout ----------------------------------------------------------------------

TEST(EditorModelLayout, PaneAOverTheSplitterOverPaneB)
{
    const int S = EditorModel::SplitterHeight;
    const struct {
        bool Split;
        int PaneAHeight, Width, Height;
        Rect WantA, WantB;
    } cases[] = {
        {false, 0, 500, 300, {0, 0, 0, 0}, {0, 0, 500, 300}},
        {false, 136, 500, 300, {0, 0, 0, 0}, {0, 0, 500, 300}},
        {true, 0, 500, 300, {0, 0, 500, 147}, {0, 147 + S, 500, 300}},  // half
        {true, -5, 500, 300, {0, 0, 500, 147}, {0, 147 + S, 500, 300}},
        {true, 136, 500, 300, {0, 0, 500, 136}, {0, 136 + S, 500, 300}},
        {true, 400, 500, 300, {0, 0, 500, 300 - S}, {0, 300, 500, 300}},  // A all but the splitter
        {true, 0, 500, 4, {0, 0, 500, 0}, {0, S, 500, S}},  // smaller than the splitter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Split ? "split " : "unsplit ") + std::to_string(c.PaneAHeight) +
                     " in " + std::to_string(c.Height));
        EditorModel m;
        m.SetSplit(c.Split, c.PaneAHeight);
        const Rect a = m.PaneWindow(A, c.Width, c.Height), b = m.PaneWindow(B, c.Width, c.Height);
        EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}),
                  (std::vector<int>{c.WantA.left, c.WantA.top, c.WantA.right, c.WantA.bottom}));
        EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<int>{c.WantB.left, c.WantB.top, c.WantB.right, c.WantB.bottom}));
    }
}

TEST(EditorModelLayout, UnsplittingMakesPaneBActive)
{
    EditorModel m;
    EXPECT_EQ(m.Active(), B);
    m.SetSplit(true, 0);
    m.SetActive(A);
    m.SetSplit(true, 100);
    EXPECT_EQ(m.Active(), A);
    m.SetSplit(false, 0);
    EXPECT_EQ(m.Active(), B);
}

TEST(EditorModelLayout, RowsAndColumnsOfAPane)
{
    EditorModel m;
    m.SetCell(CW, LH);
    const int tl = m.TextLeft();
    EXPECT_EQ(tl, EditorModel::GutterDigits * CW + EditorModel::GutterPad);
    const struct {
        Rect Area;
        int Rows, Cols, TextRight;
    } cases[] = {
        {{0, 0, tl + 20 * CW, 10 * LH}, 10, 20, tl + 20 * CW},
        {{0, 142, tl + 20 * CW + CW - 1, 142 + 10 * LH + LH - 1}, 10, 20, tl + 21 * CW - 1},
        {{0, 0, tl - 3, 5}, 1, 1, tl},  // narrower than the gutter: at least one of each
        {{0, 0, 0, 0}, 1, 1, tl},
    };
    for (const auto& c : cases) {
        m.SetPaneArea(A, c.Area);
        EXPECT_EQ(m.Rows(A), c.Rows);
        EXPECT_EQ(m.Cols(A), c.Cols);
        const Rect text = m.TextRect(A);
        EXPECT_EQ((std::vector<int>{text.left, text.top, text.right, text.bottom}),
                  (std::vector<int>{tl, 0, c.TextRight, c.Area.bottom - c.Area.top}));
    }
}

// ---- selection -------------------------------------------------------------------

TEST(EditorModelSelection, SelectClampsAndTellsAChange)
{
    EditorModel m = Make("mov eax, hWnd");  // 13 characters
    EXPECT_TRUE(m.Select(-5, 99));
    EXPECT_EQ(m.Anchor(), 0);
    EXPECT_EQ(m.Caret(), 13);
    EXPECT_FALSE(m.Select(0, 13));
    EXPECT_TRUE(m.Select(7, 4));
    EXPECT_EQ(m.SelMin(), 4);
    EXPECT_EQ(m.SelMax(), 7);
    const struct {
        int Min, Max, WantMin, WantMax;
    } ranges[] = {{0, -1, 0, 13}, {5, -1, 5, 13}, {3, -7, 0, 3}, {9, 2, 2, 9}, {20, 30, 13, 13}};
    for (const auto& r : ranges) {
        m.SelectRange(r.Min, r.Max);
        EXPECT_EQ(m.SelMin(), r.WantMin) << r.Min << ".." << r.Max;
        EXPECT_EQ(m.SelMax(), r.WantMax) << r.Min << ".." << r.Max;
    }
    // A new text empties the selection.
    m.Select(2, 5);
    m.SetText("ab");
    EXPECT_EQ(m.SelMin(), 0);
    EXPECT_EQ(m.SelMax(), 0);
}

TEST(EditorModelSelection, DoubleClickWord)
{
    const EditorModel m = Make("mov eax, hWnd\rpush _a@b$c?d x\xe9y");
    const struct {
        int At, Min, Max;
    } cases[] = {
        {0, 0, 3},     // the text's start
        {4, 4, 7},     // a word's first letter
        {5, 4, 7},     // inside it
        {7, 4, 7},     // right after a word: that word
        {8, 8, 8},     // between two non-word characters: nothing
        {13, 9, 13},   // the CR after a word
        {21, 19, 27},  // _ @ $ ? are word characters
        {28, 28, 29},  // a byte above 127 is not
        {31, 30, 31},  // the text's end
    };
    for (const auto& c : cases) {
        const EditorModel::Range r = m.WordAt(c.At);
        EXPECT_EQ(r.Min, c.Min) << "at " << c.At;
        EXPECT_EQ(r.Max, c.Max) << "at " << c.At;
    }
}

TEST(EditorModelSelection, NavigationKeys)
{
    using Key = EditorModel::Key;
    // Lines "mov eax, hWnd" at 0 (CR 13), "push Buffer" at 14 (CR 25), "" at 26.
    EditorModel m = Make("mov eax, hWnd\r\npush Buffer\r\n");
    const struct {
        int Caret;
        Key K;
        bool Ctrl;
        int Want;
    } cases[] = {
        {9, Key::Left, false, 8},    {0, Key::Left, false, 0},      {25, Key::Right, false, 26},
        {26, Key::Right, false, 26}, {11, Key::Down, false, 25},  // column 11 of line 1 is its end
        {25, Key::Up, false, 11},    {5, Key::Up, false, 5},      // the first line: its own column
        {20, Key::Down, false, 26},  {26, Key::Down, false, 26},    {5, Key::Home, false, 0},
        {20, Key::Home, false, 14},  {20, Key::End, false, 25},     {20, Key::Home, true, 0},
        {5, Key::End, true, 26},     {5, Key::PageDown, false, 26}, {20, Key::PageUp, false, 6},
    };
    for (const auto& c : cases) {
        m.Select(c.Caret, c.Caret);
        const int to = m.KeyTarget(B, c.K, c.Ctrl);
        m.Select(to, to);
        EXPECT_EQ(m.Caret(), c.Want)
            << "from " << c.Caret << " key " << (int)c.K << " ctrl " << c.Ctrl;
    }
}

// ---- scrolling -------------------------------------------------------------------

TEST(EditorModelScrolling, ScrollBarsWheelAndLineScroll)
{
    using S = EditorModel::Scroll;
    std::string text;
    for (int l = 0; l < 100; ++l)
        text += "line " + std::to_string(l) + std::string(200, '.') + "\r";
    EditorModel m = Make(text, 10, 20);
    const int longest = 7 + 200;  // "line 99" and the dots
    EXPECT_EQ(m.MaxLineWidth(), longest);
    const struct {
        const char* How;
        int Top, Left;
        bool Vertical;
        S Code;
        int Thumb;
        int WantTop, WantLeft;
    } cases[] = {
        {"line down", 0, 0, true, S::LineDown, 0, 1, 0},
        {"line up at the top", 0, 3, true, S::LineUp, 0, 0, 3},
        {"page down", 5, 0, true, S::PageDown, 0, 15, 0},
        {"page up", 5, 0, true, S::PageUp, 0, 0, 0},
        {"thumb", 0, 0, true, S::Thumb, 42, 42, 0},
        {"thumb past the end", 0, 0, true, S::Thumb, 500, 100, 0},  // the empty last line
        {"bottom", 0, 0, true, S::Bottom, 0, 100, 0},
        {"top", 50, 2, true, S::Top, 0, 0, 2},
        {"column right", 0, 0, false, S::LineDown, 0, 0, 1},
        {"column left at 0", 4, 0, false, S::LineUp, 0, 4, 0},
        {"page right", 0, 0, false, S::PageDown, 0, 0, 20},
        {"rightmost", 0, 0, false, S::Bottom, 0, 0, longest},
        {"thumb past the longest line", 0, 0, false, S::Thumb, 9999, 0, longest},
    };
    for (const auto& c : cases) {
        m.ScrollTo(B, c.Top, c.Left);
        const EditorModel::View v = m.Scrolled(B, c.Vertical, c.Code, c.Thumb);
        m.ScrollTo(B, v.Top, v.Left);
        EXPECT_EQ(m.TopLine(B), c.WantTop) << c.How;
        EXPECT_EQ(m.LeftCol(B), c.WantLeft) << c.How;
        EXPECT_EQ(m.TopLine(A), 0) << c.How << ": the other pane stays";
    }

    // Three lines a notch of the wheel; a part notch nothing.
    const int wheel[][3] = {{0, -120, 3}, {0, -240, 6}, {10, 120, 7}, {1, 120, 0}, {5, -60, 5}};
    for (const auto& c : wheel) {
        m.ScrollTo(B, c[0], 0);
        EXPECT_EQ(m.WheelScrolled(B, c[1]).Top, c[2]) << "from " << c[0] << " delta " << c[1];
    }

    m.ScrollTo(B, 10, 3);
    const EditorModel::View by = m.ScrolledBy(B, 5, 2);
    EXPECT_EQ(by.Top, 15);
    EXPECT_EQ(by.Left, 5);
    const EditorModel::View far = m.ScrolledBy(B, INT_MAX, INT_MAX);
    m.ScrollTo(B, far.Top, far.Left);
    EXPECT_EQ(m.TopLine(B), 100);
    EXPECT_EQ(m.LeftCol(B), longest);

    m.ScrollTo(B, 30, 7);
    const EditorModel::Bar v = m.VerticalBar(B), h = m.HorizontalBar(B);
    EXPECT_EQ((std::vector<int>{v.Max, v.Page, v.Pos}), (std::vector<int>{100 + 10 - 1, 10, 30}));
    EXPECT_EQ((std::vector<int>{h.Max, h.Page, h.Pos}), (std::vector<int>{longest + 1, 20, 7}));
}

TEST(EditorModelScrolling, TheCaretIsKeptInView)
{
    EditorModel m = Make(Blanks(100, 80), 10, 20);  // lines of 81 characters
    const struct {
        int Top, Left, Line, Col;
        int WantTop, WantLeft;
    } cases[] = {
        {0, 0, 5, 5, 0, 0},      // in view: stays
        {0, 0, 30, 5, 21, 0},    // below: on the bottom row
        {40, 0, 30, 5, 30, 0},   // above: on the top row
        {0, 0, 0, 50, 0, 31},    // right: in the last column
        {0, 40, 0, 10, 0, 10},   // left: in the first column
        {0, 0, 99, 80, 90, 61},  // the text's last line, at its CR
    };
    for (const auto& c : cases) {
        m.ScrollTo(B, c.Top, c.Left);
        m.Select(m.LineStart(c.Line) + c.Col, m.LineStart(c.Line) + c.Col);
        const EditorModel::View v = m.CaretInView(B);
        EXPECT_EQ(v.Top, c.WantTop) << "line " << c.Line << " col " << c.Col;
        EXPECT_EQ(v.Left, c.WantLeft) << "line " << c.Line << " col " << c.Col;
    }
    // A caret on a hidden line counts as the next shown one.
    m.SetLinesHidden(31, 35, true);
    m.ScrollTo(B, 0, 0);
    m.Select(m.LineStart(33), m.LineStart(33));
    EXPECT_EQ(m.CaretInView(B).Top, 22);  // so that line 36 is on the bottom row
}

// ---- what a pane draws -----------------------------------------------------------

// The rows' cells as one letter each: P plain, C comment, S selected.
std::string Kinds(const EditorModel::PaneRow& row)
{
    std::string kinds;
    for (const EditorModel::Run& r : row.Runs)
        kinds += std::string(r.Cells, "PCS"[(int)r.Kind]);
    return kinds;
}

TEST(EditorModelPaint, RowsColumnsAndColours)
{
    EditorModel m = Make("mov eax, 1 ; note\r\tcall \"a;b\" ; x\rdb ';' ; c", 10, 20);
    const struct {
        int Left, SelFrom, SelTo;
        std::vector<std::string> Shown, Kinds;
    } cases[] = {
        {0,
         4,
         7,
         {"mov eax, 1 ; note", "    call \"a;b\" ; x", "db ';' ; c"},  // a tab: to the stop
         {"PPPPSSSPPPPCCCCCC", "PPPPPPPPPPPPPPPCCC", "PPPPPPPCCC"}},   // no comment in quotes
        {0,
         9,
         14,
         {"mov eax, 1 ; note", "    call \"a;b\" ; x", "db ';' ; c"},
         {"PPPPPPPPPSSSSSCCC", "PPPPPPPPPPPPPPPCCC",
          "PPPPPPPCCC"}},  // selected over the comment's start
        {12,
         16,
         31,
         {" note", "b\" ; x", ""},
         {"CCCCS", "SSSSCC", ""}},  // scrolled: columns in view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("left " + std::to_string(c.Left));
        m.ScrollTo(B, 0, c.Left);
        m.Select(c.SelFrom, c.SelTo);
        const std::vector<EditorModel::PaneRow> rows = m.PaneRows(B);
        ASSERT_EQ(rows.size(), 3u);
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].Line, (int)r);
            EXPECT_EQ(rows[r].Shown, c.Shown[r]);
            EXPECT_EQ(Kinds(rows[r]), c.Kinds[r]);
            // Each run is drawn where EM_POSFROMCHAR puts its first character.
            for (const EditorModel::Run& run : rows[r].Runs) {
                const Point p = m.PosFromChar(B, run.From);
                EXPECT_EQ(m.TextLeft() + run.Col * CW, p.x);
                EXPECT_EQ(rows[r].Y, p.y);
            }
        }
    }
}

TEST(EditorModelPaint, ShownLinesOnlyAPartRowAtTheBottomAndNoMoreColumnsThanFit)
{
    EditorModel m = Make(Blanks(40, 60), 10, 20);
    m.SetLinesHidden(2, 4, true);
    m.ScrollTo(B, 1, 0);
    const std::vector<EditorModel::PaneRow> rows = m.PaneRows(B);
    ASSERT_EQ(rows.size(), 11u);  // ten whole rows and the part one below
    std::vector<int> lines;
    for (const auto& r : rows) {
        lines.push_back(r.Line);
        EXPECT_EQ(r.Shown.size(), 21u);  // twenty whole columns and the part one
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(EditorModelPanes, EditStyleBits)
{
    EditorModel m;
    const int cases[][4] = {
        // pane, value, mask, all the bits after
        {A, 1, 1, 1}, {A, 6, 2, 3}, {A, 0, 1, 2}, {A, 5, 5, 7}, {B, 0, 0, 0}, {B, 8, 8, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.SetEditStyle(c[0], c[1], c[2]), c[3]) << c[1] << " mask " << c[2];
}

// ---- the current line ------------------------------------------------------------

// The control keeps one line as its current line: the position messages and
// EM_LINEFROMCHAR move it to the line they answer about, a selection to the
// caret's line; EM_LINEINDEX(-1) answers its start. Painting, EM_GETTEXTRANGE
// and EM_LINEINDEX(n) leave it.
TEST(EditorModelCurrentLine, MovedByWhatAnswersAboutACharacterOnly)
{
    // 60 lines of 9 characters and a CR: line l starts at 10 * l.
    enum Op { SelectAt, PosFrom, CharFrom, LineFrom, TextRange, LineIndexOf, PaneRows, Fold };
    const struct {
        const char* What;
        std::vector<std::pair<Op, int>> Steps;  // the argument: an index, a line or a row
        int Want;                               // the current line after them
    } cases[] = {
        {"a new text: line 0", {}, 0},
        {"a selection: the caret's line", {{SelectAt, 295}}, 29},
        {"EM_POSFROMCHAR: its character's line", {{SelectAt, 295}, {PosFrom, 312}}, 31},
        {"EM_POSFROMCHAR past the end: the last line", {{PosFrom, 9999}}, 60},
        {"EM_POSFROMCHAR before the start: line 0", {{SelectAt, 295}, {PosFrom, -4}}, 0},
        {"EM_CHARFROMPOS: the answer's line", {{SelectAt, 295}, {CharFrom, 7}}, 7},
        {"EM_LINEFROMCHAR", {{SelectAt, 295}, {LineFrom, 401}}, 40},
        {"EM_LINEFROMCHAR(-1): the selection's line", {{PosFrom, 500}, {LineFrom, -1}}, 0},
        {"EM_GETTEXTRANGE leaves it", {{SelectAt, 295}, {TextRange, 500}}, 29},
        {"EM_LINEINDEX(n) leaves it", {{SelectAt, 295}, {LineIndexOf, 44}}, 29},
        {"painting leaves it", {{SelectAt, 295}, {PaneRows, 0}}, 29},
        {"a selection after a position: the caret's line again",
         {{PosFrom, 312}, {SelectAt, 295}},
         29},
        {"a selection that changes nothing still sets it",
         {{SelectAt, 295}, {PosFrom, 500}, {SelectAt, 295}},
         29},
        {"a point on a hidden line's row gives a shown line",
         {{Fold, 0}, {SelectAt, 5}, {CharFrom, 3}},
         8},  // lines 3 to 7 are folded: row 3 shows line 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EditorModel m = Make(Blanks(60, 9), 20, 20);
        for (const auto& step : c.Steps) {
            switch (step.first) {
            case SelectAt: m.Select(step.second, step.second); break;
            case PosFrom: m.AnswerPosFromChar(step.second); break;
            case CharFrom: m.AnswerCharFromPos(m.TextLeft(), step.second * LH); break;
            case LineFrom: m.LineOfChar(step.second); break;
            case TextRange: {
                char out[1024];
                m.TextRange(0, step.second, out);
                break;
            }
            case LineIndexOf: m.LineIndex(step.second); break;
            case PaneRows: m.PaneRows(B); break;
            case Fold: m.SetLinesHidden(3, 7, true); break;
            }
        }
        EXPECT_EQ(m.CurrentLine(), c.Want);
        EXPECT_EQ(m.LineIndex(-1), c.Want * 10);
    }
}

// EM_SCROLLCARET scrolls the current line into view, not the selection's.
TEST(EditorModelCurrentLine, ScrollCaretBringsTheCurrentLineIntoView)
{
    const struct {
        const char* What;
        int Top, Caret, Asked;  // Asked: the index EM_POSFROMCHAR is asked about, or -1
        int WantTop;
    } cases[] = {
        {"the caret's line in view: stays", 20, 295, -1, 20},
        {"the caret's line above the view: on the top row", 40, 295, -1, 29},
        {"the caret's line below the view: on the bottom row", 0, 295, -1, 29 - 9},
        {"a line of the page asked about: that line, though the caret is off it", 35, 295, 412, 35},
        {"a line below the page asked about: on the bottom row", 35, 295, 552, 55 - 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EditorModel m = Make(Blanks(60, 9), 10, 20);
        m.Select(c.Caret, c.Caret);
        m.ScrollTo(B, c.Top, 0);
        if (c.Asked >= 0)
            m.AnswerPosFromChar(c.Asked);
        EXPECT_EQ(m.ScrollCaretView(B).Top, c.WantTop);
    }
}

// ---- tabs ------------------------------------------------------------------------

// A tab spans from its own column to the next stop; positions, points, keys
// and scrolling all go by these display columns.
TEST(EditorModelTabs, ATabReachesTheNextStop)
{
    const struct {
        const char* Text;
        int Width;  // 0: the default
        int Index, WantCol;
    } cases[] = {
        {"x\tA", 0, 2, 4},      {"xxxx\tD", 0, 5, 8},   {"\t\tE", 0, 2, 8},  {"xxx\tA", 0, 4, 4},
        {"ab\tc", 1, 3, 3},     {"ab\tc", 3, 3, 3},     {"abc\td", 3, 4, 6}, {"a\tb\tc", 8, 4, 16},
        {"\t\t\t", 2, 3, 6},    {"a\t\rb\tc", 0, 2, 4},  // the line end after a tab
        {"a\t\rb\tc", 0, 5, 4},                          // the next line starts at column 0 again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Text)) + " width " +
                     std::to_string(c.Width));
        EditorModel m = Make(c.Text);
        if (c.Width)
            m.SetTabWidth(c.Width);
        EXPECT_EQ(m.PosFromChar(B, c.Index).x, m.TextLeft() + c.WantCol * CW);
        EXPECT_EQ(m.ColOf(c.Index), c.WantCol);
    }

    // Every point inside a tab's span gives the tab; the next cell its follower.
    EditorModel m = Make("zx\tyz\r\t\tE");
    m.SetTabWidth(6);
    const int tl = m.TextLeft();
    const struct {
        int Col, Line, Want;
    } points[] = {{1, 0, 1}, {2, 0, 2}, {5, 0, 2}, {6, 0, 3},  {7, 0, 4},  {8, 0, 5}, {30, 0, 5},
                  {0, 1, 6}, {5, 1, 6}, {6, 1, 7}, {11, 1, 7}, {12, 1, 8}, {13, 1, 9}};
    for (const auto& p : points)
        for (int dx : {0, CW - 1})
            EXPECT_EQ(m.CharFromPos(B, tl + p.Col * CW + dx, p.Line * LH), p.Want)
                << "column " << p.Col << " line " << p.Line << " +" << dx;
    // Scrolled into the middle of a tab: the gutter point gives the tab.
    m.ScrollTo(B, 0, 4);
    EXPECT_EQ(m.CharFromPos(B, 0, 0), 2);
    EXPECT_EQ(m.PosFromChar(B, 2).x, tl - 2 * CW);
    EXPECT_EQ(m.PosFromChar(B, 3).x, tl + 2 * CW);
}

TEST(EditorModelTabs, PaintedBlankAcrossTheSpanSelectedOrScrolled)
{
    EditorModel m = Make("zx\tyz\r\t\tE ; c\tm", 10, 20);
    const struct {
        int Left, SelFrom, SelTo;
        std::vector<std::string> Shown, Kinds;
        std::vector<int> First;
    } cases[] = {
        {0, 2, 3, {"zx  yz", "        E ; c   m"}, {"PPSSPP", "PPPPPPPPPPCCCCCCC"}, {0, 6}},
        {0, 7, 8, {"zx  yz", "        E ; c   m"}, {"PPPPPP", "PPPPSSSSPPCCCCCCC"}, {0, 6}},
        // From column 3, inside both lines' first tabs: they are drawn from there.
        {3, 2, 3, {" yz", "     E ; c   m"}, {"SPP", "PPPPPPPCCCCCCC"}, {2, 6}},
        // From column 6, past line 0's end.
        {6, 0, 0, {"", "  E ; c   m"}, {"", "PPPPCCCCCCC"}, {5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("left " + std::to_string(c.Left) + " selection " + std::to_string(c.SelFrom));
        m.ScrollTo(B, 0, c.Left);
        m.Select(c.SelFrom, c.SelTo);
        const std::vector<EditorModel::PaneRow> rows = m.PaneRows(B);
        ASSERT_EQ(rows.size(), 2u);
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].Shown, c.Shown[r]);
            EXPECT_EQ(Kinds(rows[r]), c.Kinds[r]);
            EXPECT_EQ(rows[r].First, c.First[r]);
        }
    }
    // No more cells than fit: a tab at the right edge is cut there.
    EditorModel narrow = Make("abc\tdefghijklmnop\t", 10, 5);
    narrow.SetTabWidth(8);
    const std::vector<EditorModel::PaneRow> rows = narrow.PaneRows(B);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Shown, "abc   ");  // five whole columns and the part one
    EXPECT_EQ(Kinds(rows[0]), "PPPPPP");
}

TEST(EditorModelTabs, KeysAndScrollingGoByColumns)
{
    using Key = EditorModel::Key;
    // Line 0 "\tabc" (columns 4..6 after the tab), line 1 "abcdefg" at 5.
    EditorModel m = Make("\tabc\rabcdefg", 10, 20);
    const struct {
        int Caret;
        Key K;
        int Want;
    } keys[] = {
        {2, Key::Down, 10},  // "b" at column 5: "f" below it
        {7, Key::Up, 0},     // column 2 is inside the tab: the tab
        {11, Key::Up, 3},    // "g" at column 6: "c"
        {4, Key::Down, 12},  // the CR at column 7: column 7 of "abcdefg" is its CR
    };
    for (const auto& k : keys) {
        m.Select(k.Caret, k.Caret);
        EXPECT_EQ(m.KeyTarget(B, k.K, false), k.Want) << "from " << k.Caret;
    }

    // The longest line in columns: a tab counts its span.
    EditorModel wide = Make(std::string(10, '\t') + "x\rshort", 10, 20);
    EXPECT_EQ(wide.MaxLineWidth(), 41);
    EXPECT_EQ(wide.HorizontalBar(B).Max, 42);
    wide.ScrollTo(B, 0, 999);
    EXPECT_EQ(wide.LeftCol(B), 41);
    wide.SetTabWidth(2);
    EXPECT_EQ(wide.MaxLineWidth(), 21);
    EXPECT_EQ(wide.LeftCol(B), 21) << "clamped to the narrower text";
    // The caret after the tabs is kept in view by its column.
    wide.ScrollTo(B, 0, 0);
    wide.SetTabWidth(4);
    wide.Select(10, 10);  // the "x" at column 40
    EXPECT_EQ(wide.CaretInView(B).Left, 40 - 20 + 1);
}
