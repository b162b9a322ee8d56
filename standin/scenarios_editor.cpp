// The editor control's own answers and geometry, without an add-in.
#include "scenario.h"
#include <richedit.h>

using namespace standin;

namespace {

// Every scenario here opens its fixture with these options, so the answers checked are the editor
// control's own, with no add-in loaded that could hook a pane or draw over it.
FixtureOptions NoAddin()
{
    FixtureOptions o;
    o.LoadAddin = false;
    return o;
}

// Mixed line ends, an empty line, a tab and a line longer than the others.
const std::string Mixed =
    "start:\r\n"
    "    mov eax, hWnd\r\n"
    "\n"
    "    push offset Buffer ; the buffer\r"
    "\tcall MessageBoxA\r\n"
    "    invoke wsprintfA, addr Buffer, addr Format, eax, ecx, edx, ebx, esi, edi\r\n"
    "    ret";

// One scroll position: the pane, the line at its top and the number of columns scrolled off to the
// left. ScrollTo takes the three in this order.
struct View {
    int Pane, Top, Left;
};

}  // namespace

SCENARIO("editor: EM_POSFROMCHAR and EM_CHARFROMPOS invert each other, at rest and scrolled")
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode(Mixed);
    Editor& e = Ed(ed);
    // A view with Left above 0 puts the first columns of every line left of the rectangle, and one
    // with Top above 0 puts whole lines above it. The round trip below must hold for those
    // characters too, not just for the visible ones.
    const View views[] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 3, 5}, {1, 1, 2}, {1, 0, 0}};
    for (const View& v : views) {
        ScrollTo(ed, v.Pane, v.Top, v.Left);
        const std::string at = "pane " + std::to_string(v.Pane) + " top " + std::to_string(v.Top) +
                               " left " + std::to_string(v.Left);
        const RECT rc = EditorRect(ed);
        // The first character of the top line sits at the rectangle's corner,
        // shifted left by the columns scrolled away.
        const POINTL corner = PosFromChar(ed, e.LineStart(v.Top));
        CHECK_EQ_AT(corner.x, rc.left - v.Left * e.CharWidth(), at);
        CHECK_EQ_AT(corner.y, rc.top, at);

        std::string firstMismatch;
        const LONG length = (LONG)e.Text().size();
        // The index runs up to and including length, because the position after the last character
        // is a valid caret place with a point of its own. The loop ends at the first mismatch, so
        // one check reports it with its numbers.
        for (LONG i = 0; i <= length && firstMismatch.empty(); ++i) {
            const POINTL p = PosFromChar(ed, i);
            const LONG back = CharFromPos(ed, p.x, p.y);
            // The far corner pixel of the cell must still give i. This fails if the hit test
            // rounds to the nearest character boundary instead of taking the cell the point lies
            // in.
            const LONG inside = CharFromPos(ed, p.x + e.CharWidth() - 1, p.y + e.LineHeight() - 1);
            const POINTL next = PosFromChar(ed, i + 1);
            // The CR is the last character of its line and its successor starts the next one, so
            // no step in x is expected there. A tab is not excepted: it must be one cell wide like
            // any other character. At i == length the point of i + 1 goes only into the message.
            const bool sameLine = i < length && e.Text()[i] != '\r';
            if (back != i || inside != i || (sameLine && next.x - p.x != e.CharWidth()))
                firstMismatch = "index " + std::to_string(i) + ": at (" + std::to_string(p.x) + "," +
                                std::to_string(p.y) + ") back " + std::to_string(back) + ", inside " +
                                std::to_string(inside) + ", next x " + std::to_string(next.x);
        }
        CHECK_EQ_AT(firstMismatch, std::string(), at);
    }
}

