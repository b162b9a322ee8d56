// The add-in's paint pass as a user sees it: the occurrences drawn over the
// editor's text in their styles' colours, clipped to the editor rectangle, the
// status bar's fifth part, the size limit of the visible range, the caret, and
// what it makes of an editor that misreports.
#include "scenario.h"
#include "import_spy.h"

using namespace standin;

namespace {

struct Style {
    const char* Name;
    COLORREF Text, Back;
};
// The default colours (the settings file starts empty).
const Style WordStyle = {"Word", 0x000000FE, 0x0000FF00};
const Style StringStyle = {"String", 0x00FFFF80, 0x00404080};
const Style CaseStyle = {"Case", 0x0080FFFF, 0x00400040};
const Style SelectStyle = {"Select", 0x00000000, 0x00C8E01F};
const Style* const Styles[] = {&WordStyle, &StringStyle, &CaseStyle, &SelectStyle};

// The characters as they should look once highlighted: drawn in the style's
// colours with the editor's font, one cell each, ampersands as themselves.
Snapshot Rendered(HFONT font, const std::string& text, const Style& style, int width, int height)
{
    Snapshot ref;
    ref.Width = width;
    ref.Height = height;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, dib);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, style.Text);
    SetBkColor(dc, style.Back);
    SetBkMode(dc, OPAQUE);
    RECT box = {0, 0, width, height};
    DrawTextA(dc, text.c_str(), (int)text.size(), &box, DT_NOPREFIX);
    GdiFlush();
    const DWORD* p = (const DWORD*)bits;
    ref.Pixels.resize((size_t)width * height);
    for (size_t i = 0; i < ref.Pixels.size(); ++i)
        ref.Pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ref;
}

// Pixels of `shot` from (x, y) on that differ from `ref`.
int Differences(const Snapshot& shot, int x, int y, const Snapshot& ref)
{
    int n = 0;
    for (int j = 0; j < ref.Height; ++j)
        for (int i = 0; i < ref.Width; ++i)
            n += shot.At(x + i, y + j) != ref.At(i, j);
    return n;
}

// Pixels in `area` painted in any style's background colour.
int Highlighted(const Snapshot& shot, RECT area)
{
    int n = 0;
    for (const Style* s : Styles)
        n += shot.Count(s->Back, area);
    return n;
}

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

const char* const CountsFormat = "On Page: Words %d / Strings %d / No case %d";

std::string CountsText(int words, int strings, int noCase)
{
    char text[96];
    wsprintfA(text, CountsFormat, words, strings, noCase);
    return text;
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

}  // namespace

SCENARIO("paint: the four styles in both panes of a split view, drawn with their own characters")
{
    Fixture f;
    REQUIRE(f.Ready);
    // Selected eax (Select); eax and the case-only EAX, whole words (Word);
    // xeaxy (String); Eaxy (Case).
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    const Editor& e = Ed(ed);
    REQUIRE(e.Split());
    PumpMessages();
    f.ide.Rec().Clear();
    PaintNow(ed);
    const std::vector<Entry> log = f.ide.Rec().Entries();

    struct Occ { LONG Index; const char* Bytes; const Style* S; } cases[] = {
        {4, "eax", &SelectStyle}, {9, "eax", &WordStyle}, {13, "EAX", &WordStyle}, {18, "eax", &StringStyle}, {23, "Eax", &CaseStyle},
    };
    const int cw = e.CharWidth(), lh = e.LineHeight();
    for (int pane = 0; pane < 2; ++pane) {
        const Snapshot shot = Capture(e.Pane(pane));
        int expectedBack[4] = {0, 0, 0, 0};
        for (const Occ& c : cases) {
            const POINTL p = PosFromChar(ed, c.Index);
            const Snapshot want = Rendered(f.ide.Font(), c.Bytes, *c.S, 3 * cw, lh);
            const std::string at = std::string(c.S->Name) + " " + c.Bytes + " at " + std::to_string(c.Index) +
                                   " in pane " + std::to_string(pane);
            CHECK_EQ_AT(Differences(shot, p.x, p.y, want), 0, at);
            // The cell after it is the editor's own again.
            const RECT next = {p.x + 3 * cw, p.y, p.x + 4 * cw, p.y + lh};
            CHECK_EQ_AT(Highlighted(shot, next), 0, at + ": the cell after it");
            for (int s = 0; s < 4; ++s)
                expectedBack[s] += want.Count(Styles[s]->Back);
        }
        // Nothing else is highlighted anywhere in the pane.
        for (int s = 0; s < 4; ++s)
            CHECK_EQ_AT(shot.Count(Styles[s]->Back), expectedBack[s],
                        std::string(Styles[s]->Name) + " pixels in pane " + std::to_string(pane));
    }
    CHECK_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(3, 3, 2));

    // Each pane's pass asked the editor control, the current EditWindow, for
    // every position it drew at, and nothing of the panes.
    size_t passes = 0, positions = 0;
    for (const Entry& entry : log) {
        passes += entry.Where == Channel::Pane && entry.Message == WM_PAINT;
        const bool geometry = entry.Message == EM_POSFROMCHAR || entry.Message == EM_GETRECT ||
                              entry.Message == EM_CHARFROMPOS || entry.Message == EM_GETTEXTRANGE;
        if (!geometry)
            continue;
        CHECK_EQ_AT(entry.Where == Channel::Editor && entry.Window == ed && entry.EditWindowAtCall == ed, true,
                    Describe(entry));
        positions += entry.Message == EM_POSFROMCHAR;
    }
    CHECK_EQ(passes, (size_t)2);
    CHECK_EQ(positions, 2 * (sizeof cases / sizeof cases[0]));
}

