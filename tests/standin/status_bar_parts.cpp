// The add-in's status-bar part: shown over the host's parts while a page is
// highlighted, laid out by the bar's width, and the host's own parts, texts
// and layout given back as the host left them, whatever the bar answers.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "counts_text.h"
#include <commctrl.h>

using namespace standin;

// Five status parts after a highlighted paint, the fourth's edge from the bar's width
TEST(StatusBar, FiveStatusPartsFourthEdgeFromBarWidth)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> hostParts = StatusParts(bar);
    ASSERT_TRUE(hostParts.size() == 4);
    RECT frame, client;
    GetWindowRect(f.ide.Main(), &frame);
    GetClientRect(f.ide.Main(), &client);
    const int border = (frame.right - frame.left) - client.right;  // main width minus bar width
    Select(ed, 4, 7);

    // Bar widths on both sides of 800, where W - 250 meets the third edge
    // + 250: wider, the add-in's part is 250; narrower, the host's fourth is.
    struct Row {
        int BarWidth;
        int Edge;
    } rows[] = {
        {1200, 950}, {900, 650}, {801, 551}, {800, 550}, {799, 550}, {600, 550}, {200, 550},
    };
    for (const Row& row : rows) {
        MoveWindow(f.ide.Main(), 0, 0, row.BarWidth + border, frame.bottom - frame.top, TRUE);
        PumpMessages();
        RECT r;
        GetWindowRect(bar, &r);
        const std::string at = "bar " + std::to_string(row.BarWidth);
        EXPECT_EQ(r.right - r.left, (LONG)row.BarWidth) << at;
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar),
                  (std::vector<int>{hostParts[0], hostParts[1], hostParts[2], row.Edge, -1}))
            << at;
        EXPECT_EQ(StatusText(bar, 4), CountsText(3, 3, 2)) << at;
    }

    // No word (a blank selected): the host's four parts come back, its first
    // three edges as they were; the next word brings the fifth part again.
    Select(ed, 3, 4);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), (std::vector<int>{hostParts[0], hostParts[1], hostParts[2], -1}));
    Select(ed, 13, 16);  // EAX
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar).size(), (size_t)5);
    EXPECT_EQ(StatusText(bar, 4), CountsText(3, 1, 4));

    // A word with no occurrence on the page still reports, with zeros.
    SetText(ed, "mov ebx, 1\r" + std::string(60, '\r') + "eax\r");
    Select(ed, 71, 74);
    ScrollTo(ed, 0, 0);
    ScrollTo(ed, 1, 0);
    PaintNow(ed);
    EXPECT_EQ(StatusText(bar, 4), CountsText(0, 0, 0));
    EXPECT_EQ(StatusParts(bar).size(), (size_t)5);
}

// The add-in's status part comes and goes with a hooked code editor's page; the host's own parts,
// however many, stay as the host made them
TEST(StatusBar, StatusPartComesAndGoesWithHookedPage)
{
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    struct Row {
        const char* Name;
        int Ends;  // how the add-in's part is to go: 0 text window, 1 last window closed, 2 unload
    } rows[] = {
        {"a text window activated", 0}, {"the last window closed", 1}, {"closed and unloaded", 2}};
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_TRUE(StatusParts(f.ide.StatusBar()).size() == 5);
        if (row.Ends == 0) {
            f.OpenText("notes eax\r");
            PaintNow(f.ide.Main());
        } else if (row.Ends == 1) {
            f.ide.CloseWindow(Fixture::ChildOf(ed));
            PumpMessages();
        } else {
            f.ide.UnloadAddin();
        }
        EXPECT_EQ(StatusParts(f.ide.StatusBar()), four) << row.Name;
    }

    // A host bar of six parts: no word leaves it alone; the add-in's part
    // replaces the host's last ones while shown and gives them back after.
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const int six[6] = {80, 160, 240, 320, 400, -1};
    SendMessageA(bar, SB_SETPARTS, 6, (LPARAM)six);
    const std::vector<int> host(six, six + 6);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), host);
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar).size(), (size_t)5);
    EXPECT_EQ(StatusText(bar, 4), CountsText(2, 2, 0));
    Select(ed, 3, 4);  // a space: no word
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), host);
}

