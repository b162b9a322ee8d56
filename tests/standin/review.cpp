// The host and the editor as few hosts and editors answer: a bar of more
// parts than the add-in's part covers, and other answers at the edge of what
// the interfaces allow.
#include "fixture.h"
#include "pixels.h"
#include "status_bar.h"
#include <commctrl.h>

using namespace standin;

namespace {

std::string CountsOf(int words, int strings, int noCase)
{
    char text[128];
    wsprintfA(text, "On Page: Words %d / Strings %d / No case %d", words, strings, noCase);
    return text;
}

}  // namespace

// A host bar of more parts than the fifth and the sixth, up to the most the control holds: the
// add-in's part covers them all while on show, and once it goes every edge is the host's again
// and no counts are left
TEST(HostBar, MorePartsThanTheAddinsPartCovers)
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
        EXPECT_EQ(StatusText(bar, 4), CountsOf(2, 2, 0)) << row.Name;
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
        if (row.Parts > 7)
            EXPECT_EQ(StatusType(bar, 7), SBT_POPOUT) << row.Name;
    }
}

// The host lays its bar out anew while the add-in's part is on show, five parts of its own, after a
// pass (as on a resize) or from inside the bar's handling of one of the add-in's messages, and
// writes none of its texts; the bar keeps a part's text through a new layout. Once the word is gone
// and the add-in unloaded, no part of the host's holds the counts
TEST(HostBar, HostLayingOutAnewInsideTheAddinsMessage)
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
            ASSERT_EQ(StatusText(bar, 4), CountsOf(1, 1, 0)) << row.Name;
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
