// The add-in's hold on the editor panes: hooked on gaining activation, given
// back on losing it, closing, or a pane's end, whatever other subclassers do.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "send_spy.h"
#include "other_addins.h"
#include "sequence.h"

using namespace standin;

namespace {

// The module a procedure lies in (its allocation base), or null.
const void* ModuleOf(WNDPROC proc)
{
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery((const void*)proc, &info, sizeof info) ? info.AllocationBase : nullptr;
}

// A message the pane answers from its arguments: it sets edit-style bits
// under a mask and returns the bits it holds afterwards.
const WPARAM StyleBits = 0x50;
const LPARAM StyleMask = 0xF0;

// Sends the style message to a pane and checks that the editor's own pane
// procedure got it exactly once, unchanged, and that its answer came back.
void CheckReachesEditorOnce(Fixture& f, HWND pane, const std::string& note)
{
    Recorder& rec = f.ide.Rec();
    rec.Clear();
    const LRESULT got = SendMessageA(pane, PANE_SETEDITSTYLE, StyleBits, StyleMask);
    const Expected reached[] = {
        {Channel::Pane, PANE_SETEDITSTYLE, "pane", StyleBits, StyleMask,
         CompareW | CompareL | CompareResult, got},
    };
    EXPECT_SEQUENCE(Logged(rec.Select(Channel::Pane, nullptr, {PANE_SETEDITSTYLE})), reached,
                    (Roles{{"pane", pane}}))
        << note;
    EXPECT_EQ(got & StyleMask, (LRESULT)StyleBits) << note;
}

// Procedures of the stand-in's own that stand in another add-in's place in a
// pane's chain; each passes everything on to `Next` and counts what it saw.
struct ChainProbe {
    WNDPROC Next = nullptr;
    int Calls = 0;
    int Closes = 0;
    WNDPROC ProcAtDestroy = nullptr;
    bool AnswerTypographyOne = false;
};
ChainProbe Beneath, Above;

LRESULT CALLBACK BeneathProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++Beneath.Calls;
    if (message == PANE_GETTYPOGRAPHY && Beneath.AnswerTypographyOne)
        return 1;
    return CallWindowProcA(Beneath.Next, pane, message, wParam, lParam);
}

LRESULT CALLBACK AboveProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++Above.Calls;
    if (message == WM_DESTROY)
        Above.ProcAtDestroy = ProcOf(pane);
    return CallWindowProcA(Above.Next, pane, message, wParam, lParam);
}

}  // namespace