// Host bars of one to six parts, with texts of any length or a fifth part the host writes while
// the add-in's part is on show, get their parts back as the host left them when the add-in's part
// goes: the texts under the add-in's part cleared, no counts left behind
TEST(StatusBar, HostBarsOfOneToSixPartsGetTheirPartsBackTextsUnderTheAddinsCleared)
{
    struct Row {
        const char* Name;
        std::vector<int> Edges;
        size_t TextLength;     // of each host text, "host part N " cut or padded to it
        bool HostWritesPart4;  // the host writes its fifth part while the add-in's is shown
    } rows[] = {
        {"one part", {-1}, 10, false},
        {"two parts", {200, -1}, 10, false},
        {"five parts", {80, 160, 240, 320, -1}, 11, false},
        {"six parts", {80, 160, 240, 320, 400, -1}, 11, false},
        {"six parts, texts of 200 bytes", {80, 160, 240, 320, 400, -1}, 200, false},
        {"six parts, texts of 127 bytes", {80, 160, 240, 320, 400, -1}, 127, false},
        {"six parts, texts of 600 bytes", {80, 160, 240, 320, 400, -1}, 600, false},
        {"five parts, the fifth written by the host meanwhile", {80, 160, 240, 320, -1}, 10, true},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const int n = (int)row.Edges.size();
        SendMessageA(bar, SB_SETPARTS, n, (LPARAM)row.Edges.data());
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i) {
            std::string t = "host part " + std::to_string(i) + " ";
            t.resize(row.TextLength, (char)('a' + i));
            texts.push_back(t);
            SendMessageA(bar, SB_SETTEXTA, i, (LPARAM)texts.back().c_str());
        }
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_TRUE(StatusParts(bar).size() == 5);
        if (row.HostWritesPart4) {
            texts[4] = "host part 4 anew";
            SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)texts[4].c_str());
            PaintNow(ed);  // the word still held
        }
        Select(ed, 3, 4);  // a space: no word, the add-in's part goes
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar), row.Edges) << row.Name;
        // The host writes its first parts itself as the selection moves.
        // A text under the add-in's part cannot be kept: it is cleared,
        // never left showing the counts.
        for (int i = 3; i < n; ++i)
            EXPECT_EQ(StatusText(bar, i), i < 4 ? texts[i] : "") << row.Name << ", part " << i;
    }
}

// A host that moves its part edges while the add-in's part is on show, keeping the count of parts:
// after the close and unload no part of the add-in is left
TEST(StatusBar, HostMovingPartEdgesNoAddinPartLeftAfterUnload)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    std::vector<int> parts = StatusParts(bar);
    ASSERT_TRUE(parts.size() == 5);
    // The host lays its parts out anew: one more pixel for its first part.
    parts[0] += 1;
    SendMessageA(bar, SB_SETPARTS, parts.size(), (LPARAM)parts.data());
    PaintNow(ed);  // the word still held: the counts again
    f.ide.UnloadAddin();
    const std::vector<int> left = StatusParts(bar);
    EXPECT_EQ(left.size(), (size_t)4);
    EXPECT_EQ(left[0], parts[0]);
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(StatusText(bar, (int)i).find("On Page"), std::string::npos) << "part " << i;
}