SCENARIO("paint: an ampersand in an occurrence is drawn as itself, over all of its cells")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov a&b, 1\rpush a&b\r&&x &&x\r");
    const Editor& e = Ed(ed);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    struct Occ { LONG Index; const char* Bytes; const Style* S; };
    struct Row { const char* Name; LONG SelMin, SelMax; std::vector<Occ> Drawn; } rows[] = {
        {"a&b", 4, 7, {{4, "a&b", &SelectStyle}, {16, "a&b", &WordStyle}}},
        {"&&x", 20, 23, {{20, "&&x", &SelectStyle}, {24, "&&x", &WordStyle}}},
    };
    for (const Row& row : rows) {
        Select(ed, row.SelMin, row.SelMax);
        ParkFocus(f.ide);
        PaintNow(ed);
        const Snapshot shot = Capture(e.Pane(0));
        for (const Occ& o : row.Drawn) {
            const POINTL p = PosFromChar(ed, o.Index);
            const std::string at = std::string(row.Name) + " at " + std::to_string(o.Index);
            CHECK_EQ_AT(Differences(shot, p.x, p.y, Rendered(f.ide.Font(), o.Bytes, *o.S, 3 * cw, lh)), 0, at);
            // Its last cell too is highlighted: prefix processing would draw one
            // character fewer and leave the editor's own last character beside it.
            const RECT last = {p.x + 2 * cw, p.y, p.x + 3 * cw, p.y + lh};
            CHECK_EQ_AT(shot.Count(o.S->Back, last) > 0, true, at + ": third cell");
            CHECK_EQ_AT(shot.Count(Editor::Paper, last), 0, at + ": third cell");
        }
    }
}

SCENARIO("paint: five status parts after a highlighted paint, the fourth's edge from the bar's width")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> hostParts = StatusParts(bar);
    REQUIRE(hostParts.size() == 4);
    RECT frame, client;
    GetWindowRect(f.ide.Main(), &frame);
    GetClientRect(f.ide.Main(), &client);
    const int border = (frame.right - frame.left) - client.right;  // main width minus bar width
    Select(ed, 4, 7);

    // Bar widths on both sides of 800, where W - 250 meets the third edge
    // + 250: wider, the add-in's part is 250; narrower, the host's fourth is.
    struct Row { int BarWidth; int Edge; } rows[] = {
        {1200, 950}, {900, 650}, {801, 551}, {800, 550}, {799, 550}, {600, 550}, {200, 550},
    };
    for (const Row& row : rows) {
        MoveWindow(f.ide.Main(), 0, 0, row.BarWidth + border, frame.bottom - frame.top, TRUE);
        PumpMessages();
        RECT r;
        GetWindowRect(bar, &r);
        const std::string at = "bar " + std::to_string(row.BarWidth);
        CHECK_EQ_AT(r.right - r.left, (LONG)row.BarWidth, at);
        PaintNow(ed);
        CHECK_EQ_AT(StatusParts(bar), (std::vector<int>{hostParts[0], hostParts[1], hostParts[2], row.Edge, -1}), at);
        CHECK_EQ_AT(StatusText(bar, 4), CountsText(3, 3, 2), at);
    }

    // No word (a blank selected): the host's four parts come back, its first
    // three edges as they were; the next word brings the fifth part again.
    Select(ed, 3, 4);
    PaintNow(ed);
    CHECK_EQ(StatusParts(bar), (std::vector<int>{hostParts[0], hostParts[1], hostParts[2], -1}));
    Select(ed, 13, 16);  // EAX
    PaintNow(ed);
    CHECK_EQ(StatusParts(bar).size(), (size_t)5);
    CHECK_EQ(StatusText(bar, 4), CountsText(3, 1, 4));

    // A word with no occurrence on the page still reports, with zeros.
    SetText(ed, "mov ebx, 1\r" + std::string(60, '\r') + "eax\r");
    Select(ed, 71, 74);
    ScrollTo(ed, 0, 0);
    ScrollTo(ed, 1, 0);
    PaintNow(ed);
    CHECK_EQ(StatusText(bar, 4), CountsText(0, 0, 0));
    CHECK_EQ(StatusParts(bar).size(), (size_t)5);
}