// A code window gaining activation has both panes hooked after the typography messages; losing it
// gives them back
TEST(Hooks, GainHooksBothPanesAfterTypographyLossGivesThemBack)
{
    // A pane answering 0 to the typography query, as the editor's own do,
    // gets no edit-style message; one answering non-zero does.
    struct Case {
        const char* Name;
        bool TypographyZero;
    } cases[] = {
        {"typography query answers 1 (a procedure beneath)", false},
        {"typography query answers 0", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND text = f.OpenText("notes\r\n");
        const HWND ed = f.OpenCode("mov eax, 1\r\n");
        const HWND child = Fixture::ChildOf(ed);
        const HWND a = PaneA(ed), b = PaneB(ed);
        const WNDPROC own = Ed(ed).OwnPaneProc();
        f.ide.Activate(Fixture::ChildOf(text));
        ASSERT_TRUE(ProcOf(a) == own && ProcOf(b) == own);

        WNDPROC under = own;
        if (!c.TypographyZero) {
            Beneath = ChainProbe();
            Beneath.Next = own;
            Beneath.AnswerTypographyOne = true;
            SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)BeneathProc);
            under = BeneathProc;
        }
        SendSpy spy({PANE_SETTYPOGRAPHY, PANE_GETTYPOGRAPHY, PANE_SETEDITSTYLE});
        ASSERT_TRUE(spy.Active());
        f.ide.Rec().Clear();
        f.ide.Activate(child);
        const Roles windows = {{"text", Fixture::ChildOf(text)}, {"code", child}};
        const Expected gained[] = {
            {Channel::Notice, ADDIN_ACTIVATE, "text", 0, 0, 0},
            {Channel::Notice, ADDIN_ACTIVATE, "code", 0, 0, CompareResult, 1},
        };
        EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE})),
                        gained, windows)
            << c.Name;

        const WNDPROC hooked = ProcOf(a);
        EXPECT_NE(hooked, under) << c.Name;
        EXPECT_NE(hooked, own) << c.Name;
        EXPECT_EQ(ModuleOf(hooked), (const void*)f.ide.Module()) << c.Name;
        EXPECT_EQ(ProcOf(b), hooked) << c.Name;

        // In order, all before either pane was hooked.
        const unsigned wl = CompareW | CompareL;
        std::vector<Expected> want = {
            {Channel::Sent, PANE_SETTYPOGRAPHY, "A", 2, 2, wl},
            {Channel::Sent, PANE_GETTYPOGRAPHY, "A", 1, 1, wl},
        };
        if (!c.TypographyZero)
            want.insert(want.end(), {{Channel::Sent, PANE_SETEDITSTYLE, "A", 1, 1, wl},
                                     {Channel::Sent, PANE_SETEDITSTYLE, "B", 1, 1, wl}});
        EXPECT_SEQUENCE(Logged(spy.Log), want, (Roles{{"A", a}, {"B", b}})) << c.Name;
        for (const Sent& s : spy.Log)
            EXPECT_EQ(s.ProcAtSend, s.Window == a ? under : own)
                << c.Name << ": " << MessageName(s.Message) << " before the hook";

        // While hooked, other messages reach the panes' own procedures unchanged.
        CheckReachesEditorOnce(f, a, std::string(c.Name) + ": pane A hooked");
        CheckReachesEditorOnce(f, b, std::string(c.Name) + ": pane B hooked");

        // Losing activation: the procedures from before are back, and the notice answered 0.
        f.ide.Rec().Clear();
        f.ide.Activate(Fixture::ChildOf(text));
        const Expected lost[] = {
            {Channel::Notice, ADDIN_ACTIVATE, "code", 0, 0, CompareResult, 0},
            {Channel::Notice, ADDIN_ACTIVATE, "text", 0, 0, 0},
        };
        EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE})),
                        lost, windows)
            << c.Name;
        EXPECT_EQ(ProcOf(a), under) << c.Name << ": pane A given back";
        EXPECT_EQ(ProcOf(b), own) << c.Name << ": pane B given back";
        SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)own);
    }
}

// Switching code windows gives the old panes back and hooks the new ones
TEST(Hooks, SwitchingGivesOldPanesBackAndHooksNewOnes)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed1 = f.OpenCode("one\r\n", "one.asm");
    const HWND ed2 = f.OpenCode("two\r\n", "two.asm");
    const WNDPROC own = Ed(ed1).OwnPaneProc();
    const HWND c1 = Fixture::ChildOf(ed1), c2 = Fixture::ChildOf(ed2);
    struct Step {
        HWND Gaining;
        HWND Hooked;
        HWND Free;
    } steps[] = {{c1, ed1, ed2}, {c2, ed2, ed1}, {c1, ed1, ed2}};
    // Opening the second window was the first switch.
    WNDPROC hooked = ProcOf(PaneA(ed2));
    EXPECT_NE(hooked, own);
    EXPECT_EQ(ProcOf(PaneA(ed1)), own);
    EXPECT_EQ(ProcOf(PaneB(ed1)), own);
    for (const Step& s : steps) {
        const std::string note = s.Gaining == c1 ? "to one.asm" : "to two.asm";
        f.ide.Rec().Clear();
        f.ide.Activate(s.Gaining);
        // The losing window's notice answered 0, the gaining one's 1.
        const Expected told[] = {
            {Channel::Notice, ADDIN_ACTIVATE, s.Gaining == c1 ? "two" : "one", 0, 0, CompareResult,
             0},
            {Channel::Notice, ADDIN_ACTIVATE, s.Gaining == c1 ? "one" : "two", 0, 0, CompareResult,
             1},
        };
        EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE})),
                        told, (Roles{{"one", c1}, {"two", c2}}))
            << note;
        EXPECT_EQ(ProcOf(PaneA(s.Hooked)), hooked) << note << ": new pair hooked";
        EXPECT_EQ(ProcOf(PaneB(s.Hooked)), hooked) << note << ": new pair hooked";
        EXPECT_EQ(ProcOf(PaneA(s.Free)), own) << note << ": old pair given back";
        EXPECT_EQ(ProcOf(PaneB(s.Free)), own) << note << ": old pair given back";
        CheckReachesEditorOnce(f, PaneB(s.Hooked), note);
    }
}