// A switch or the close told while the pass fetches the page: the status bar keeps no part of an
// add-in that no longer highlights
TEST(StatusBar, SwitchOrCloseDuringPageFetchKeepsNoAddinPart)
{
    struct Row {
        const char* Name;
        bool Close;  // else a switch to a text window
    } rows[] = {{"a switch to a text window", false}, {"the close, then the unload", true}};
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND text = f.OpenText("notes\r");
        const HWND ed = f.OpenCode("mov eax, eax\r");
        const HWND child = Fixture::ChildOf(ed), textChild = Fixture::ChildOf(text);
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_TRUE(StatusParts(f.ide.StatusBar()).size() == 5);
        Editor& e = Ed(ed);
        bool told = false;
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_GETTEXTRANGE && !told) {
                told = true;
                if (row.Close) {
                    f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
                } else {
                    TellSwitch(f.ide, child, textChild);
                }
            }
            return answer;
        };
        InvalidateRect(e.Pane(1), nullptr, FALSE);
        UpdateWindow(e.Pane(1));
        e.AnswerFilter = nullptr;
        EXPECT_EQ(told, true) << row.Name;
        if (row.Close)
            f.ide.UnloadAddin(false);
        EXPECT_EQ(StatusParts(f.ide.StatusBar()), four) << row.Name;
    }
}

namespace {

// What a host part from the fifth on holds: a text (of any length, with a drawing type) or an
// owner-drawn value.
struct HostPart {
    size_t Length;  // of its text; 0 with a value: owner-drawn
    int Type;
    DWORD Value;
};

struct CoveredRow {
    const char* Name;
    std::vector<int> Edges;       // the host's layout
    std::vector<HostPart> Parts;  // its parts from the fifth on
    size_t WrittenUnderAddin;     // a text of that length the host writes into the add-in's
                                  // part while it is on show; 0: none
};

const CoveredRow CoveredRows[] = {
    {"five parts, the fifth holding 65,546 characters",
     {80, 160, 240, 320, -1},
     {{65546, 0, 0}},
     0},
    {"four parts; the host writes 65,636 characters into the add-in's part",
     {100, 200, 300, -1},
     {},
     65636},
    {"six parts: a short sunken text, then 65,546 characters popping out",
     {80, 160, 240, 320, 400, -1},
     {{11, 0, 0}, {65546, SBT_POPOUT, 0}},
     0},
    {"six parts, both owner-drawn",
     {80, 160, 240, 320, 400, -1},
     {{0, 0, 0xC0DE0004u}, {0, SBT_NOBORDERS, 0xC0DE0005u}},
     0},
    {"nine parts, the seventh owner-drawn, the eighth popping out",
     {40, 80, 120, 160, 200, 240, 280, 320, -1},
     {{5, 0, 0}, {6, 0, 0}, {0, 0, 0xC0DE0006u}, {7, SBT_POPOUT, 0}, {8, SBT_NOBORDERS, 0}},
     0},
};

// A text as a failure shows it: one of thousands of characters by its length.
std::string Brief(const std::string& text)
{
    return text.size() <= 100 ? text : "<" + std::to_string(text.size()) + " characters>";
}

// A word shown over a host bar whose parts under the add-in's hold texts of 64 Ki characters or
// more (the bar's answer gives only the low word of their length), or owner-drawn values; then
// the word taken away.
void CoveredPartsRow(const CoveredRow& row)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    f.ide.HostSetParts(row.Edges);
    for (size_t i = 0; i < row.Parts.size(); ++i) {
        const HostPart& p = row.Parts[i];
        if (p.Length)
            f.ide.HostSetText(4 + (int)i, std::string(p.Length, (char)('h' + i)), p.Type);
        else
            f.ide.HostSetOwnerDrawn(4 + (int)i, p.Value, p.Type);
    }
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_EQ(StatusParts(bar).size(), (size_t)5);
    EXPECT_EQ(Brief(StatusText(bar, 4)), CountsText(2, 2, 0));
    if (row.WrittenUnderAddin) {
        f.ide.HostSetText(4, std::string(row.WrittenUnderAddin, 'w'));
        InvalidateRect(PaneB(ed), nullptr, FALSE);
        PaintNow(ed);  // the word still held: the add-in's part again
        EXPECT_EQ(StatusParts(bar).size(), (size_t)5);
        EXPECT_EQ(Brief(StatusText(bar, 4)), CountsText(2, 2, 0));
    }
    EXPECT_GT(HighlightPixels(ed), 0);
    Select(ed, 3, 4);  // a space: no word, the add-in's part goes
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), row.Edges);
    EXPECT_EQ(StatusText(bar, 0), "Ln 1, Col 5");
    EXPECT_EQ(StatusText(bar, 1), "INS");
    // A text the bar cannot bound is not read, so not kept: cleared, in its own drawing type. An
    // owner-drawn part gets its value back.
    for (size_t i = 0; i < row.Parts.size(); ++i) {
        const int part = 4 + (int)i;
        const HostPart& p = row.Parts[i];
        EXPECT_EQ(StatusType(bar, part), p.Type | (p.Length ? 0 : SBT_OWNERDRAW))
            << "part " << part;
        if (p.Length)
            EXPECT_EQ(Brief(StatusText(bar, part)), "") << "part " << part;
        else
            EXPECT_EQ(StatusValue(bar, part), p.Value) << "part " << part;
    }
}

}  // namespace

