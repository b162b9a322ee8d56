// The screen follows the add-in's state: once every call has returned and the editors have
// painted what they were asked to, the panes and the bar show what a fresh repaint would, after
// notices told in any order, inside the add-in's own messages or not, and after the close.
#include "fixture.h"
#include "generator.h"
#include "pixels.h"
#include "bar_reading.h"
#include "fresh_screen.h"
#include <commctrl.h>

using namespace standin;

namespace {

const std::vector<int> HostFour(Ide::HostParts, Ide::HostParts + 4);

bool CountsAnywhere(HWND bar)
{
    for (int part = 0; part < 6; ++part)
        if (StatusText(bar, part).find("On Page") != std::string::npos)
            return true;
    return false;
}

// Two code windows side by side, the first holding `eax` highlighted and counted.
struct TwoTiled {
    Fixture& F;
    HWND One, Two;
    TwoTiled(Fixture& f, const std::string& second)
        : F(f), One(f.OpenCode("mov eax, ebx\rxor eax, eax\r", "one.asm")),
          Two(f.OpenCode(second, "two.asm"))
    {
        f.ide.Activate(Fixture::ChildOf(One));
        NotifySelection(f.ide, One, 4, 7);  // eax
        ParkFocus(f.ide);
        PumpMessages();
        PaintNow(f.ide.Main());
    }
};

}  // namespace

// Two selections of one editor told inside one pass, a word that asks for a repaint and then one
// of 70 characters that clears it and asks for none: the repaint the first asked for still comes,
// and leaves no highlight and the host's own parts
TEST(ScreenFollows, CoalescedSelectionKeepsTheRepaintItAskedFor)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string text =
        "mov eax, ebx\rxor eax, eax\rpush ebx\r" + std::string(80, 'q') + "\rpop eax\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    NotifySelection(f.ide, ed, 4, 7);  // eax
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_GT((int)HighlightPixels(ed), 0);
    int positions = 0;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_POSFROMCHAR && ++positions == 1)
            NotifySelection(f.ide, ed, 9, 12);  // ebx: a word, with a repaint
        else if (message == EM_POSFROMCHAR && positions == 2)
            NotifySelection(f.ide, ed, 35, 105);  // 70 characters: no word, no repaint
        return answer;
    };
    InvalidateRect(e.Pane(1), nullptr, FALSE);
    UpdateWindow(e.Pane(1));
    e.AnswerFilter = nullptr;
    ASSERT_GE(positions, 2);
    PumpMessages();
    EXPECT_EQ((int)HighlightPixels(ed), 0);
    EXPECT_EQ(StatusParts(f.ide.StatusBar()), HostFour);
    EXPECT_FALSE(CountsAnywhere(f.ide.StatusBar()));
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// Panes the add-in lets go of show none of its pixels once they have painted: at the close and
// unload, and at a switch to a tiled window whose selection holds no word
TEST(ScreenFollows, PanesLetGoKeepNoHighlights)
{
    enum Way { CloseAndUnload, SwitchToAWindowWithNoWord, SwitchLossOnly };
    struct Row {
        const char* Name;
        Way How;
    } rows[] = {
        {"the close and the unload", CloseAndUnload},
        {"a switch to a window whose selection holds no word", SwitchToAWindowWithNoWord},
        {"the loss of the window, told alone", SwitchLossOnly},
    };
    for (const Row& row : rows) {
        FixtureOptions options;
        options.Tiled = true;
        Fixture f(options);
        ASSERT_TRUE(f.Ready);
        TwoTiled w(f, "push ecx\r");
        ASSERT_GT((int)HighlightPixels(w.One), 0) << row.Name;
        const HWND one = Fixture::ChildOf(w.One);
        switch (row.How) {
        case CloseAndUnload: f.ide.UnloadAddin(); break;
        case SwitchToAWindowWithNoWord:
            f.ide.Activate(Fixture::ChildOf(w.Two));  // its caret: an empty selection
            break;
        case SwitchLossOnly: f.ide.Notify(one, ADDIN_ACTIVATE, (WPARAM)one, 0); break;
        }
        ParkFocus(f.ide);
        PumpMessages();
        EXPECT_EQ((int)HighlightPixels(w.One), 0) << row.Name;
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << row.Name;
    }
}