// Activation notices that hook nothing answer 0 and leave the panes alone
TEST(Hooks, NoticesThatHookNothingAnswerZeroAndLeavePanesAlone)
{
    enum Kind { NonCode, NoWindow, LosingUnhooked };
    struct Case {
        const char* Name;
        Kind What;
    } cases[] = {
        {"a text window gaining", NonCode},
        {"hWin 0", NoWindow},
        {"losing with nothing hooked", LosingUnhooked},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND code = f.OpenCode("mov eax, 1\r\n");
        const WNDPROC own = Ed(code).OwnPaneProc();
        const HWND cc = Fixture::ChildOf(code);
        HWND text = nullptr;
        LRESULT result = -1;
        switch (c.What) {
        case NonCode: {
            // The host's own switch: the code window loses, the text window gains.
            f.ide.Rec().Clear();
            text = f.OpenText("notes\r\n");
            const HWND tc = Fixture::ChildOf(text);
            const Expected told[] = {
                {Channel::Notice, ADDIN_ACTIVATE, "code", 0, 0, 0},
                {Channel::Notice, ADDIN_ACTIVATE, "text", 0, (LPARAM)tc, CompareL},
            };
            const std::vector<Entry> log =
                f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
            EXPECT_SEQUENCE(Logged(log), told, (Roles{{"code", cc}, {"text", tc}})) << c.Name;
            if (!log.empty())
                result = log.back().Result;
            break;
        }
        case NoWindow:
            f.ide.Notify(cc, ADDIN_ACTIVATE, (WPARAM)cc, 0);  // give the pair back first
            result = f.ide.Notify(nullptr, ADDIN_ACTIVATE, 0, (LPARAM)cc);
            break;
        case LosingUnhooked:
            f.ide.Notify(cc, ADDIN_ACTIVATE, (WPARAM)cc, 0);
            result = f.ide.Notify(cc, ADDIN_ACTIVATE, (WPARAM)cc, 0);
            break;
        }
        EXPECT_EQ(result, (LRESULT)0) << c.Name;
        EXPECT_EQ(ProcOf(PaneA(code)), own) << c.Name;
        EXPECT_EQ(ProcOf(PaneB(code)), own) << c.Name;
        if (text) {
            EXPECT_EQ(ProcOf(PaneA(text)), own) << c.Name;
            EXPECT_EQ(ProcOf(PaneB(text)), own) << c.Name;
        }
    }
}

// ADDIN_PROCCHANGE follows a procedure replaced beneath PaneProc, pane by pane
TEST(Hooks, ProcChangeFollowsProcedureReplacedBeneathPaneByPane)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    const HWND child = Fixture::ChildOf(ed);
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    const WNDPROC hooked = ProcOf(a);
    ASSERT_TRUE(hooked != own);
    Beneath = ChainProbe();
    Beneath.Next = own;

    struct Case {
        const char* Name;
        HWND Window;
        WNDPROC Old;
        LRESULT Result;
    } cases[] = {
        {"pane A, a procedure it does not hold", a, AboveProc, 0},
        {"not a pane", f.ide.Main(), own, 0},
        {"pane A, its saved procedure", a, own, 1},
        {"pane B, pane A's new saved procedure", b, BeneathProc, 0},
        {"pane B, its saved procedure", b, own, 1},
        {"pane A again, its old procedure", a, own, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.ide.ReplacePaneProc(c.Window, c.Old, BeneathProc), c.Result) << c.Name;
    // PaneProc stays on top; messages now go through the new procedure to the pane's own.
    EXPECT_EQ(ProcOf(a), hooked);
    EXPECT_EQ(ProcOf(b), hooked);
    Beneath.Calls = 0;
    CheckReachesEditorOnce(f, a, "pane A after the change");
    CheckReachesEditorOnce(f, b, "pane B after the change");
    EXPECT_EQ(Beneath.Calls, 2);
    // Losing activation hands each pane the procedure it was told of.
    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    EXPECT_EQ(ProcOf(a), (WNDPROC)BeneathProc);
    EXPECT_EQ(ProcOf(b), (WNDPROC)BeneathProc);
    SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)own);
    SetWindowLongPtrA(b, GWLP_WNDPROC, (LONG_PTR)own);
}

