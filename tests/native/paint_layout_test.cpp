// The paint pass's layout against an editor laid out as the real control
// lays out: fixed cells right of a gutter, a tab reaching the next stop of a
// width the user sets, rows of shown lines (a folded line put at the next
// shown line's row), a pane scrolled sideways by columns.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "engine/paint_layout.h"

namespace {

constexpr int Gutter = 40, Cell = 8, Row = 16;

struct FakeEditor {
    std::string Text;   // the page is the whole text
    int32_t First = 0;  // the index of Text[0]
    int TabWidth = 4;
    int LeftCol = 0;
    std::set<int> Hidden;  // folded lines
    // Hostile answers: no position for these indices; the character request answered so.
    std::set<int32_t> NoPosition;
    bool CharAtFixed = false;
    int32_t CharAtAnswer = 0;
    std::set<int32_t> MisplacedNext;  // put on the row below

    int Positions = 0, CharAts = 0;

    // Lines end at a CR, an LF or a CR LF: an editor that keeps LF.
    std::vector<int> Starts() const
    {
        std::vector<int> s{0};
        for (int i = 0; i < (int)Text.size(); ++i) {
            if (Text[i] == '\r' && i + 1 < (int)Text.size() && Text[i + 1] == '\n')
                continue;
            if (Text[i] == '\r' || Text[i] == '\n')
                s.push_back(i + 1);
        }
        return s;
    }
    int LineOf(int offset) const
    {
        const std::vector<int> s = Starts();
        int line = 0;
        while (line + 1 < (int)s.size() && s[line + 1] <= offset)
            ++line;
        return line;
    }
    int LineEnd(int line) const
    {
        int i = Starts()[line];
        while (i < (int)Text.size() && Text[i] != '\r' && Text[i] != '\n')
            ++i;
        return i;
    }
    // The row of a line: shown lines above it; a folded line has the next shown one's.
    int RowOf(int line) const
    {
        int row = 0;
        for (int l = 0; l < line; ++l)
            row += !Hidden.count(l);
        return row;
    }
    int Column(int offset) const
    {
        int col = 0;
        for (int i = Starts()[LineOf(offset)]; i < offset; ++i)
            col = Text[i] == '\t' ? (col / TabWidth + 1) * TabWidth : col + 1;
        return col;
    }
    LayoutPoint Position(int offset) const
    {
        return {Gutter + (Column(offset) - LeftCol) * Cell, RowOf(LineOf(offset)) * Row};
    }
    int32_t CharAt(LayoutPoint p) const
    {
        const int lines = (int)Starts().size();
        int line = 0;
        for (int row = p.Y / Row; line < lines; ++line)
            if (!Hidden.count(line) && row-- == 0)
                break;
        if (line == lines)
            line = lines - 1;
        // A point in the gutter gives the line's first column in view.
        const int col = LeftCol + (p.X < Gutter ? 0 : (p.X - Gutter) / Cell);
        int i = Starts()[line];
        for (const int end = LineEnd(line); i < end; ++i) {
            const int next =
                Text[i] == '\t' ? (Column(i) / TabWidth + 1) * TabWidth : Column(i) + 1;
            if (next > col)
                break;
        }
        return First + i;
    }

    static bool PositionOf(void* context, int32_t index, LayoutPoint& at)
    {
        FakeEditor& e = *(FakeEditor*)context;
        ++e.Positions;
        if (e.NoPosition.count(index))
            return false;
        const int offset = index - e.First;
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset, (int)e.Text.size());
        at = e.Position(offset);
        if (e.MisplacedNext.count(index))
            at.Y += Row;
        return true;
    }
    static int32_t CharAtPoint(void* context, LayoutPoint p)
    {
        FakeEditor& e = *(FakeEditor*)context;
        ++e.CharAts;
        return e.CharAtFixed ? e.CharAtAnswer : e.CharAt(p);
    }
};

// What was drawn: text as "bytes(x,y)", a tab's blank as "tab(x-right,y)".
struct Drawn {
    std::vector<std::string> Parts;
    static void Text(void* context, LayoutPoint at, const char* bytes, uint32_t count)
    {
        ((Drawn*)context)
            ->Parts.push_back(std::string(bytes, count) + "(" + std::to_string(at.X) + "," +
                              std::to_string(at.Y) + ")");
    }
    static void Blank(void* context, LayoutPoint at, int32_t right)
    {
        ((Drawn*)context)
            ->Parts.push_back("tab(" + std::to_string(at.X) + "-" + std::to_string(right) + "," +
                              std::to_string(at.Y) + ")");
    }
    std::string Joined() const
    {
        std::string s;
        for (const std::string& p : Parts)
            s += (s.empty() ? "" : " ") + p;
        return s;
    }
};