// Host parts under the add-in's holding texts of 64 Ki characters or more, or owner-drawn values:
// nothing is copied past a buffer, no counts are left, owner-drawn values come back
TEST(StatusBar, HostPartsOf64KiCharactersOrOwnerDrawnUnderTheAddinsPart)
{
    // A child per row: a copy past a buffer may crash the process.
    for (size_t i = 0; i < sizeof CoveredRows / sizeof CoveredRows[0]; ++i)
        RunInChild((int)i, CoveredRows[i].Name, [i] { CoveredPartsRow(CoveredRows[i]); });
}

// A bar that refuses the add-in's layout (answering FALSE, or TRUE while keeping its parts) gets no
// counts in the host's own fifth part, then or after the unload
TEST(StatusBar, BarRefusingTheLayoutGetsNoCountsInAHostPart)
{
    struct Row {
        const char* Name;
        std::vector<int> Edges;
        bool AnswersTrue;  // the refusal claims success
    } rows[] = {
        {"five host parts, refused", {80, 160, 240, 320, -1}, false},
        {"six host parts, refused", {80, 160, 240, 320, 400, -1}, false},
        {"five host parts, refused yet answered TRUE", {80, 160, 240, 320, -1}, true},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        f.ide.HostSetParts(row.Edges);
        for (size_t i = 4; i < row.Edges.size(); ++i)
            f.ide.HostSetText((int)i, "host part " + std::to_string(i));
        if (row.AnswersTrue)
            f.ide.BarBefore = [](UINT message, WPARAM, LPARAM, LRESULT& answer) {
                answer = TRUE;
                return message == SB_SETPARTS;
            };
        else
            f.ide.RefuseSetParts = true;
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_GT(HighlightPixels(ed), 0) << row.Name;  // the highlight needs no part
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(StatusParts(bar), row.Edges) << row.Name << ", pass " << pass;
            for (size_t i = 4; i < row.Edges.size(); ++i)
                EXPECT_EQ(StatusText(bar, (int)i), "host part " + std::to_string(i))
                    << row.Name << ", pass " << pass;
            if (pass == 0)
                f.ide.UnloadAddin();
        }
        f.ide.BarBefore = nullptr;
    }
}

// A bar that refuses to give the host its layout back keeps no counts in the add-in's part, then or
// after the unload; once it takes layouts again, the next pass gives the host its parts
TEST(StatusBar, BarRefusingTheRestoreKeepsNoCountsAndGetsTheHostPartsLater)
{
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    struct Row {
        const char* Name;
        bool Unload;  // else the bar takes layouts again, and a pass follows
    } rows[] = {{"taken later", false}, {"closed and unloaded", true}};
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_EQ(StatusText(bar, 4), CountsText(2, 2, 0));
        f.ide.RefuseSetParts = true;
        Select(ed, 3, 4);  // a space: no word, the add-in's part is to go
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar).size(), (size_t)5) << row.Name;
        EXPECT_EQ(StatusText(bar, 4), "") << row.Name;
        if (row.Unload) {
            f.ide.UnloadAddin();
            EXPECT_EQ(StatusText(bar, 4), "") << row.Name;
            continue;
        }
        f.ide.RefuseSetParts = false;
        InvalidateRect(PaneB(ed), nullptr, FALSE);
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar), four) << row.Name;
    }
}

