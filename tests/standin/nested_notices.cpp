// Notices the host tells while the add-in is inside a message it sent itself:
// the capture's fetch, a repaint the editor does at once, the bar's handling
// of the add-in's layout. Whatever comes in meanwhile, once every call has
// returned the screen and the status bar show what the last notice asks for.
#include "fixture.h"
#include "generator.h"
#include "pixels.h"
#include "settings_view.h"
#include "bar_reading.h"
#include <commctrl.h>
#include <cstring>

using namespace standin;

namespace {

// An editor that repaints its panes inside EDITOR_REFRESH rather than later.
LRESULT RepaintAtOnce(Editor& e, UINT message, LRESULT answer)
{
    if (message == EDITOR_REFRESH)
        for (int pane = 0; pane < 2; ++pane)
            RedrawWindow(e.Pane(pane), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return answer;
}

}  // namespace

// A selection told while the editor answers the capture's own fetch, before it writes what it was
// asked for: the word is that of the later selection, whole
TEST(Nested, SelectionToldInsideTheCapturesFetchLeavesTheLaterWord)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // "eax" and a NUL would match "eax " up to case.
    const std::string text = "mov eax, ebx1\rxor eax ,ebx1\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    ParkFocus(f.ide);
    PaintNow(ed);
    bool told = false;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
        if (message != EM_GETTEXTRANGE || told)
            return answer;
        told = true;
        // Tells first, then writes: the bytes asked for land after the
        // nested capture has run.
        TEXTRANGEA* range = (TEXTRANGEA*)lParam;
        char asked[64] = {};
        memcpy(asked, range->lpstrText, (size_t)answer + 1);
        NotifySelection(f.ide, ed, 9, 13);
        memcpy(range->lpstrText, asked, (size_t)answer + 1);
        return answer;
    };
    NotifySelection(f.ide, ed, 4, 7);
    e.AnswerFilter = nullptr;
    ASSERT_TRUE(told);
    PaintNow(ed);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "ebx1", 9));
}

// A selection told during a pass, in an editor that repaints at once when asked to: once all has
// returned, the screen and the status bar show the later word, with nothing left to repaint
TEST(Nested, SelectionToldDuringAPassWithAnEditorRepaintingAtOnce)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string text = "mov eax, ebx\rxor eax, eax\rpush ebx\r";
    const HWND ed = f.OpenCode(text);
    Editor& e = Ed(ed);
    NotifySelection(f.ide, ed, 4, 7);  // eax
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4));
    bool told = false;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_POSFROMCHAR && !told) {
            told = true;
            NotifySelection(f.ide, ed, 9, 12);  // ebx
        }
        return RepaintAtOnce(e, message, answer);
    };
    PaintNow(ed);
    e.AnswerFilter = nullptr;
    ASSERT_TRUE(told);
    // No paint after: what is on screen is what the calls left.
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "ebx", 9));
    const Snapshot shot = Capture(e.Pane(1));
    const POINTL eax =
        PosFromChar(ed, 18);  // "eax" of the second line, a whole word of the old one
    const POINTL ebx = PosFromChar(ed, 31);  // "ebx" of the third line
    const int cw = e.CharWidth(), lh = e.LineHeight();
    EXPECT_EQ(Highlighted(shot, RECT{eax.x, eax.y, eax.x + 3 * cw, eax.y + lh}), 0)
        << "the old word is left on show";
    EXPECT_EQ(shot.Count(WordStyle.Back) > 0 &&
                  Highlighted(shot, RECT{ebx.x, ebx.y, ebx.x + 3 * cw, ebx.y + lh}) > 0,
              true)
        << "the later word is not on show";
}