struct Occ {
    uint32_t Offset, Length;
};

// Lays the occurrences out over the editor's whole text, in order.
std::string LayOut(FakeEditor& e, std::vector<Occ> occurrences)
{
    Drawn drawn;
    PageLayout layout;
    BeginPageLayout(layout, e.Text.data(), (uint32_t)e.Text.size(), e.First, 0,
                    LayoutEditor{FakeEditor::PositionOf, FakeEditor::CharAtPoint, &e},
                    LayoutCanvas{Drawn::Text, Drawn::Blank, &drawn});
    for (const Occ& o : occurrences)
        LayOutOccurrence(layout, o.Offset, o.Length);
    return drawn.Joined();
}

TEST(PaintLayout, EveryPartWhereTheEditorPutsIt)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<Occ> Occurrences;
        int TabWidth;
        std::string Want;
    } cases[] = {
        {"a plain occurrence, at its first byte", "mov eax", {{4, 3}}, 4, "eax(72,0)"},
        // The case rule lets ')' match a tab: word x)y over zx<tab>yz.
        {"after a tab, at its own position", "zx\tyz", {{1, 3}}, 4, "x(48,0) tab(56-72,0) y(72,0)"},
        {"a tab of width 8", "zx\tyz", {{1, 3}}, 8, "x(48,0) tab(56-104,0) y(104,0)"},
        {"a tab of width 1", "zx\tyz", {{1, 3}}, 1, "x(48,0) tab(56-64,0) y(64,0)"},
        {"a tab on a stop reaches the next",
         "xxxx\tD",
         {{3, 3}},
         4,
         "x(64,0) tab(72-104,0) D(104,0)"},
        {"a tab first", "\tab", {{0, 2}}, 4, "tab(40-72,0) a(72,0)"},
        {"a tab last, up to the next character", "a\tb", {{0, 2}}, 4, "a(40,0) tab(48-72,0)"},
        {"a tab last in the text, up to the text's end",
         "a\t",
         {{0, 2}},
         4,
         "a(40,0) tab(48-72,0)"},
        {"two tabs in a row", "x\t\tE", {{0, 4}}, 4, "x(40,0) tab(48-72,0) tab(72-104,0) E(104,0)"},
        {"a CR splits the occurrence", "a\rb", {{0, 3}}, 4, "a(40,0) b(40,16)"},
        {"so does an LF", "a\nb", {{0, 3}}, 4, "a(40,0) b(40,16)"},
        {"and a CR LF", "a\r\nb", {{0, 4}}, 4, "a(40,0) b(40,16)"},
        {"a line end alone draws nothing", "a\r\nb", {{1, 2}}, 4, ""},
        {"a tab and a line end", "x\t\ry", {{0, 4}}, 4, "x(40,0) tab(48-72,0) y(40,16)"},
        {"occurrences on several lines",
         "ab\nab\rab",
         {{0, 2}, {3, 2}, {6, 2}},
         4,
         "ab(40,0) ab(40,16) ab(40,32)"},
    };
    for (const Case& c : cases) {
        FakeEditor e;
        e.Text = c.Text;
        e.TabWidth = c.TabWidth;
        EXPECT_EQ(LayOut(e, c.Occurrences), c.Want) << c.Name;
    }
}