SCENARIO("editor: a character is drawn in the cell EM_POSFROMCHAR gives, in either pane")
{
    Fixture f(NoAddin());
    // A page of blanks with one mark; the mark's ink must fall in its cell.
    struct Case { int Line, Col; View V; } cases[] = {
        {0, 0, {0, 0, 0}}, {3, 7, {0, 0, 0}}, {6, 12, {0, 2, 4}}, {2, 3, {1, 0, 0}}, {5, 9, {1, 3, 6}},
    };
    std::string text;
    for (int l = 0; l < 12; ++l)
        text += std::string(30, ' ') + "\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    for (const Case& c : cases) {
        // Each case marks a fresh copy of the blank page, so the mark of the case before is gone
        // and all ink found belongs to this one.
        std::string marked = text;
        const LONG index = c.Line * 31 + c.Col;  // 30 blanks and a CR a line
        marked[index] = '#';
        SetText(ed, marked);
        // Scrolling comes after the text is replaced, so the case's view is the one painted
        // whatever the replacement does to the scroll position.
        ScrollTo(ed, c.V.Pane, c.V.Top, c.V.Left);
        ParkFocus(f.ide);  // no caret: its bar is ink too
        const HWND pane = e.Pane(c.V.Pane);
        PaintNow(pane);
        const Snapshot shot = Capture(pane);
        const RECT rc = EditorRect(ed);
        const POINTL p = PosFromChar(ed, index);
        // An inside-out box: the first ink pixel replaces all four sides. With no ink it stays at
        // left 100000 and right -1.
        RECT ink = {100000, 100000, -1, -1};
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (shot.At(x, y) == Editor::Ink) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are exclusive, as in any RECT: a single pixel at x 40 gives
                    // 40..41. That allows the comparison with p.x + CharWidth() by <=.
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        const std::string at = "line " + std::to_string(c.Line) + " col " + std::to_string(c.Col) +
                               " pane " + std::to_string(c.V.Pane);
        // This has to be checked by itself, because the untouched box would pass both cell checks
        // below: 100000 is not less than p.x, and -1 is not beyond the cell.
        CHECK_EQ_AT(ink.right > ink.left, true, at + ": no ink found");
        CHECK_EQ_AT(ink.left >= p.x && ink.right <= p.x + e.CharWidth(), true,
                    at + ": ink x " + std::to_string(ink.left) + ".." + std::to_string(ink.right) +
                        ", cell from " + std::to_string(p.x));
        CHECK_EQ_AT(ink.top >= p.y && ink.bottom <= p.y + e.LineHeight(), true,
                    at + ": ink y " + std::to_string(ink.top) + ".." + std::to_string(ink.bottom) +
                        ", cell from " + std::to_string(p.y));
    }
}

SCENARIO("editor: EM_GETTEXTRANGE copies cpMin to cpMax-1 and a NUL, and no more")
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("abcdef\r\nghij");  // held as "abcdef\rghij", 11 characters
    // Want is null where the range is refused. Count is 0 for an empty range as well, so only the
    // buffer tells the two apart: 2..2 still writes its NUL, while 5..3 leaves even the first byte
    // alone.
    struct Case { LONG Min, Max; const char* Want; LONG Count; } cases[] = {
        {0, 3, "abc", 3},
        {2, 2, "", 0},
        {4, -1, "ef\rghij", 7},       // -1: to the end
        {0, -1, "abcdef\rghij", 11},
        {9, 50, "ij", 2},             // past the end: up to the end
        {5, 3, nullptr, 0},           // reversed: nothing copied
        {-1, 2, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string out;
        const LONG n = TextRange(ed, c.Min, c.Max, out);
        const std::string at = std::to_string(c.Min) + ".." + std::to_string(c.Max);
        CHECK_EQ_AT(n, c.Count, at);
        if (c.Want) {
            CHECK_EQ_AT(out.substr(0, n), std::string(c.Want), at);
            CHECK_EQ_AT(out[n], '\0', at + ": NUL after the text");
            // For 0..3 the text fills bytes 0 to 2 and the NUL byte 3, so byte 4 must still hold
            // the '#' fill.
            CHECK_EQ_AT(out[n + 1], '#', at + ": byte after the NUL untouched");
        } else {
            CHECK_EQ_AT(out[0], '#', at + ": buffer untouched");
        }
    }
}

SCENARIO("editor: CR LF, LF and CR all end a line as one CR; EM_LINEINDEX and EM_LINEFROMCHAR")
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("ab\r\ncd\nef\rgh");
    char text[32] = "";
    // Twelve bytes go in and eleven are held, since CR LF shrinks to one CR. The answer does not
    // count the terminating NUL.
    CHECK_EQ((LONG)SendMessageA(ed, WM_GETTEXT, sizeof text, (LPARAM)text), 11L);
    CHECK_EQ(std::string(text), std::string("ab\rcd\ref\rgh"));  // lines start at 0, 3, 6, 9
    const LONG fromChar[][2] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 2}, {9, 3}, {11, 3}, {99, 3}};
    for (const auto& c : fromChar)
        CHECK_EQ_AT((LONG)SendMessageA(ed, EM_LINEFROMCHAR, c[0], 0), c[1], "char " + std::to_string(c[0]));
    const LONG index[][2] = {{0, 0}, {1, 3}, {2, 6}, {3, 9}, {4, -1}};
    for (const auto& c : index)
        CHECK_EQ_AT((LONG)SendMessageA(ed, EM_LINEINDEX, c[0], 0), c[1], "line " + std::to_string(c[0]));
    CHECK_EQ((LONG)SendMessageA(ed, EM_GETLINECOUNT, 0, 0), 4L);
    // -1 means the line of the selection.
    Select(ed, 7, 7);
    CHECK_EQ((LONG)SendMessageA(ed, EM_LINEINDEX, (WPARAM)-1, 0), 6L);
    CHECK_EQ((LONG)SendMessageA(ed, EM_LINEFROMCHAR, (WPARAM)-1, 0), 2L);
}