// The close, or a switch to a text editor, told while the bar handles the add-in's own layout or
// text: once all has returned, the bar has the host's own parts and no counts
TEST(Nested, CloseOrSwitchToldWhileTheBarHandlesTheAddinsMessage)
{
    struct Row {
        const char* Name;
        UINT When;   // the add-in's message to the bar that the host answers with a notice
        bool Close;  // else a switch to a text window
    } rows[] = {
        {"close inside SB_SETPARTS", SB_SETPARTS, true},
        {"switch inside SB_SETPARTS", SB_SETPARTS, false},
        {"close inside SB_SETTEXTA", SB_SETTEXTA, true},
        {"switch inside SB_SETTEXTA", SB_SETTEXTA, false},
    };
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND text = f.OpenText("notes\r");
        const HWND ed = f.OpenCode("mov eax, eax\r");
        const HWND child = Fixture::ChildOf(ed), textChild = Fixture::ChildOf(text);
        bool told = false;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != row.When || told)
                return;
            told = true;
            if (row.Close) {
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            } else {
                TellSwitch(f.ide, child, textChild);
            }
        };
        NotifySelection(f.ide, ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        f.ide.BarAfter = nullptr;
        EXPECT_TRUE(told) << row.Name;
        if (row.Close)
            f.ide.UnloadAddin(false);
        EXPECT_EQ(StatusParts(f.ide.StatusBar()), four) << row.Name;
        for (int part = 0; part < 6; ++part)
            EXPECT_EQ(StatusText(f.ide.StatusBar(), part).find("On Page"), std::string::npos)
                << row.Name << ", part " << part;
    }
}

namespace {

// The host's own four parts and no counts anywhere on the bar.
void ExpectHostBar(Ide& ide, const char* name)
{
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    EXPECT_EQ(StatusParts(ide.StatusBar()), four) << name;
    for (int part = 0; part < 6; ++part)
        EXPECT_EQ(StatusText(ide.StatusBar(), part).find("On Page"), std::string::npos)
            << name << ", part " << part;
}

int WordglintItems(Ide& ide)
{
    int items = 0;
    if (HMENU sub = SubmenuOf(ide.Menu(), ADDIN_MENUITEM))
        for (const MenuItem& item : MenuItems(sub))
            items += item.Text == "Wordglint";
    return items;
}

}  // namespace

// An editor that tells its host of its selection again whenever it is refreshed or painted, and
// repaints at once: the add-in's answer to a selection, a refresh, must not start the round again
TEST(Nested, SelectionToldAgainOnEveryRefreshEnds)
{
    struct Row {
        const char* Name;
        UINT When;  // the editor message inside which the host tells the selection again
    } rows[] = {
        {"told inside EDITOR_REFRESH", EDITOR_REFRESH},
        {"told inside the pass's EM_POSFROMCHAR", EM_POSFROMCHAR},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, ebx\rxor eax, eax\r");
        Editor& e = Ed(ed);
        ParkFocus(f.ide);
        PaintNow(ed);
        int told = 0, refreshes = 0;
        const int enough = 40;  // a round without end is cut here
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            refreshes += message == EDITOR_REFRESH;
            if (message == row.When && told < enough) {
                ++told;
                NotifySelection(f.ide, ed, 4, 7);
            }
            return RepaintAtOnce(e, message, answer);
        };
        NotifySelection(f.ide, ed, 4, 7);
        e.AnswerFilter = nullptr;
        EXPECT_LT(told, enough) << row.Name << ": the refreshes never end";
        EXPECT_LE(refreshes, 2) << row.Name;
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4)) << row.Name;
    }
}