// A bar that takes the add-in's layout but refuses its text: the host's fifth part keeps the
// host's text while the add-in's part is on show and after it goes; once the bar takes the text,
// the counts show
TEST(StatusBar, BarRefusingTheTextLeavesTheHostsFifthPartItsText)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> five = {80, 160, 240, 320, -1};
    f.ide.HostSetParts(five);
    f.ide.HostSetText(4, "host part 4");
    f.ide.RefuseSetText = true;
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar).size(), (size_t)5);
    EXPECT_EQ(StatusText(bar, 4), "host part 4");
    f.ide.RefuseSetText = false;  // the restore's writes are taken
    Select(ed, 3, 4);             // a space: no word, the add-in's part goes
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), five);
    EXPECT_EQ(StatusText(bar, 4), "host part 4");

    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusText(bar, 4), CountsText(2, 2, 0));
    Select(ed, 3, 4);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_EQ(StatusParts(bar), five);
    EXPECT_EQ(StatusText(bar, 4), "");  // written over: cleared, not left showing the counts
}

// A host that lays its bar out anew, its own way, as the add-in gives it its layout back: what the
// host made is left as it made it, its fifth part's text included
TEST(StatusBar, HostLayingOutAnewDuringTheRestoreKeepsWhatItMade)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    f.ide.HostSetParts({80, 160, 240, 320, -1});
    f.ide.HostSetText(4, "host part 4");
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_EQ(StatusText(bar, 4), CountsText(2, 2, 0));
    const std::vector<int> anew = {90, 180, 270, 360, -1};
    bool laidOut = false;
    f.ide.BarBefore = [&](UINT message, WPARAM, LPARAM, LRESULT& answer) {
        if (message != SB_SETPARTS || laidOut)
            return false;
        laidOut = true;
        f.ide.HostSetParts(anew);
        f.ide.HostSetText(4, "host part 4 anew");
        answer = TRUE;
        return true;
    };
    Select(ed, 3, 4);  // a space: no word, the add-in gives the host its layout back
    ParkFocus(f.ide);
    PaintNow(ed);
    f.ide.BarBefore = nullptr;
    EXPECT_TRUE(laidOut);
    EXPECT_EQ(StatusParts(bar), anew);
    EXPECT_EQ(StatusText(bar, 4), "host part 4 anew");
    f.ide.UnloadAddin();
    EXPECT_EQ(StatusParts(bar), anew);
    EXPECT_EQ(StatusText(bar, 4), "host part 4 anew");
}

// A host bar of more parts than the fifth and the sixth, up to the most the control holds: the
// add-in's part covers them all while on show, and once it goes every edge is the host's again
// and no counts are left
TEST(StatusBar, MorePartsThanTheAddinsPartCovers)
{
    struct Row {
        const char* Name;
        int Parts;
    } rows[] = {{"seven parts", 7}, {"eight parts", 8}, {"256 parts", 256}};
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        std::vector<int> edges;
        for (int i = 0; i < row.Parts; ++i)
            edges.push_back(i + 1 < row.Parts ? 60 + 2 * i : -1);
        if (row.Parts <= 8)
            for (int i = 0; i < row.Parts; ++i)
                edges[i] = i + 1 < row.Parts ? 60 + 80 * i : -1;
        ASSERT_EQ(f.ide.HostSetParts(edges), (LRESULT)TRUE) << row.Name;
        for (int i = 0; i < row.Parts; ++i)
            f.ide.HostSetText(i, "host " + std::to_string(i), i == 7 ? SBT_POPOUT : 0);
        if (row.Parts > 6)
            f.ide.HostSetOwnerDrawn(6, 0xC0DE0006u, SBT_NOBORDERS);
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar).size(), (size_t)5) << row.Name;
        EXPECT_EQ(StatusText(bar, 4), CountsText(2, 2, 0)) << row.Name;
        Select(ed, 3, 4);  // a space: no word, the add-in's part goes
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_EQ(StatusParts(bar), edges) << row.Name;
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(StatusText(bar, i), "host " + std::to_string(i)) << row.Name;
        for (int i = 4; i < row.Parts; ++i)
            EXPECT_EQ(StatusText(bar, i).find("On Page"), std::string::npos)
                << row.Name << ", part " << i;
        // Beyond the sixth too, a part keeps its drawing type and an owner-drawn value.
        EXPECT_EQ(StatusType(bar, 6), SBT_OWNERDRAW | SBT_NOBORDERS) << row.Name;
        EXPECT_EQ(StatusValue(bar, 6), 0xC0DE0006u) << row.Name;
        if (row.Parts > 7) {
            EXPECT_EQ(StatusType(bar, 7), SBT_POPOUT) << row.Name;
        }
    }
}