// A window activated twice, or hooked with a pair still hooked, never makes PaneProc call itself
TEST(Hooks, ActivatedTwiceOrWithPairHookedNeverCallsItself)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed1 = f.OpenCode("one\r\n", "one.asm");
    const HWND c1 = Fixture::ChildOf(ed1);
    const WNDPROC own = Ed(ed1).OwnPaneProc();
    const WNDPROC hooked = ProcOf(PaneA(ed1));
    ASSERT_TRUE(hooked != own);

    // Gaining again without losing in between.
    EXPECT_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, 0, (LPARAM)c1), (LRESULT)1);
    EXPECT_EQ(ProcOf(PaneA(ed1)), hooked);
    EXPECT_EQ(ProcOf(PaneB(ed1)), hooked);
    CheckReachesEditorOnce(f, PaneA(ed1), "twice: pane A");
    CheckReachesEditorOnce(f, PaneB(ed1), "twice: pane B");
    EXPECT_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c1, 0), (LRESULT)0);
    EXPECT_EQ(ProcOf(PaneA(ed1)), own);
    EXPECT_EQ(ProcOf(PaneB(ed1)), own);

    // A new pair hooked without the losing notice: the old pair is given back first.
    const HWND ed3 = f.OpenCode("three\r\n", "three.asm");
    const HWND c3 = Fixture::ChildOf(ed3);
    ASSERT_TRUE(ProcOf(PaneA(ed3)) == hooked);
    EXPECT_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c3, (LPARAM)c1), (LRESULT)1);
    EXPECT_EQ(ProcOf(PaneA(ed3)), own);
    EXPECT_EQ(ProcOf(PaneB(ed3)), own);
    EXPECT_EQ(ProcOf(PaneA(ed1)), hooked);
    EXPECT_EQ(ProcOf(PaneB(ed1)), hooked);
    CheckReachesEditorOnce(f, PaneA(ed1), "new pair: pane A");
    CheckReachesEditorOnce(f, PaneA(ed3), "old pair: pane A");
}

// Close with another procedure above PaneProc leaves that pane alone, and its chain still reaches
// the pane
TEST(Hooks, CloseWithProcedureAboveLeavesThatPaneAlone)
{
    // The add-in stays pinned after this close: a module of its own, so that
    // later scenarios still load a fresh one.
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("close-above");
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    Ed(ed).SetSplit(true);  // pane A with an area to paint
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    Above = ChainProbe();
    Above.Next = ProcOf(a);
    ASSERT_TRUE(Above.Next != own);
    SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)AboveProc);

    EXPECT_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
    EXPECT_EQ(ProcOf(a), (WNDPROC)AboveProc);  // left alone
    EXPECT_EQ(ProcOf(b), own);                 // given back

    // The chain above PaneProc still reaches the pane's own procedure, once,
    // with its answer, also after the host has unloaded the add-in.
    for (const char* when : {"after close", "after the unload"}) {
        if (std::string(when) == "after the unload")
            f.ide.UnloadAddin();
        Above.Calls = 0;
        CheckReachesEditorOnce(f, a, std::string("pane A ") + when);
        EXPECT_EQ(Above.Calls, 1) << when;
        f.ide.Rec().Clear();
        InvalidateRect(a, nullptr, FALSE);
        UpdateWindow(a);
        EXPECT_EQ(f.ide.Rec().Count(Channel::Pane, WM_PAINT, a), (size_t)1) << when;
    }
    CheckReachesEditorOnce(f, b, "pane B after close");

    // A later WM_CLOSE installs no null procedure and does not cut the other
    // procedure out: the pane goes with AboveProc still its procedure.
    SendMessageA(a, WM_CLOSE, 0, 0);
    EXPECT_EQ(Above.ProcAtDestroy, (WNDPROC)AboveProc);
    EXPECT_EQ(IsWindow(a), FALSE);
}