// Forty notices told from inside one call: the last of them, a close, a switch to a text window
// or a selection in an editor that repaints at once, still takes effect only once the call has
// returned
TEST(Nested, FortyNoticesInsideOneCall)
{
    enum Filler { MenuBuilds, SelectionsOfTwoEditors, SwitchesBetweenTwoEditors, OthersCommands };
    enum Last { Close, SwitchToText, Selection, Installation };
    struct Row {
        const char* Name;
        Filler Fill;
        Last Told;
    } rows[] = {
        {"40 menu builds, then the close", MenuBuilds, Close},
        {"40 selections in turn in two editors, then the close", SelectionsOfTwoEditors, Close},
        {"40 selections in turn in two editors, then a switch", SelectionsOfTwoEditors,
         SwitchToText},
        {"40 switches between two code windows, then a selection", SwitchesBetweenTwoEditors,
         Selection},
        {"40 commands not the add-in's, then the close", OthersCommands, Close},
        {"40 commands not the add-in's, then an installation", OthersCommands, Installation},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND text = f.OpenText("notes\r");
        const HWND other = f.OpenCode("push ebx\r", "other.asm");
        const HWND ed = f.OpenCode("mov eax, ebx\rpush ebx\r");
        const HWND child = Fixture::ChildOf(ed), textChild = Fixture::ChildOf(text);
        Editor& e = Ed(ed);
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            return RepaintAtOnce(e, message, answer);
        };
        bool told = false;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != SB_SETPARTS || told)
                return;
            told = true;
            for (int i = 0; i < 40; ++i) {
                const HWND from = Fixture::ChildOf(i % 2 ? other : ed),
                           to = Fixture::ChildOf(i % 2 ? ed : other);
                if (row.Fill == MenuBuilds)
                    f.ide.Notify(f.ide.Main(), ADDIN_MENUBUILD, 0, 0);
                else if (row.Fill == SelectionsOfTwoEditors)
                    NotifySelection(f.ide, i % 2 ? ed : other, 0, i % 2 ? 3 : 4);
                else if (row.Fill == OthersCommands)
                    f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, 40000 + i, 0);
                else  // each side told, as the host tells a switch; ending on the code window
                    for (const HWND side : {from, to})
                        f.ide.Notify(side, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
            }
            switch (row.Told) {
            case Close: f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0); break;
            case SwitchToText: TellSwitch(f.ide, child, textChild); break;
            case Selection: NotifySelection(f.ide, ed, 9, 12); break;  // ebx
            case Installation:  // again, without an unload: what was hooked is given back
                f.ide.InstallAddin(
                    (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin"),
                    (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc"));
                break;
            }
        };
        ParkFocus(f.ide);
        NotifySelection(f.ide, ed, 4, 7);  // eax, painted at once
        f.ide.BarAfter = nullptr;
        e.AnswerFilter = nullptr;
        EXPECT_TRUE(told) << row.Name;
        if (row.Told == Selection) {
            // No paint after: what is on show is what the calls left.
            EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "ebx", 9)) << row.Name;
            continue;
        }
        if (row.Told == Close)
            f.ide.UnloadAddin(false);
        ExpectHostBar(f.ide, row.Name);
    }
}

// The host closes the code window while its bar handles the add-in's layout (it lays itself out
// and does what waited): the pane goes while its pass runs, and no counts are left on show
TEST(Nested, CodeWindowClosedWhileTheBarHandlesTheAddinsLayout)
{
    struct Row {
        const char* Name;
        bool TextWindowBehind;  // else the code window is the last one
    } rows[] = {
        {"a text window behind", true},
        {"the last window", false},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        if (row.TextWindowBehind)
            f.OpenText("notes\r");
        const HWND ed = f.OpenCode("mov eax, eax\r");
        const HWND child = Fixture::ChildOf(ed);
        bool told = false;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != SB_SETPARTS || told)
                return;
            told = true;
            f.ide.CloseWindow(child);
        };
        NotifySelection(f.ide, ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        f.ide.BarAfter = nullptr;
        EXPECT_TRUE(told) << row.Name;
        EXPECT_FALSE(IsWindow(child)) << row.Name;
        ExpectHostBar(f.ide, row.Name);
    }
}