// The host lays its bar out anew while the add-in's part is on show, five parts of its own, after a
// pass (as on a resize) or from inside the bar's handling of one of the add-in's messages, and
// writes none of its texts; the bar keeps a part's text through a new layout. Once the word is gone
// and the add-in unloaded, no part of the host's holds the counts
TEST(StatusBar, HostLayingOutAnewInsideTheAddinsMessage)
{
    struct Row {
        const char* Name;
        UINT When;       // the add-in's message inside which the host lays out anew; 0: after
        bool PartShown;  // the add-in's part is on show already (a second word)
    } rows[] = {
        {"after the pass, as on a resize", 0, false},
        {"inside the first SB_SETTEXTA", SB_SETTEXTA, false},
        {"inside the first SB_SETPARTS", SB_SETPARTS, false},
        {"inside SB_GETPARTS, the part on show", SB_GETPARTS, true},
        {"inside SB_GETTEXTLENGTHA, the part on show", SB_GETTEXTLENGTHA, true},
        {"inside SB_SETTEXTA, the part on show", SB_SETTEXTA, true},
    };
    const std::vector<int> anew = {90, 180, 270, 360, -1};
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const HWND ed = f.OpenCode("mov eax, eax\rpush ebx\r");
        ParkFocus(f.ide);
        if (row.PartShown) {
            Select(ed, 18, 21);  // ebx
            ParkFocus(f.ide);
            PaintNow(ed);
            ASSERT_EQ(StatusText(bar, 4), CountsText(1, 1, 0)) << row.Name;
        }
        bool laidOut = false;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != row.When || laidOut)
                return;
            laidOut = true;
            f.ide.HostSetParts(anew);
        };
        Select(ed, 4, 7);  // eax
        ParkFocus(f.ide);
        PumpMessages();  // the one pass the selection asks for
        f.ide.BarAfter = nullptr;
        if (row.When == 0) {
            f.ide.HostSetParts(anew);
            laidOut = true;
        }
        EXPECT_TRUE(laidOut) << row.Name;
        Select(ed, 3, 4);  // a space: no word
        ParkFocus(f.ide);
        PaintNow(ed);
        f.ide.UnloadAddin();
        EXPECT_EQ(StatusParts(bar), anew) << row.Name;
        for (int part = 0; part < 5; ++part)
            EXPECT_EQ(StatusText(bar, part).find("On Page"), std::string::npos)
                << row.Name << ", part " << part;
    }
}