SCENARIO("editor: two RAEditChild panes in the record, EM_GETRECT follows the active pane")
{
    Fixture f(NoAddin());
    std::string text;
    for (int l = 0; l < 200; ++l)
        text += "line " + std::to_string(l) + std::string(300, '.') + "\r\n";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    const HWND a = PaneA(ed), b = PaneB(ed);
    REQUIRE(a && b && a != b);
    char cls[64];
    GetClassNameA(a, cls, sizeof cls);
    CHECK_EQ(std::string(cls), std::string("RAEditChild"));
    GetClassNameA(b, cls, sizeof cls);
    CHECK_EQ(std::string(cls), std::string("RAEditChild"));
    CHECK(IsWindowVisible(a) && IsWindowVisible(b));
    RECT ra, rb;
    // Window rectangles are in screen coordinates, so those of two different windows can be
    // compared. Bottom is exclusive, so panes that touch do not overlap.
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    CHECK(ra.bottom <= rb.top);  // A above B, not overlapping

    const View views[] = {{0, 10, 0}, {1, 50, 7}};
    for (const View& v : views) {
        ScrollTo(ed, v.Pane, v.Top, v.Left);
        const std::string at = "pane " + std::to_string(v.Pane);
        RECT client;
        GetClientRect(e.Pane(v.Pane), &client);
        const RECT rc = EditorRect(ed);
        CHECK_EQ_AT(rc.left, (LONG)e.TextLeft(), at);
        CHECK_EQ_AT(rc.top, 0L, at);
        CHECK_EQ_AT(rc.right, client.right, at);
        CHECK_EQ_AT(rc.bottom, client.bottom, at);
        // The corners give the page the add-in scans: from the top line's
        // first visible column to the bottom line's last one.
        const LONG first = CharFromPos(ed, rc.left, rc.top);
        const LONG last = CharFromPos(ed, rc.right, rc.bottom);
        CHECK_EQ_AT(first, e.LineStart(v.Top) + v.Left, at);
        CHECK_EQ_AT((LONG)SendMessageA(ed, EM_LINEFROMCHAR, last, 0), (LONG)(v.Top + rc.bottom / e.LineHeight()), at);
        CHECK_EQ_AT(last - e.LineStart(e.LineFromChar(last)), (LONG)(v.Left + (rc.right - rc.left) / e.CharWidth()), at);
    }
    // The last view worked in pane 1, so closing the split must both hide B and hand the active
    // role back to pane 0.
    e.SetSplit(false);
    PumpMessages();
    CHECK(IsWindowVisible(a) && !IsWindowVisible(b));
    CHECK_EQ(e.ActivePane(), 0);
}

SCENARIO("editor: selection by script, mouse and keyboard; EM_GETSELTEXT copies it")
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("mov eax, hWnd\r\npush Buffer\r\n");
    const HWND pane = PaneA(ed);
    auto sel = [&] {
        // The values -5 cannot be a real selection, so a message that goes unanswered shows up as
        // a failure.
        CHARRANGE r = {-5, -5};
        SendMessageA(ed, EM_EXGETSEL, 0, (LPARAM)&r);
        return std::vector<LONG>{r.cpMin, r.cpMax};
    };
    Select(ed, 4, 7);
    CHECK_EQ(sel(), (std::vector<LONG>{4, 7}));
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    CHECK_EQ((LONG)SendMessageA(ed, EM_GETSELTEXT, 0, (LPARAM)buffer), 3L);
    CHECK_EQ(std::string(buffer), std::string("eax"));
    // The three letters and their NUL take bytes 0 to 3; byte 4 shows that nothing more was
    // written.
    CHECK_EQ(buffer[4], '#');

    ClickChar(pane, 9);
    CHECK_EQ(sel(), (std::vector<LONG>{9, 9}));
    // Shift keeps the anchor at 9 while the caret moves to 11.
    PressKey(pane, VK_RIGHT, true);
    PressKey(pane, VK_RIGHT, true);
    CHECK_EQ(sel(), (std::vector<LONG>{9, 11}));
    PressKey(pane, VK_DOWN, false);  // column 11 of line 1 is its end
    CHECK_EQ(sel(), (std::vector<LONG>{25, 25}));
    // The range comes back in ascending order although the drag ended at its lower end.
    DragChars(pane, 20, 15);  // backwards, from "Buffer" to "push"
    CHECK_EQ(sel(), (std::vector<LONG>{15, 20}));
    // One pixel in from the corner puts the click inside the cell of character 23, the "e" of
    // "Buffer".
    SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Ed(ed).PosFromChar(0, 23).x + 1, Ed(ed).PosFromChar(0, 23).y + 1));
    CHECK_EQ(sel(), (std::vector<LONG>{19, 25}));  // the word "Buffer"
}