// A host whose bar handler repaints the code editor at once (it lays itself out again and
// updates its windows): a pass runs inside the add-in's own report or restore. The bar then shows
// the counts, and once the word is gone the host's own four parts again
TEST(Nested, PassRunInsideTheBarsHandlingOfTheAddinsMessage)
{
    struct Row {
        const char* Name;
        UINT When;     // the add-in's message to the bar inside which the host repaints
        bool Restore;  // inside the restore of the host's parts, else inside the report
    } rows[] = {
        {"inside the report's SB_GETPARTS", SB_GETPARTS, false},
        {"inside the report's SB_SETPARTS", SB_SETPARTS, false},
        {"inside the report's SB_SETTEXTA", SB_SETTEXTA, false},
        {"inside the restore's SB_GETPARTS", SB_GETPARTS, true},
        {"inside the restore's SB_SETPARTS", SB_SETPARTS, true},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, eax\rpush eax\r");
        Editor& e = Ed(ed);
        ParkFocus(f.ide);
        bool armed = false, told = false;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (!armed || message != row.When || told)
                return;
            told = true;
            for (int pane = 0; pane < 2; ++pane)
                RedrawWindow(e.Pane(pane), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        };
        armed = !row.Restore;
        NotifySelection(f.ide, ed, 4, 7);  // eax
        PaintNow(ed);
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4)) << row.Name;
        armed = row.Restore;
        NotifySelection(f.ide, ed, 3, 4);  // a blank: no word
        PaintNow(ed);
        f.ide.BarAfter = nullptr;
        EXPECT_TRUE(told) << row.Name;
        ExpectHostBar(f.ide, row.Name);
    }
}

// The menu command told inside a pass, alone or with the close: its dialog opens once the pass
// has returned, or not at all after the close; a close told inside the dialog's own loop leaves
// no window of the add-in
TEST(Nested, CommandToldInsideAPass)
{
    enum Order { CommandAlone, CommandThenClose, CloseThenCommand, CloseInsideTheDialog };
    struct Row {
        const char* Name;
        Order Told;
        bool Opens;  // the dialog is seen
    } rows[] = {
        {"the command alone", CommandAlone, true},
        {"the command, then the close", CommandThenClose, false},
        {"the close, then the command", CloseThenCommand, false},
        {"the command; the close inside its dialog's loop", CloseInsideTheDialog, true},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, eax\r");
        const UINT command = f.ide.LastMenuId();
        bool insidePass = false, openedInsidePass = false;
        int opened = 0;
        DialogDriver driver(
            DialogTitle,
            [&](HWND d) {
                ++opened;
                openedInsidePass = insidePass;
                if (row.Told == CloseInsideTheDialog)
                    f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
                if (IsWindow(d))
                    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
            },
            row.Opens ? 20 : 1.5);
        bool told = false;
        LRESULT answer = -1;
        f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != SB_SETPARTS || told)
                return;
            told = true;
            if (row.Told == CloseThenCommand)
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            answer = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, command, 0);
            if (row.Told == CommandThenClose)
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
        };
        NotifySelection(f.ide, ed, 4, 7);
        ParkFocus(f.ide);
        insidePass = true;
        PaintNow(ed);
        insidePass = false;
        f.ide.BarAfter = nullptr;
        if (!row.Opens)
            while (!driver.TimedOut()) {
                PumpMessages();
                Sleep(20);
            }
        EXPECT_TRUE(told) << row.Name;
        EXPECT_EQ(opened, row.Opens ? 1 : 0) << row.Name;
        // Answered as running it in order would: after the close it is no command of the add-in's.
        EXPECT_EQ(answer, row.Told == CloseThenCommand ? 0 : 1) << row.Name;
        EXPECT_EQ(FindWindowA(nullptr, DialogTitle), nullptr) << row.Name;
        if (row.Told != CommandAlone) {
            f.ide.UnloadAddin(false);
            ExpectHostBar(f.ide, row.Name);
            EXPECT_EQ(WordglintItems(f.ide), 0) << row.Name;
        }
    }
}