SCENARIO("paint: scrolled sideways, occurrences are clipped at the editor rectangle yet counted")
{
    Fixture f;
    REQUIRE(f.Ready);
    const int left = 20;  // first column shown
    // Line 0: eax left of the view, one across its left edge, one shown.
    // Line 1: one across the rectangle's right edge (set below), one far right.
    std::string line0 = std::string(60, ' ');
    line0.replace(0, 3, "eax");
    line0.replace(left - 1, 3, "eax");   // columns 19..21: one cell outside
    line0.replace(40, 3, "eax");
    std::string line1 = std::string(300, ' ');
    const int inside = 60;               // columns of the rectangle
    line1.replace(left + inside - 1, 3, "eax");  // one cell inside
    line1.replace(250, 3, "eax");
    const HWND ed = f.OpenCode(line0 + "\r" + line1 + "\r");
    Editor& e = Ed(ed);
    e.SetSplit(false);
    const int cw = e.CharWidth(), lh = e.LineHeight();
    const HWND pane = e.Pane(0);
    // The control reports a text rectangle narrower than the pane, as one
    // with a right margin would: the add-in must not draw right of it.
    const LONG rectRight = e.TextLeft() + inside * cw;
    e.AnswerFilter = [rectRight](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
        if (message == EM_GETRECT)
            ((RECT*)lParam)->right = rectRight;
        return answer;
    };
    ScrollTo(ed, 0, 0, left);
    ParkFocus(f.ide);
    PaintNow(pane);
    const Snapshot before = Capture(pane);  // no word yet

    Select(ed, 40, 43);
    ParkFocus(f.ide);
    PaintNow(pane);
    const Snapshot after = Capture(pane);
    const RECT rect = EditorRect(ed);
    REQUIRE(rect.left == e.TextLeft() && rect.right == rectRight);

    // Outside the rectangle (the gutter, and right of its edge) the pane is
    // exactly as the editor painted it.
    CHECK_EQ(Changed(before, after, RECT{0, 0, rect.left, after.Height}), 0);
    CHECK_EQ(Changed(before, after, RECT{rect.right, 0, after.Width, after.Height}), 0);
    // Inside, the parts of the straddling occurrences are highlighted.
    const RECT leftPart = {rect.left, 0, rect.left + 2 * cw, lh};
    CHECK_EQ(after.Count(WordStyle.Back, leftPart) > 0, true);
    CHECK_EQ(after.Count(Editor::Paper, leftPart), 0);
    const RECT rightPart = {rect.right - cw, lh, rect.right, 2 * lh};
    CHECK_EQ(after.Count(WordStyle.Back, rightPart) > 0, true);
    CHECK_EQ(after.Count(Editor::Paper, rightPart), 0);
    // All five are counted: the whole lines are in the visible range.
    CHECK_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(5, 5, 0));
}

SCENARIO("paint: a visible range of 10,239 characters is highlighted; one of 10,240 is not")
{
    Fixture f;
    REQUIRE(f.Ready);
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
    REQUIRE(CharFromPos(ed, rect.left, rect.top) == 0);
    REQUIRE(CharFromPos(ed, rect.right, rect.bottom) == 10239);

    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PumpMessages();
    fetched.clear();
    PaintNow(ed);
    // The whole range asked for, and the word at its very end counted.
    REQUIRE(fetched.size() == 2);  // one per pane
    CHECK_EQ(fetched[0].chrg.cpMin, 0L);
    CHECK_EQ(fetched[0].chrg.cpMax, 10239L);
    const std::string counted = CountsText(4, 3, 1);
    CHECK_EQ(StatusText(bar, 4), counted);
    for (int pane = 0; pane < 2; ++pane) {
        const Snapshot shot = Capture(e.Pane(pane));
        CHECK_EQ_AT(shot.Count(SelectStyle.Back) > 0 && shot.Count(WordStyle.Back) > 0, true, "pane " + std::to_string(pane));
    }

    // One more character: other counts, nothing fetched, nothing drawn, and
    // the status bar keeps what it showed.
    std::string tooLarge = Page(10240, 8, {{0, "eax"}, {20, "eax"}});
    SetText(ed, tooLarge);
    REQUIRE(CharFromPos(ed, rect.right, rect.bottom) == 10240);
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PumpMessages();
    fetched.clear();
    PaintNow(ed);
    CHECK_EQ(fetched.size(), (size_t)0);
    CHECK_EQ(StatusText(bar, 4), counted);
    CHECK_EQ(StatusParts(bar).size(), (size_t)5);
    for (int pane = 0; pane < 2; ++pane) {
        const Snapshot shot = Capture(e.Pane(pane));
        CHECK_EQ_AT(Highlighted(shot, Whole(shot)), 0, "pane " + std::to_string(pane));
    }
    e.AnswerFilter = nullptr;
}