// What the editor does not show is not drawn: a folded line (put at the next
// shown line's row), the part of a line scrolled out to the left (over the
// gutter); with an editor that keeps LF, for the lines an LF ends as well.
TEST(PaintLayout, OnlyWhatTheEditorShows)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<Occ> Occurrences;
        std::set<int> Hidden;
        int LeftCol;
        std::string Want;
    } cases[] = {
        {"a folded line", "a\rb\rc", {{2, 1}}, {1}, 0, ""},
        {"a folded line after a shown one", "ab\rab\rc", {{0, 2}, {3, 2}}, {1}, 0, "ab(40,0)"},
        {"a folded line an LF ends", "ab\nab\nc", {{0, 2}, {3, 2}}, {1}, 0, "ab(40,0)"},
        {"an occurrence into a folded line", "a\rb\rc", {{0, 3}}, {1}, 0, "a(40,0)"},
        {"scrolled sideways, from the first column in view", "abcdef", {{1, 3}}, {}, 2, "cd(40,0)"},
        {"scrolled out of view", "abcdef", {{0, 2}}, {}, 2, ""},
        {"a short line scrolled out, after a long one",
         "xyab\rab",
         {{2, 2}, {5, 2}},
         {},
         2,
         "ab(40,0)"},
        {"the same with an LF", "xyab\nab", {{2, 2}, {5, 2}}, {}, 2, "ab(40,0)"},
        {"the next line in view again",
         "xyab\nxyab",
         {{2, 2}, {7, 2}},
         {},
         2,
         "ab(40,0) ab(40,16)"},
        {"a tab scrolled into view", "ab\tcd", {{1, 4}}, {}, 1, "b(40,0) tab(48-64,0) cd(64,0)"},
    };
    for (const Case& c : cases) {
        FakeEditor e;
        e.Text = c.Text;
        e.Hidden = c.Hidden;
        e.LeftCol = c.LeftCol;
        EXPECT_EQ(LayOut(e, c.Occurrences), c.Want) << c.Name;
    }
}

// Where nothing needs more, an occurrence costs one position request, and a
// line one character request; a tab costs its own position (when text comes
// before it) and the next character's.
TEST(PaintLayout, AsksTheEditorNoMoreThanItNeeds)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<Occ> Occurrences;
        int Positions, CharAts;
    } cases[] = {
        {"three on a line", "eax eax eax", {{0, 3}, {4, 3}, {8, 3}}, 3, 1},
        {"one on each of three lines", "eax\neax\reax", {{0, 3}, {4, 3}, {8, 3}}, 3, 3},
        {"across a line end", "ea\rx", {{0, 4}}, 2, 2},
        {"through a tab", "zx\tyz", {{1, 3}}, 3, 1},
        {"from a tab", "\tab", {{0, 2}}, 2, 1},
    };
    for (const Case& c : cases) {
        FakeEditor e;
        e.Text = c.Text;
        LayOut(e, c.Occurrences);
        EXPECT_EQ(e.Positions, c.Positions) << c.Name;
        EXPECT_EQ(e.CharAts, c.CharAts) << c.Name;
    }
}

// An editor may answer anything: no position, a character of no line on the
// page, the next character somewhere else. What it does not place is not
// drawn; what it does is drawn where it says.
TEST(PaintLayout, WhatTheEditorDoesNotPlaceIsNotDrawn)
{
    struct Case {
        const char* Name;
        std::string Text;
        int32_t First;
        std::vector<Occ> Occurrences;
        std::set<int32_t> NoPosition, MisplacedNext;
        bool CharAtFixed;
        int32_t CharAtAnswer;
        std::string Want;
    } cases[] = {
        {"no position for the occurrence",
         "eax eax",
         0,
         {{0, 3}, {4, 3}},
         {0},
         {},
         false,
         0,
         "eax(72,0)"},
        {"no position after a tab", "zx\tyz", 0, {{1, 3}}, {3}, {}, false, 0, "x(48,0)"},
        {"no position for the tab", "zx\tyz", 0, {{1, 3}}, {2}, {}, false, 0, "x(48,0)"},
        {"the next character on another row",
         "zx\tyz",
         0,
         {{1, 3}},
         {},
         {3},
         false,
         0,
         "x(48,0) y(72,16)"},
        {"a character before the page", "eax", 0, {{0, 3}}, {}, {}, true, -1, ""},
        {"a character past the line", "eax\reax", 0, {{0, 3}}, {}, {}, true, 5, ""},
        {"a character far past the last line", "eax", 0, {{0, 3}}, {}, {}, true, 0x7FFFFFFF, ""},
        {"the lowest character of all", "eax", 100, {{0, 3}}, {}, {}, true, INT32_MIN, ""},
    };
    for (const Case& c : cases) {
        FakeEditor e;
        e.Text = c.Text;
        e.First = c.First;
        e.NoPosition = c.NoPosition;
        e.MisplacedNext = c.MisplacedNext;
        e.CharAtFixed = c.CharAtFixed;
        e.CharAtAnswer = c.CharAtAnswer;
        EXPECT_EQ(LayOut(e, c.Occurrences), c.Want) << c.Name;
    }
}

// An occurrence reported past the page's end is drawn only as far as the page.
TEST(PaintLayout, NothingPastThePage)
{
    FakeEditor e;
    e.Text = "xx ab";
    EXPECT_EQ(LayOut(e, {{3, 5}}), "ab(64,0)");
}

}  // namespace