// Inside a pass the host closes the add-in, unloads it, loads it again and installs it, and tells
// the code window's gain: once all has returned, the add-in is installed once and highlights
TEST(Nested, CloseUnloadAndReinstallInsideAPass)
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("nested-reinstall");
    ASSERT_FALSE(options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\rpush eax\r");
    const HWND child = Fixture::ChildOf(ed);
    bool told = false, loaded = false;
    f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != SB_SETPARTS || told)
            return;
        told = true;
        f.ide.UnloadAddin(true);
        loaded = f.ide.LoadAddin(options.DllPath);
        f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child);
    };
    NotifySelection(f.ide, ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    f.ide.BarAfter = nullptr;
    ASSERT_TRUE(told);
    ASSERT_TRUE(loaded) << f.ide.Error();
    EXPECT_EQ(WordglintItems(f.ide), 1);
    NotifySelection(f.ide, ed, 13, 17);  // push
    PaintNow(ed);
    EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "push", 13));
}

namespace {
WNDPROC PaneClassProc;
LRESULT CALLBACK ReplacedBeneath(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(PaneClassProc, pane, message, wParam, lParam);
}
}  // namespace

// The host replaces the procedure beneath the add-in's in a pane while the pane's loss waits: the
// procedure change is taken at once, and the loss then gives the pane the replacement
TEST(Nested, ProcedureChangeWhileTheLossWaits)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND text = f.OpenText("notes\r");
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND child = Fixture::ChildOf(ed), textChild = Fixture::ChildOf(text);
    const HWND pane = PaneA(ed);
    PaneClassProc = (WNDPROC)GetClassLongPtrA(pane, GCLP_WNDPROC);
    bool told = false;
    LRESULT answer = -1;
    f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != SB_SETPARTS || told)
            return;
        told = true;
        f.ide.Handles().EditWindow = text;
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
        answer = f.ide.ReplacePaneProc(pane, PaneClassProc, ReplacedBeneath);
        f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
    };
    NotifySelection(f.ide, ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    f.ide.BarAfter = nullptr;
    ASSERT_TRUE(told);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(ProcOf(pane), (WNDPROC)ReplacedBeneath);
    ExpectHostBar(f.ide, "after the switch");
}

// Forty losses of windows, then a selection, all told while the editor answers the pass's first
// position request, in an editor that repaints at once: once all has returned, the screen and the
// status bar show the later word, or, the code window's panes given back by the loss, no word at
// all
TEST(Nested, SelectionAfterFortyLossesInsideAPass)
{
    enum Losses { OfATextWindow, OfDistinctWindows, OfTheCodeWindow, AfterAGain };
    struct Row {
        const char* Name;
        Losses Told;
    } rows[] = {
        {"40 losses of a text window", OfATextWindow},
        {"40 losses of distinct windows", OfDistinctWindows},
        {"40 losses of the code window", OfTheCodeWindow},
        {"the code window's gain, then 40 losses of distinct windows and its own", AfterAGain},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND text = f.OpenText("notes\r");
        const std::string content = "mov eax, ebx\rxor eax, eax\rpush ebx\r";
        const HWND ed = f.OpenCode(content);
        const HWND textChild = Fixture::ChildOf(text), child = Fixture::ChildOf(ed);
        Editor& e = Ed(ed);
        NotifySelection(f.ide, ed, 4, 7);  // eax
        ParkFocus(f.ide);
        PaintNow(ed);
        ASSERT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4)) << row.Name;
        bool told = false;
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_POSFROMCHAR && !told) {
                told = true;
                if (row.Told == AfterAGain)
                    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)textChild, (LPARAM)child);
                for (int i = 0; i < 40; ++i) {
                    // Windows the add-in has never hooked, by handles no window has.
                    const HWND distinct = (HWND)(UINT_PTR)(0x7F000000 + 4 * i);
                    const HWND losing = row.Told == OfATextWindow     ? textChild
                                        : row.Told == OfTheCodeWindow ? child
                                                                      : distinct;
                    f.ide.Notify(losing, ADDIN_ACTIVATE, (WPARAM)losing, (LPARAM)child);
                    if (row.Told == AfterAGain && i == 20)
                        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
                }
                NotifySelection(f.ide, ed, 9, 12);  // ebx
            }
            return RepaintAtOnce(e, message, answer);
        };
        InvalidateRect(e.Pane(1), nullptr, FALSE);
        UpdateWindow(e.Pane(1));
        e.AnswerFilter = nullptr;
        ASSERT_TRUE(told) << row.Name;
        // No paint after: what is on screen is what the calls left.
        const Snapshot shot = Capture(e.Pane(1));
        const int cw = e.CharWidth(), lh = e.LineHeight();
        if (row.Told == OfTheCodeWindow || row.Told == AfterAGain) {
            ExpectHostBar(f.ide, row.Name);
            EXPECT_EQ(HighlightPixels(ed), 0) << row.Name;
            continue;
        }
        EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "ebx", 9)) << row.Name;
        const POINTL eax = PosFromChar(ed, 18);  // "eax" of the second line
        EXPECT_EQ(Highlighted(shot, RECT{eax.x, eax.y, eax.x + 3 * cw, eax.y + lh}), 0)
            << row.Name << ": the old word is left on show";
        for (const LONG at : {9L, 31L}) {
            const POINTL ebx = PosFromChar(ed, at);
            EXPECT_GT(Highlighted(shot, RECT{ebx.x, ebx.y, ebx.x + 3 * cw, ebx.y + lh}), 0)
                << row.Name << ": the later word is not on show at " << at;
        }
    }
}