SCENARIO("editor: EDITOR_REFRESH 1 repaints both panes; the panes answer 0x04CA to 0x04CC")
{
    Fixture f(NoAddin());
    const HWND ed = f.OpenCode("mov eax, 1\r");
    // Paints still due from opening the window are done first, or they would be counted for the
    // first case.
    PaintNow(f.ide.Main());
    Recorder& rec = f.ide.Rec();
    struct Case { WPARAM W; size_t Paints; } cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        rec.Clear();
        SendMessageA(ed, EDITOR_REFRESH, c.W, 0);
        // Windows hands out WM_PAINT only once the queue has nothing else, so an invalidated pane
        // is not painted until messages are pumped.
        PumpMessages();
        const std::string at = "wParam " + std::to_string(c.W);
        CHECK_EQ_AT(rec.Count(Channel::Pane, WM_PAINT, PaneA(ed)), c.Paints, at);
        CHECK_EQ_AT(rec.Count(Channel::Pane, WM_PAINT, PaneB(ed)), c.Paints, at);
    }
    // Typography options as set are read back (non-zero after setting 2).
    const HWND a = PaneA(ed);
    CHECK_EQ((LONG)SendMessageA(a, PANE_GETTYPOGRAPHY, 1, 1), 0L);
    SendMessageA(a, PANE_SETTYPOGRAPHY, 2, 2);
    CHECK_EQ((LONG)SendMessageA(a, PANE_GETTYPOGRAPHY, 1, 1), 2L);
    CHECK_EQ((LONG)SendMessageA(PaneB(ed), PANE_GETTYPOGRAPHY, 1, 1), 0L);  // per pane
    CHECK_EQ((LONG)SendMessageA(a, PANE_SETEDITSTYLE, 1, 1), 1L);
}

SCENARIO("editor: scroll bars and the wheel scroll their own pane and make it the active one")
{
    Fixture f(NoAddin());
    std::string text;
    for (int l = 0; l < 100; ++l)
        text += "line " + std::to_string(l) + std::string(200, '.') + "\r";
    const HWND ed = f.OpenCode(text);
    const Editor& e = Ed(ed);
    struct Case {
        const char* How;
        int Pane;
        UINT Message;
        // The scroll code for the bar messages, or the wheel distance in the high word.
        // SB_LINEDOWN has the same value as SB_LINERIGHT, so with WM_HSCROLL it moves one column
        // right.
        WPARAM W;
        int Top, Left;
    } cases[] = {
        {"B line down", 1, WM_VSCROLL, SB_LINEDOWN, 1, 0},
        {"B line down again", 1, WM_VSCROLL, SB_LINEDOWN, 2, 0},
        {"A column right", 0, WM_HSCROLL, SB_LINEDOWN, 0, 1},
        {"B wheel down", 1, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 5, 0},
        {"A wheel up at the top", 0, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 1},
    };
    for (const Case& c : cases) {
        SendMessageA(e.Pane(c.Pane), c.Message, c.W, 0);
        CHECK_EQ_AT(e.ActivePane(), c.Pane, c.How);
        CHECK_EQ_AT(e.TopLine(c.Pane), c.Top, c.How);
        CHECK_EQ_AT(e.LeftCol(c.Pane), c.Left, c.How);
        // The control answers for the pane just scrolled.
        CHECK_EQ_AT((int)SendMessageA(ed, EM_GETFIRSTVISIBLELINE, 0, 0), c.Top, c.How);
        CHECK_EQ_AT(CharFromPos(ed, e.TextLeft(), 0), e.LineStart(c.Top) + c.Left, c.How);
    }
}