// A pane let go is repainted where it still shows the add-in's pixels, and only there: not once a
// repaint of all of it with no word has taken them away, still after a repaint of a part of it
// that drew nothing
TEST(ScreenFollows, PaneLetGoIsRepaintedOnlyWhereItShowsTheWord)
{
    struct Row {
        const char* Name;
        bool BlankRepainted;  // else a long selection and a repaint of an empty line
        bool Repainted;       // the pane on show asked to repaint at the loss
    } rows[] = {
        {"a blank selected, its repaint done", true, false},
        {"a long selection, then a line with no occurrence repainted", false, true},
    };
    for (const Row& row : rows) {
        FixtureOptions options;
        options.Tiled = true;
        Fixture f(options);
        ASSERT_TRUE(f.Ready);
        TwoTiled w(f, "push ecx\r");
        // Unsplit, one pane shows the text and the other none of it.
        RECT client;
        GetClientRect(Ed(w.One).Pane(0), &client);
        const int shown = client.bottom > 0 ? 0 : 1;
        const HWND one = Fixture::ChildOf(w.One), pane = Ed(w.One).Pane(shown),
                   other = Ed(w.One).Pane(1 - shown);
        if (row.BlankRepainted) {
            NotifySelection(f.ide, w.One, 3, 4);
            PaintNow(f.ide.Main());
        } else {
            NotifySelection(f.ide, w.One, 0, 70);  // no word, no repaint asked for
            RECT line = Ed(w.One).TextRect(shown);
            line.top += 3 * Ed(w.One).LineHeight();
            line.bottom = line.top + Ed(w.One).LineHeight();
            InvalidateRect(pane, &line, TRUE);
            UpdateWindow(pane);
            ASSERT_GT((int)HighlightPixels(w.One), 0) << row.Name;
        }
        f.ide.Notify(one, ADDIN_ACTIVATE, (WPARAM)one, 0);
        EXPECT_EQ(GetUpdateRect(pane, nullptr, FALSE) != 0, row.Repainted) << row.Name;
        EXPECT_FALSE(GetUpdateRect(other, nullptr, FALSE)) << row.Name;
        ParkFocus(f.ide);
        PumpMessages();
        EXPECT_EQ((int)HighlightPixels(w.One), 0) << row.Name;
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << row.Name;
    }
}

// Selections, scrolls, a split and repaints of all or part of a pane, drawn from a seed, and every
// so often the loss of the window, told alone, and its gain again, and the close at the end: at
// each, the panes that show the add-in's pixels are asked to repaint, and no other
TEST(ScreenFollows, LossOrCloseRepaintsThePanesShowingTheWordAndNoOther)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += i % 7 == 3 ? "push ecx\r" : i % 2 ? "mov eax, ebx\r" : "xor ebx, eax\r";
    for (uint32_t seed : {41u, 42u, 43u}) {
        FixtureOptions options;
        options.Tiled = true;
        Fixture f(options);
        ASSERT_TRUE(f.Ready);
        TwoTiled w(f, "push ecx\r");
        const HWND ed = f.OpenCode(text, "long.asm");
        const HWND child = Fixture::ChildOf(ed);
        f.ide.Activate(child);
        Random r(seed * 2654435761u);
        int losses = 0, shown = 0;
        const auto LetGo = [&](const std::string& name, const std::function<void()>& release) {
            ParkFocus(f.ide);
            PumpMessages();
            int showing[2];
            for (int p = 0; p < 2; ++p) {
                const Snapshot shot = Capture(Ed(ed).Pane(p));
                showing[p] = Highlighted(shot, RECT{0, 0, shot.Width, shot.Height});
            }
            release();
            for (int p = 0; p < 2; ++p) {
                shown += showing[p] > 0;
                EXPECT_EQ(GetUpdateRect(Ed(ed).Pane(p), nullptr, FALSE) != 0, showing[p] > 0)
                    << name << ", pane " << p << ": " << showing[p] << " highlight pixels";
            }
            PumpMessages();
        };
        for (int step = 0; step < 80; ++step) {
            const std::string name =
                "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            const int pane = r.Below(2);
            switch (r.Below(8)) {
            case 0: NotifySelection(f.ide, ed, 4, 7); break;   // eax
            case 1: NotifySelection(f.ide, ed, 9, 12); break;  // ebx
            case 2: NotifySelection(f.ide, ed, 3, 4); break;   // a blank
            case 3: NotifySelection(f.ide, ed, 0, 70); break;  // too long: no repaint
            case 4: ScrollTo(ed, pane, r.Below(40)); break;
            case 5: Ed(ed).SetSplit(!Ed(ed).Split()); break;
            case 6: {
                RECT strip = Ed(ed).TextRect(pane);
                strip.top += r.Below(10) * Ed(ed).LineHeight();
                strip.bottom = strip.top + Ed(ed).LineHeight() * (1 + r.Below(3));
                InvalidateRect(Ed(ed).Pane(pane), &strip, TRUE);
                break;
            }
            case 7:
                LetGo(name, [&] { f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0); });
                ++losses;
                f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child);
                break;
            }
            PumpMessages();
        }
        LetGo("seed " + std::to_string(seed) + ", the close",
              [&] { f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0); });
        EXPECT_GT(losses, 3);
        EXPECT_GT(shown, 0);
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << "seed " << seed;
    }
}