namespace {

// The messages the editor control gets during one pass of its active pane.
std::vector<UINT> PassMessages(HWND ed)
{
    std::vector<UINT> seen;
    Editor& e = Ed(ed);
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        seen.push_back(message);
        return answer;
    };
    InvalidateRect(e.Pane(1), nullptr, FALSE);
    UpdateWindow(e.Pane(1));
    e.AnswerFilter = nullptr;
    return seen;
}

}  // namespace

// The close, or a selection of another word, told from inside each message in turn that the
// editor gets during a pass, the restore of its current line the last of them: the editor's
// current line is where it was, and once all has returned the bar shows what the notice asks for
TEST(Nested, NoticeToldInsideEachMessageOfAPass)
{
    const std::string content = "mov eax, ebx\rxor eax, eax\rpush ebx\r";
    std::vector<UINT> messages;
    {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode(content);
        Ed(ed).Select(14, 14);             // the caret on the second line
        NotifySelection(f.ide, ed, 4, 7);  // eax, the caret left where it is
        ParkFocus(f.ide);
        PaintNow(ed);
        messages = PassMessages(ed);
    }
    ASSERT_GE(messages.size(), (size_t)8);
    for (int close = 0; close < 2; ++close)
        for (size_t k = 0; k < messages.size(); ++k) {
            const std::string name = std::string(close ? "close" : "selection") +
                                     " inside message " + std::to_string(k) + " (" +
                                     std::to_string(messages[k]) + ")";
            Fixture f;
            ASSERT_TRUE(f.Ready);
            const HWND ed = f.OpenCode(content);
            Ed(ed).Select(14, 14);             // the caret on the second line
            NotifySelection(f.ide, ed, 4, 7);  // eax, the caret left where it is
            ParkFocus(f.ide);
            PaintNow(ed);
            const LONG line = Ed(ed).CurrentLine();
            ASSERT_EQ(line, 1) << name;
            size_t at = 0;
            bool told = false;
            Ed(ed).AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
                if (at++ == k && !told) {
                    told = true;
                    EXPECT_EQ(message, messages[k]) << name;
                    if (close)
                        f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
                    else
                        NotifySelection(f.ide, ed, 31, 34);  // ebx of the third line
                }
                return answer;
            };
            InvalidateRect(Ed(ed).Pane(1), nullptr, FALSE);
            UpdateWindow(Ed(ed).Pane(1));
            Ed(ed).AnswerFilter = nullptr;
            EXPECT_TRUE(told) << name;
            EXPECT_EQ(Ed(ed).CurrentLine(), line) << name;
            if (close) {
                f.ide.UnloadAddin(false);
                ExpectHostBar(f.ide, name.c_str());
            } else {
                PaintNow(ed);
                EXPECT_EQ(Ed(ed).CurrentLine(), line) << name;
                // The model's page is found by position requests, which move the current line.
                EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "ebx", 31)) << name;
            }
        }
}