// WM_CLOSE to a hooked pane gives it its own procedure before it goes
TEST(Hooks, CloseToHookedPaneGivesOwnProcedureFirst)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    const WNDPROC hooked = ProcOf(a);
    ASSERT_TRUE(hooked != own);
    SendSpy spy({WM_DESTROY});
    ASSERT_TRUE(spy.Active());
    f.ide.Rec().Clear();
    SendMessageA(a, WM_CLOSE, 0, 0);
    EXPECT_EQ(f.ide.Rec().Count(Channel::Pane, WM_CLOSE, a), (size_t)1);  // passed on, once
    EXPECT_EQ(IsWindow(a), FALSE);
    const Expected destroyed[] = {{Channel::Sent, WM_DESTROY, "A", 0, 0, 0}};
    EXPECT_SEQUENCE(Logged(spy.Log), destroyed, (Roles{{"A", a}, {"B", b}}));
    // By then the pane had its own procedure back.
    for (const Sent& s : spy.Log)
        EXPECT_EQ(s.ProcAtSend, own);
    EXPECT_EQ(ProcOf(b), hooked);  // the other pane stays hooked until the window loses
    f.ide.Notify(Fixture::ChildOf(ed), ADDIN_ACTIVATE, (WPARAM)Fixture::ChildOf(ed), 0);
    EXPECT_EQ(ProcOf(b), own);
}

namespace {

// Windows a gaining notice may name that lead to no editor record: one whose
// GWL_USERDATA is 0, and one whose "editor" keeps 0 where the record would be.
enum NoEditor { NoUserData, NoRecord };
const char* const NoEditorNames[] = {"GWL_USERDATA 0", "an editor without a record"};

void GainWithoutEditor(NoEditor what)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = 8;  // all zero: no record at offset 0
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WordglintStandinNoRecord";
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, "WordglintStandinNoRecord", "", WS_CHILD, 0, 0, 10, 10,
                                        f.ide.Main(), nullptr, wc.hInstance, nullptr);
    const HWND editor = CreateWindowExA(0, "WordglintStandinNoRecord", "", WS_CHILD, 0, 0, 10, 10,
                                        f.ide.Main(), nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(window && editor);
    SetWindowLongPtrA(window, GWLP_USERDATA, what == NoUserData ? 0 : (LONG_PTR)editor);
    // The current editor is a code editor, so the notice is one to hook on.
    ASSERT_TRUE(f.ide.Handles().EditWindow == ed);
    EXPECT_EQ(f.ide.Notify(window, ADDIN_ACTIVATE, 0, (LPARAM)window), (LRESULT)0);
    CheckReachesEditorOnce(f, PaneA(ed), "pane A afterwards");
    CheckReachesEditorOnce(f, PaneB(ed), "pane B afterwards");
    DestroyWindow(window);
    DestroyWindow(editor);
}

}  // namespace

// A gaining window without an editor, or an editor without a record, hooks nothing and answers 0
TEST(Hooks, GainWithoutEditorOrRecordHooksNothing)
{
    // Each in a process of its own: an add-in that follows the null crashes.
    for (int row = 0; row < 2; ++row)
        RunInChild(row, NoEditorNames[row], [row] { GainWithoutEditor((NoEditor)row); });
}