// The host shows its bar in simple mode (as for a menu's help text), from before the report or
// between the report and the restore. A bar in simple mode answers every part's length and text
// with the simple text's, and shows no part; once the host leaves simple mode, its parts are as it
// made them, none holding the counts
TEST(StatusBar, HostBarInSimpleModeGetsItsPartsBack)
{
    struct Row {
        const char* Name;
        bool SimpleBeforeReport;
        int SimpleType;  // of the simple text
    } rows[] = {
        {"simple from before the report", true, 0},
        {"simple between the report and the restore", false, 0},
        {"simple, its text owner-drawn, from before the report", true, SBT_OWNERDRAW},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const std::vector<int> edges = {80, 160, 240, 320, 400, -1};
        ASSERT_EQ(f.ide.HostSetParts(edges), (LRESULT)TRUE);
        for (int i = 0; i < 5; ++i)
            f.ide.HostSetText(i, "host " + std::to_string(i));
        f.ide.HostSetOwnerDrawn(5, 0xC0DE0005u, SBT_POPOUT);
        auto Simple = [&](bool on) {
            SendMessageA(bar, SB_SIMPLE, on, 0);
            if (!on)
                return;
            if (row.SimpleType & SBT_OWNERDRAW)
                SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID | row.SimpleType, 0x5151);
            else
                SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID | row.SimpleType,
                             (LPARAM) "Opens a file");
        };
        if (row.SimpleBeforeReport)
            Simple(true);
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        PaintNow(ed);  // the word still held
        if (!row.SimpleBeforeReport)
            Simple(true);
        Select(ed, 3, 4);  // a space: no word, the add-in's part goes
        ParkFocus(f.ide);
        PaintNow(ed);
        Simple(false);
        EXPECT_EQ(StatusParts(bar), edges) << row.Name;
        for (int i = 1; i < 4; ++i)  // the host writes its first part as the selection moves
            EXPECT_EQ(StatusText(bar, i), "host " + std::to_string(i))
                << row.Name << ", part " << i;
        // Under the add-in's part, the host's text could not be kept: cleared, never the counts.
        // In simple mode from the start, the add-in's part never came.
        EXPECT_EQ(StatusText(bar, 4), row.SimpleBeforeReport ? "host 4" : "") << row.Name;
        EXPECT_EQ(StatusType(bar, 4), 0) << row.Name;
        EXPECT_EQ(StatusType(bar, 5), SBT_OWNERDRAW | SBT_POPOUT) << row.Name;
        EXPECT_EQ(StatusValue(bar, 5), 0xC0DE0005u) << row.Name;
    }
}

// The add-in's part on show, the host shows its bar in simple mode and lays it out anew there,
// writing its fifth part or leaving it. In simple mode every part reads as the simple text, so
// nothing tells the counts kept through the new layout from a part the host wrote since: the
// host's part is never written over, and counts still there go at a pass outside simple mode
TEST(StatusBar, HostLayoutInSimpleModeKeepsItsFifthPart)
{
    struct Row {
        const char* Name;
        int Type;  // of the host's fifth part; -1: not written
    } rows[] = {
        {"owner-drawn", SBT_OWNERDRAW},
        {"a text", SBT_RTLREADING},
        {"not written", -1},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND bar = f.ide.StatusBar();
        const HWND ed = f.OpenCode("mov eax, eax\r");
        Select(ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_EQ(StatusParts(bar).size(), 5u) << row.Name;
        f.ide.HostSimple(true, "Opens a file");
        const std::vector<int> edges = {80, 160, 240, 320, 400, -1};
        ASSERT_EQ(f.ide.HostSetParts(edges), (LRESULT)TRUE);
        if (row.Type & SBT_OWNERDRAW)
            f.ide.HostSetOwnerDrawn(4, 0xC04CA6C5u, 0);
        else if (row.Type >= 0)
            SendMessageA(bar, SB_SETTEXTA, 4 | row.Type, (LPARAM) "host 4 260");
        PaintNow(ed);      // the pass in simple mode
        Select(ed, 3, 4);  // a space: no word
        ParkFocus(f.ide);
        PaintNow(ed);
        f.ide.HostSimple(false);
        if (row.Type >= 0) {
            EXPECT_EQ(StatusParts(bar), edges) << row.Name;
            EXPECT_EQ(StatusType(bar, 4), row.Type) << row.Name;
            if (row.Type & SBT_OWNERDRAW)
                EXPECT_EQ(StatusValue(bar, 4), 0xC04CA6C5u) << row.Name;
            else
                EXPECT_EQ(StatusText(bar, 4), "host 4 260") << row.Name;
        }
        PaintNow(ed);  // outside simple mode: counts left there go
        EXPECT_EQ(StatusParts(bar), edges) << row.Name;
        if (row.Type < 0)
            EXPECT_EQ(StatusText(bar, 4), "") << row.Name;
    }
}