// While the add-in hooks the code window's panes at its gain, the host tells the code window's
// loss, then ten or forty losses of other windows: once all has returned, the code window's panes
// are given back, and a paint after a selection shows no word and no counts
TEST(Nested, CodeWindowsLossToldWhileItsGainHooksThenMoreLosses)
{
    struct Row {
        const char* Name;
        int Others;  // -1: no loss told, the code window highlights
    } rows[] = {{"no loss", -1}, {"10 losses after", 10}, {"40 losses after", 40}};
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, ebx\rxor eax, eax\r");
        const HWND text = f.OpenText("notes\r");
        const HWND child = Fixture::ChildOf(ed), textChild = Fixture::ChildOf(text);
        bool told = false;
        // The add-in's first message to the pane at hooking.
        TellInsidePaneMessage teller(PaneA(ed), PANE_SETTYPOGRAPHY, [&] {
            told = true;
            if (row.Others < 0)
                return;  // the gain alone
            f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
            for (int i = 0; i < row.Others; ++i) {
                // Windows the add-in has never hooked, by handles no window has.
                const HWND other = (HWND)(UINT_PTR)(0x7F000000 + 4 * i);
                f.ide.Notify(other, ADDIN_ACTIVATE, (WPARAM)other, (LPARAM)textChild);
            }
        });
        f.ide.Activate(child);
        ASSERT_TRUE(told) << row.Name;
        NotifySelection(f.ide, ed, 4, 7);  // eax
        ParkFocus(f.ide);
        PaintNow(ed);
        if (row.Others < 0) {
            EXPECT_GT(HighlightPixels(ed), 0) << row.Name;
            EXPECT_EQ(StatusText(f.ide.StatusBar(), 4), CountsFor(ed, "eax", 4)) << row.Name;
        } else {
            EXPECT_EQ(HighlightPixels(ed), 0) << row.Name;
            ExpectHostBar(f.ide, row.Name);
        }
        f.ide.UnloadAddin();
    }
}

// The host lays its bar out anew and writes its parts while the bar handles the add-in's first
// write of a part it gives back: the parts are the host's new ones, none written over
TEST(Nested, HostLaysItsBarOutInsideTheWriteOfAPartGivenBack)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> edges = {80, 160, 240, 320, 400, 480, -1};
    ASSERT_EQ(f.ide.HostSetParts(edges), (LRESULT)TRUE);
    for (int i = 0; i < 5; ++i)
        f.ide.HostSetText(i, "host " + std::to_string(i));
    f.ide.HostSetOwnerDrawn(5, 0xC0DE0005u, SBT_POPOUT);
    f.ide.HostSetText(6, "host 6", SBT_NOBORDERS);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    NotifySelection(f.ide, ed, 4, 7);  // eax
    ParkFocus(f.ide);
    PaintNow(ed);
    ASSERT_EQ(StatusParts(bar).size(), (size_t)5);
    const std::vector<int> anew = {70, 140, 210, 280, 350, 420, -1};
    bool armed = true, told = false;
    f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (!armed || message != SB_SETTEXTA || told)
            return;
        told = true;
        f.ide.HostSetParts(anew);
        for (int i = 4; i < 6; ++i)
            f.ide.HostSetText(i, "anew " + std::to_string(i));
        f.ide.HostSetOwnerDrawn(6, 0xC0DE0006u);
    };
    NotifySelection(f.ide, ed, 3, 4);  // a blank: the part goes
    PaintNow(ed);
    f.ide.BarAfter = nullptr;
    ASSERT_TRUE(told);
    EXPECT_EQ(StatusParts(bar), anew);
    EXPECT_EQ(StatusText(bar, 4), "anew 4");
    EXPECT_EQ(StatusText(bar, 5), "anew 5");
    EXPECT_EQ(StatusType(bar, 6), SBT_OWNERDRAW);
    EXPECT_EQ(StatusValue(bar, 6), 0xC0DE0006u);
}