// A word highlighted while the host shows its bar in simple mode: once simple mode ends, the bar
// shows the counts, with no repaint needed
TEST(ScreenFollows, CountsShowOnceSimpleModeEnds)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, ebx\rxor eax, eax\r");
    ParkFocus(f.ide);
    PaintNow(ed);
    f.ide.HostSimple(true, "Opens a file");
    NotifySelection(f.ide, ed, 4, 7);  // eax
    PaintNow(ed);
    f.ide.HostSimple(false);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4));
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// A switch between tiled code windows told while the host's tool window keeps the focus (the loss,
// then the gain, no selection): the window gained shows the word held, and the bar its counts
TEST(ScreenFollows, GainWithAWordHeldDraws)
{
    FixtureOptions options;
    options.Tiled = true;
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    TwoTiled w(f, "add eax, 1\rmov [eax], ecx\r");
    f.ide.FocusToolWindow();
    f.ide.Activate(Fixture::ChildOf(w.Two));
    PumpMessages();
    EXPECT_GT((int)HighlightPixels(w.Two), 0);
    EXPECT_EQ((int)HighlightPixels(w.One), 0);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(w.Two, "eax", 4));
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// A word taken while the host had another editor current, the hooked code window left as it was:
// once the code window is current again and the host tells an activation, it shows the word
TEST(ScreenFollows, HookedWindowShowsAWordTakenWhileAnotherEditorWasCurrent)
{
    FixtureOptions options;
    options.Tiled = true;
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND text = f.OpenText("notes on eax\r", "notes.txt");
    const HWND code = f.OpenCode("mov eax, ebx\rxor eax, eax\r", "one.asm");
    ParkFocus(f.ide);
    PumpMessages();
    PaintNow(f.ide.Main());
    f.ide.Handles().EditWindow = text;    // the add-in told nothing of it
    NotifySelection(f.ide, text, 9, 12);  // eax
    PumpMessages();
    f.ide.Handles().EditWindow = code;
    const HWND textChild = Fixture::ChildOf(text);
    f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)textChild, (LPARAM)Fixture::ChildOf(code));
    PumpMessages();
    EXPECT_GT((int)HighlightPixels(code), 0);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(code, "eax", 9));
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// The hooked code window repainted while the host had another editor current (it draws no word
// then): once it is current again and the host tells an activation, it shows the word again
TEST(ScreenFollows, HookedWindowRepaintedWhileAnotherEditorWasCurrentShowsTheWordAgain)
{
    FixtureOptions options;
    options.Tiled = true;
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND text = f.OpenText("notes\r", "notes.txt");
    const HWND code = f.OpenCode("mov eax, ebx\rxor eax, eax\r", "one.asm");
    NotifySelection(f.ide, code, 4, 7);  // eax
    ParkFocus(f.ide);
    PumpMessages();
    PaintNow(f.ide.Main());
    ASSERT_GT((int)HighlightPixels(code), 0);
    f.ide.Handles().EditWindow = text;  // the add-in told nothing of it
    PaintNow(code);
    f.ide.Handles().EditWindow = code;
    const HWND textChild = Fixture::ChildOf(text);
    f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)textChild, (LPARAM)Fixture::ChildOf(code));
    PumpMessages();
    EXPECT_GT((int)HighlightPixels(code), 0);
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// A blank selected in the highlighted window, then a switch to the other tiled window told gain
// first, all at top level: the repaint the blank asked for comes after its panes are let go, so
// the bar must be given back the host's parts at the switch
TEST(ScreenFollows, BlankThenSwitchToldGainFirstGivesBackTheHostsParts)
{
    FixtureOptions options;
    options.Tiled = true;
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    TwoTiled w(f, "push ecx\r");
    ASSERT_TRUE(CountsAnywhere(f.ide.StatusBar()));
    NotifySelection(f.ide, w.One, 3, 4);  // a blank: no word
    const HWND one = Fixture::ChildOf(w.One), two = Fixture::ChildOf(w.Two);
    f.ide.Handles().EditWindow = w.Two;
    f.ide.Notify(two, ADDIN_ACTIVATE, (WPARAM)one, (LPARAM)two);
    f.ide.Notify(one, ADDIN_ACTIVATE, (WPARAM)one, (LPARAM)two);
    PumpMessages();
    EXPECT_EQ(StatusParts(f.ide.StatusBar()), HostFour);
    EXPECT_FALSE(CountsAnywhere(f.ide.StatusBar()));
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}