// A gain told before the loss: the gaining editor stays hooked and highlighted
TEST(Hooks, GainToldBeforeLossStaysHookedAndHighlighted)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed1 = f.OpenCode("mov eax, eax\r", "one.asm");
    const HWND ed3 = f.OpenCode("push eax\r", "three.asm");
    const HWND c1 = Fixture::ChildOf(ed1), c3 = Fixture::ChildOf(ed3);
    ASSERT_TRUE(ProcOf(PaneB(ed3)) != Ed(ed3).OwnPaneProc());  // the last one opened is hooked
    // The host makes editor 1 current and tells of its gain, then of 3's loss.
    f.ide.Handles().EditWindow = ed1;
    EXPECT_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c3, (LPARAM)c1), (LRESULT)1);
    f.ide.Notify(c3, ADDIN_ACTIVATE, (WPARAM)c3, (LPARAM)c1);
    for (int p = 0; p < 2; ++p) {
        const HWND pane1 = p ? PaneB(ed1) : PaneA(ed1), pane3 = p ? PaneB(ed3) : PaneA(ed3);
        EXPECT_NE(ProcOf(pane1), Ed(ed1).OwnPaneProc()) << "editor 1, pane "
                                                        << "AB"[p];
        EXPECT_EQ(ProcOf(pane3), Ed(ed3).OwnPaneProc()) << "editor 3, pane "
                                                        << "AB"[p];
    }
    SendMessageA(f.ide.MdiClient(), WM_MDIACTIVATE, (WPARAM)c1, 0);
    Select(ed1, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed1);
    EXPECT_GT(HighlightPixels(ed1), 0);
}

// A stranded pane whose procedure another program set straight back to its own is hooked afresh at
// the next gain
TEST(Hooks, StrandedPaneSetBackToOwnIsHookedAfresh)
{
    ResetOthers();
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND child = Fixture::ChildOf(ed), pane = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    // Another add-in above PaneProc: the loss strands the pane beneath it.
    OtherHook(0, pane);
    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    // Some program sets the pane's procedure straight back to its own,
    // cutting both out; the other add-in forgets it.
    SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
    Other(0).Below.erase(pane);
    for (int round = 0; round < 2; ++round) {
        const std::string note = "gain " + std::to_string(round + 1);
        EXPECT_EQ(f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child), (LRESULT)1) << note;
        EXPECT_NE(ProcOf(pane), own) << note;
        Select(ed, round ? 9 : 4, round ? 12 : 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        EXPECT_GT(HighlightPixels(ed), 0) << note;
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
        EXPECT_EQ(ProcOf(pane), own) << note << ", given back";
    }
}

// A notice told while the add-in hooks a pane: every pane's own procedure still gets each message
// once, and nothing stays hooked after the close
TEST(Hooks, NoticeWhileHookingEveryPaneGetsEachMessageOnce)
{
    struct Row {
        const char* Name;
        bool Close;  // else another window's gain
    } rows[] = {{"another window's gain", false}, {"the close", true}};
    const UINT probe = WM_APP + 0x77;
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed1 = f.OpenCode("mov eax, eax\r", "one.asm");
        const HWND ed2 = f.OpenCode("push eax\r", "two.asm");
        const HWND c1 = Fixture::ChildOf(ed1), c2 = Fixture::ChildOf(ed2);
        // Editor 2 is hooked; editor 1's pane A answers the hooking's first
        // message with a notice to the add-in.
        TellInsidePaneMessage teller(PaneA(ed1), PANE_SETTYPOGRAPHY, [&] {
            if (row.Close) {
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            } else {
                f.ide.Handles().EditWindow = ed2;
                f.ide.Notify(c2, ADDIN_ACTIVATE, 0, (LPARAM)c2);
                f.ide.Handles().EditWindow = ed1;
            }
        });
        f.ide.Notify(c2, ADDIN_ACTIVATE, (WPARAM)c2, (LPARAM)c1);
        f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c2, (LPARAM)c1);
        Recorder& log = f.ide.Rec();
        log.Clear();
        const HWND panes[4] = {PaneA(ed1), PaneB(ed1), PaneA(ed2), PaneB(ed2)};
        for (HWND pane : panes)
            SendMessageA(pane, probe, 0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(log.Count(Channel::Pane, probe, panes[i]), (size_t)1)
                << row.Name << ", pane " << i;
        if (row.Close) {
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(ProcOf(panes[i]), Ed(i < 2 ? ed1 : ed2).OwnPaneProc())
                    << row.Name << ", pane " << i;
        }
        teller.PutBack();
    }
}