SCENARIO("paint: the caret is hidden before the pane paints and shown after, on every path")
{
    Fixture f;
    REQUIRE(f.Ready);
    const std::string small = "mov eax, eax\rEAX\r";
    const std::string large = Page(12000, 8, {{0, "eax"}});
    const HWND ed = f.OpenCode(small);
    Editor& e = Ed(ed);
    ImportSpy spy("Wordglint.dll", &f.ide.Rec());
    REQUIRE(spy.Installed());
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
                if (log[i].Where == Channel::Pane && log[i].Window == h && log[i].Message == WM_PAINT)
                    paintAt = i;
            REQUIRE(paintAt != SIZE_MAX);
            std::vector<CaretCall> calls;
            for (const CaretCall& c : spy.CaretCalls())
                if (c.Window == h)
                    calls.push_back(c);
            REQUIRE(calls.size() == 2);
            CHECK_EQ_AT(!calls[0].Show && calls[0].LogIndex <= paintAt, true, at + ": hidden before it paints");
            CHECK_EQ_AT(calls[1].Show && calls[1].LogIndex > paintAt, true, at + ": shown after");
        }
        CHECK_EQ_AT(spy.CaretCalls().size(), (size_t)4, row.Name);
    }
}

SCENARIO("paint: an editor claiming more text than the range holds: only the range is scanned")
{
    Fixture f;
    REQUIRE(f.Ready);
    // A first page full of eax leaves its text in the add-in's page buffer.
    std::string full;
    for (int i = 0; i < 150; ++i)
        full += i % 15 == 14 ? "eax\r" : "eax ";
    const HWND ed = f.OpenCode(full);
    Editor& e = Ed(ed);
    Select(ed, 0, 3);
    PaintNow(ed);
    CHECK_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(150, 150, 0));

    // Now three characters, and a control that says it copied 600 more.
    SetText(ed, "eax");
    e.AnswerFilter = [](UINT message, WPARAM, LPARAM, LRESULT answer) {
        return message == EM_GETTEXTRANGE ? answer + 600 : answer;
    };
    Select(ed, 0, 3);
    ParkFocus(f.ide);
    PaintNow(ed);
    CHECK_EQ(StatusText(f.ide.StatusBar(), 4), CountsText(1, 1, 0));
    const Snapshot shot = Capture(e.Pane(0));
    CHECK_EQ(Highlighted(shot, Whole(shot)), shot.Count(SelectStyle.Back));
    CHECK_EQ(shot.Count(SelectStyle.Back) > 0, true);
}

SCENARIO("paint: a visible range with a negative end is not drawn and leaves the status bar")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\r");
    Editor& e = Ed(ed);
    const HWND bar = f.ide.StatusBar();
    // The control's answers replaced: EM_LINEINDEX gives the range's first
    // character, EM_CHARFROMPOS at the bottom-right corner its last.
    struct Row { const char* Name; LONG First, Last; } rows[] = {
        {"first -1", -1, 10}, {"last -1", 0, -1}, {"both negative", -9, -2}, {"first -1, last 0", -1, 0},
    };
    for (const Row& row : rows) {
        e.AnswerFilter = nullptr;
        Select(ed, 13, 16);
        PaintNow(ed);
        const std::string shown = StatusText(bar, 4);
        REQUIRE(shown == CountsText(3, 1, 2));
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
        CHECK_EQ_AT(fetches, 0, row.Name);
        CHECK_EQ_AT(StatusText(bar, 4), shown, row.Name);
        for (int pane = 0; pane < 2; ++pane) {
            const Snapshot shot = Capture(e.Pane(pane));
            CHECK_EQ_AT(Highlighted(shot, Whole(shot)), 0, std::string(row.Name) + ", pane " + std::to_string(pane));
        }
        e.AnswerFilter = nullptr;
    }
}