// The host makes the other tiled code window current and tells nothing of it; a selection notice
// that leaves the word as it is: the hooked window, no longer the current code editor, keeps no
// highlights
TEST(ScreenFollows, HookedWindowNoLongerCurrentKeepsNoHighlightsAfterASelection)
{
    struct Row {
        const char* Name;
        WORD Type;
    } rows[] = {
        {"the same word at the same place in the editor now current", SELTYPE_TEXT},
        {"a selection that is not of text", SELTYPE_TEXT + 1},
    };
    for (const Row& row : rows) {
        FixtureOptions options;
        options.Tiled = true;
        Fixture f(options);
        ASSERT_TRUE(f.Ready);
        TwoTiled w(f, "add eax, 1\rmov [eax], ecx\r");
        ASSERT_GT((int)HighlightPixels(w.One), 0) << row.Name;
        f.ide.Handles().EditWindow = w.Two;             // the add-in told nothing of it
        NotifySelection(f.ide, w.Two, 4, 7, row.Type);  // eax
        PumpMessages();
        EXPECT_EQ((int)HighlightPixels(w.One), 0) << row.Name;
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << row.Name;
    }
}

// A text selection of 70 characters in the other tiled code window, made by its editor or told
// alone, clears the word: the hooked window keeps no highlights, and the bar gets the host's parts
// back; the same selection in the hooked window leaves nothing stale either
TEST(ScreenFollows, LongSelectionInAnotherEditorClearsTheHookedOne)
{
    struct Row {
        const char* Name;
        bool Other, ByEditor;
    } rows[] = {
        {"told alone, the other editor", true, false},
        {"the editor's own selection, the other editor", true, true},
        {"the editor's own selection, the hooked editor", false, true},
    };
    const std::string text = "mov eax, ebx\rxor eax, eax\r" + std::string(80, 'q') + "\r";
    for (const Row& row : rows) {
        FixtureOptions options;
        options.Tiled = true;
        Fixture f(options);
        ASSERT_TRUE(f.Ready);
        TwoTiled w(f, text);
        ASSERT_GT((int)HighlightPixels(w.One), 0) << row.Name;
        const HWND target = row.Other ? w.Two : w.One;
        if (row.ByEditor)
            Select(target, 26, 96);
        else
            NotifySelection(f.ide, target, 26, 96);
        ParkFocus(f.ide);
        PumpMessages();
        EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>()) << row.Name;
        EXPECT_EQ((int)HighlightPixels(w.One), 0) << row.Name;
        EXPECT_FALSE(CountsAnywhere(f.ide.StatusBar())) << row.Name;
    }
}