namespace {

const UINT StaleProbe = WM_APP + 0x61;

size_t ProbeArrivals(Ide& ide, HWND pane)
{
    Recorder& log = ide.Rec();
    log.Clear();
    SendMessageA(pane, StaleProbe, 0, 0);
    const size_t n = log.Count(Channel::Pane, StaleProbe, pane);
    log.Clear();
    return n;
}

// Other add-in 0 sits above PaneProc on pane B. Some program sets the pane's
// procedure straight back to its own (cutting both out); the add-in sweeps
// (a notice); then add-in 0 leaves as most subclassers do, putting back the
// procedure it saved, PaneProc, without looking at what is on top.
void CutThenStaleRestore(int row)
{
    ResetOthers();
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("cut-stale" + std::to_string(row));
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND child = Fixture::ChildOf(ed), pane = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    OtherHook(0, pane);
    const WNDPROC saved = Other(0).Below.at(pane);  // PaneProc
    ASSERT_TRUE(saved != own);
    if (row == 0) {
        // Stranded first (the loss), then cut out, then any notice sweeps.
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    } else if (row == 1) {
        // Cut out while hooked, then the loss.
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    } else {
        // Some program puts PaneProc back on top, cutting add-in 0 out with
        // PaneProc's address still saved; the loss then gives the pane back,
        // so the add-in holds no record of it.
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)saved);
        f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    }
    ASSERT_TRUE(ProbeArrivals(f.ide, pane) == 1);
    // Add-in 0 leaves: its saved procedure back on top.
    SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)saved);
    Other(0).Below.erase(pane);
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the stale restore";
    if (row == 2)  // another on top before the gain: PaneProc is beneath it
        OtherHook(1, pane);
    // The next gain: hooked and highlighted again, the pane's own painting kept.
    f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child);
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the next gain";
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_GT(HighlightPixels(ed), 0) << "after the next gain";
    // Close and unload: a chain still holding PaneProc must keep the module.
    f.ide.UnloadAddin();
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the unload";
}

}  // namespace

// PaneProc cut out of a pane's chain, then put back on top by a subclasser that had saved it (most
// leave without looking at what is on top): every pane message still reaches the pane's own
// procedure, the next gain highlights the pane, and the unload keeps the module
TEST(Hooks, CutOutThenPutBackBySubclasserThatSavedIt)
{
    const char* names[] = {"stranded, then cut out", "cut out while hooked, then lost",
                           "given back while another still held it, then put back"};
    for (int row = 0; row < 3; ++row)
        RunInChild(row, names[row], [row] { CutThenStaleRestore(row); });
}

// Other add-in 0 beneath PaneProc, other add-in 2 above it, on pane A. Add-in 0
// leaves without looking: it sets the pane's own procedure back, cutting
// PaneProc and add-in 2 out, and tells nobody. Add-in 2 leaves the same way,
// putting back PaneProc, whose saved procedure is still add-in 0's: like any
// subclasser that keeps what it saved, add-in 0's procedure passes on to the
// pane's own, so the chain holds. The add-in cannot know that add-in 0 left.
TEST(Hooks, LowerSubclasserLeavesWithoutLookingThenUpperPutsPaneProcBack)
{
    ResetOthers();
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("lower-leaves");
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND child = Fixture::ChildOf(ed), pane = PaneA(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    ASSERT_EQ(ProcOf(pane), own);
    OtherHook(0, pane);
    ASSERT_EQ(f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child), (LRESULT)1);
    OtherHook(2, pane);
    OtherLeaveWithoutLooking(0, pane);
    EXPECT_EQ(ProcOf(pane), own);
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "cut out";
    OtherLeaveWithoutLooking(2, pane);
    EXPECT_NE(ProcOf(pane), own);  // PaneProc on top again
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "PaneProc put back";
    for (int k = 0; k < OtherAddinCount; ++k)
        EXPECT_EQ(Other(k).Strays, 0) << "other " << k << " got a pane it does not hold";
    // The loss, a gain and the close: every message still reaches the pane.
    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the loss";
    EXPECT_EQ(f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child), (LRESULT)1);
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the next gain";
    f.ide.UnloadAddin();
    EXPECT_EQ(ProbeArrivals(f.ide, pane), (size_t)1) << "after the unload";
    SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)own);
}
