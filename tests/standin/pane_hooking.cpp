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

namespace {

const UINT ProbeMessage = WM_APP + 0x58;

// The module's mapped range, to tell whether a procedure still lies in it.
struct ModuleRange {
    const char* Base = nullptr;
    size_t Size = 0;
    bool Contains(const void* p) const
    {
        return Base && (const char*)p >= Base && (const char*)p < Base + Size;
    }
};

ModuleRange RangeOf(HMODULE module)
{
    ModuleRange range;
    range.Base = (const char*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)module;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(range.Base + dos->e_lfanew);
    range.Size = nt->OptionalHeader.SizeOfImage;
    return range;
}

enum Act {
    On,
    Off,
    Lose,
    Gain,
    GainAgain,
    LoseTextCurrent,
    Close,
    Unload,
    SharePaneA,
    GainTextOnly,
    GainClosed,
    FreeOnly
};
struct Step {
    Act What;
    int Sub;    // the other add-in, for On and Off
    char Pane;  // 'A', 'B' or '*' (both), for On and Off
};
Step OnP(int k, char pane)
{
    return Step{On, k, pane};
}
Step OffP(int k, char pane)
{
    return Step{Off, k, pane};
}
Step Do(Act what)
{
    return Step{what, 0, 0};
}

const char* ActName(const Step& s)
{
    static const char* const names[] = {"hooks",
                                        "unhooks",
                                        "lose",
                                        "gain",
                                        "gain again",
                                        "lose, text editor current",
                                        "close",
                                        "close and unload",
                                        "the editor's record names pane A as pane B too",
                                        "a text editor gains, no losing notice",
                                        "gain after the close",
                                        "unload without another close"};
    return names[s.What];
}

struct Row {
    const char* Name;
    std::vector<Step> Steps;
};

const std::vector<Row>& ChainRows()
{
    static const std::vector<Row> rows = {
        {"X above pane A at the loss, then the window gains again",
         {OnP(0, 'A'), Do(Lose), Do(Gain)}},
        {"gaining twice with X above pane A", {OnP(0, 'A'), Do(GainAgain), Do(GainAgain)}},
        {"X covers pane B at a release and leaves; gain and lose again",
         {OnP(0, 'B'), Do(Lose), OffP(0, 'B'), Do(Gain), Do(Lose)}},
        {"PaneProc left beneath X on pane A after the loss", {OnP(0, 'A'), Do(Lose)}},
        {"close and unload with X above pane A", {OnP(0, 'A'), Do(Unload)}},
        {"a text editor made current before the losing notice",
         {Do(LoseTextCurrent), Do(Gain), OnP(0, 'A'), Do(LoseTextCurrent), OffP(0, 'A'), Do(Gain)}},
        {"X on both panes across a loss and a gain",
         {OnP(0, '*'), Do(Lose), Do(Gain), OffP(0, 'A'), Do(Lose), OffP(0, 'B'), Do(Gain)}},
        {"two others, the lower one leaving first",
         {OnP(0, '*'), OnP(1, '*'), Do(Lose), OffP(0, '*'), Do(Gain), OffP(1, 'A'), Do(Lose),
          OffP(1, 'B')}},
        {"three others on pane A leaving out of order around a close",
         {OnP(0, 'A'), OnP(1, 'A'), OnP(2, 'A'), OffP(1, 'A'), Do(Lose), OffP(0, 'A'), Do(Gain),
          Do(Close)}},
        {"X leaves before the loss", {OnP(0, 'A'), OffP(0, 'A'), Do(Lose)}},
        {"X leaves after the loss, then the add-in closes",
         {OnP(0, 'A'), Do(Lose), OffP(0, 'A'), Do(Close)}},
        {"X hooked beneath PaneProc leaves while hooked",
         {Do(Lose), OnP(0, '*'), Do(Gain), OffP(0, '*'), Do(Lose)}},
        // A hostile editor: one window in both places of its record.
        {"an editor naming pane A twice, X above pane A at the loss",
         {OnP(0, 'A'), Do(Lose), Do(SharePaneA), Do(Gain)}},
        // The host tells only of the text editor's gain, not of the code window's loss.
        {"a text editor gains without a losing notice",
         {Do(GainTextOnly), Do(Gain), Do(GainTextOnly)}},
        // The host sends one more gain between its close and its unload.
        {"a gain between the close and the unload", {Do(Close), Do(GainClosed), Do(FreeOnly)}},
    };
    return rows;
}

// One row, in a process of its own (see below).
void RunRow(const Row& row)
{
    ResetOthers();
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string& dll = Settings().DllPath;
    const std::string base = dll.substr(dll.find_last_of("\\/") + 1);
    const HMODULE module = GetModuleHandleA(base.c_str());
    ASSERT_TRUE(module != nullptr);
    const ModuleRange range = RangeOf(module);

    const HWND ed2 = f.OpenCode("two\r", "two.asm");
    // The word selected below occurs in the text editor too, elsewhere: drawn
    // on the code panes with the text editor's positions, it shows.
    const HWND text = f.OpenText("notes, eax\r", "notes.txt");
    const HWND ed = f.OpenCode("mov eax, eax\rpush eax\r", "one.asm");
    const HWND child = Fixture::ChildOf(ed), other = Fixture::ChildOf(ed2),
               textChild = Fixture::ChildOf(text);
    Ed(ed).SetSplit(true);
    // The positions are pane A's, the pane every row hooks (one editor names
    // it in both places of its record).
    Ed(ed).FocusPane(0);
    const HWND panes[2] = {PaneA(ed), PaneB(ed)};
    const WNDPROC own = Ed(ed).OwnPaneProc();
    EditorRecord* const record = (EditorRecord*)GetWindowLongPtrA(ed, 0);
    const HWND recordB = record->PaneB;
    ASSERT_TRUE(ProcOf(panes[0]) != own);  // hooked on opening
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    bool inChain = true, loaded = true;

    auto note = [&](size_t i, const std::string& what) {
        return std::string(row.Name) + ", step " + std::to_string(i + 1) +
               (i < row.Steps.size() ? std::string(" (") + ActName(row.Steps[i]) + ")"
                                     : std::string(" (end)")) +
               ": " + what;
    };
    // After every step: no null procedure, the module mapped while called,
    // a probe and a paint reach each pane's own procedure once, no loop,
    // and the highlight drawn while the add-in heads the active chain.
    auto checkAfter = [&](size_t i) {
        if (!GetModuleHandleA(base.c_str())) {
            for (int p = 0; p < 2; ++p) {
                // A procedure of the chain that lies in the unloaded module.
                WNDPROC called =
                    range.Contains((void*)ProcOf(panes[p])) ? ProcOf(panes[p]) : nullptr;
                for (int k = 0; k < OtherAddinCount; ++k) {
                    const auto it = Other(k).Below.find(panes[p]);
                    if (it != Other(k).Below.end() && range.Contains((void*)it->second)) {
                        called = it->second;
                        it->second = own;  // so that the rest of the run does not jump into nothing
                    }
                }
                if (range.Contains((void*)ProcOf(panes[p])))
                    SetWindowLongPtrA(panes[p], GWLP_WNDPROC, (LONG_PTR)own);
                EXPECT_EQ(called, (WNDPROC) nullptr)
                    << note(i, std::string("pane ") + "AB"[p] + " calls into the unloaded module");
            }
        }
        for (int p = 0; p < 2; ++p) {
            const std::string pane = std::string("pane ") + "AB"[p];
            EXPECT_NE(ProcOf(panes[p]), (WNDPROC) nullptr) << note(i, pane + " has a procedure");
            f.ide.Rec().Clear();
            SendMessageA(panes[p], ProbeMessage, 0, 0);
            EXPECT_EQ(f.ide.Rec().Count(Channel::Pane, ProbeMessage, panes[p]), (size_t)1)
                << note(i, pane + " probe");
            f.ide.Rec().Clear();
            InvalidateRect(panes[p], nullptr, FALSE);
            UpdateWindow(panes[p]);
            EXPECT_EQ(f.ide.Rec().Count(Channel::Pane, WM_PAINT, panes[p]), (size_t)1)
                << note(i, pane + " paint");
        }
        for (int k = 0; k < OtherAddinCount; ++k) {
            EXPECT_EQ(Other(k).Loops, 0)
                << note(i, "a chain loops through other " + std::to_string(k));
            EXPECT_EQ(Other(k).Strays, 0)
                << note(i, "other " + std::to_string(k) + " got a pane it does not hold");
            Other(k).Loops = 0;
            Other(k).Strays = 0;
        }
        if (inChain) {
            EXPECT_GT(HighlightPixels(ed), 0) << note(i, "highlight drawn");
        } else if (GetModuleHandleA(base.c_str())) {
            EXPECT_EQ(HighlightPixels(ed), 0) << note(i, "nothing drawn out of the active chain");
        }
    };
    // After a release with nothing above a pane, the pane's own procedure heads it.
    auto checkGivenBack = [&](size_t i) {
        for (int p = 0; p < 2; ++p)
            if (!AnyOtherHolds(panes[p])) {
                EXPECT_EQ(ProcOf(panes[p]), own)
                    << note(i, std::string("pane ") + "AB"[p] + " given back");
            }
    };

    for (size_t i = 0; i < row.Steps.size(); ++i) {
        const Step& s = row.Steps[i];
        HWND targets[2] = {s.Pane == 'B' ? panes[1] : panes[0], s.Pane == '*' ? panes[1] : nullptr};
        switch (s.What) {
        case On:
            for (HWND t : targets)
                if (t)
                    OtherHook(s.Sub, t);
            break;
        case Off:
            for (HWND t : targets)
                if (t)
                    OtherUnhook(f.ide, s.Sub, t);
            break;
        case Lose:
            f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)other);
            inChain = false;
            break;
        case Gain:
            f.ide.Handles().EditWindow = ed;
            EXPECT_EQ(f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)other, (LPARAM)child), (LRESULT)1)
                << note(i, "answer");
            inChain = true;
            break;
        case GainAgain:
            EXPECT_EQ(f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child), (LRESULT)1)
                << note(i, "answer");
            inChain = true;
            break;
        case LoseTextCurrent:
            // The host makes the new editor current before it tells of the loss.
            f.ide.Handles().EditWindow = text;
            f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
            f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
            inChain = false;
            break;
        case Close:
            f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            inChain = false;
            break;
        case Unload:
            f.ide.UnloadAddin();
            inChain = loaded = false;
            break;
        case SharePaneA: record->PaneB = panes[0]; break;
        case GainTextOnly:
            f.ide.Handles().EditWindow = text;
            f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
            inChain = false;
            break;
        case FreeOnly:
            f.ide.UnloadAddin(false);
            inChain = loaded = false;
            break;
        case GainClosed:
            f.ide.Handles().EditWindow = ed;
            f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)other, (LPARAM)child);
            inChain = false;
            break;
        }
        checkAfter(i);
        if (s.What == Lose || s.What == LoseTextCurrent || s.What == Close)
            checkGivenBack(i);
    }

    // The others leave, in the order they came, not in stack order; then
    // the last release finds nothing above and gives every pane back.
    for (int k = 0; k < OtherAddinCount; ++k)
        for (HWND p : panes)
            OtherUnhook(f.ide, k, p);
    checkAfter(row.Steps.size());
    if (loaded) {
        f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
        checkGivenBack(row.Steps.size());
    }
    // Whatever an add-in at fault left in the chains, the unload and the
    // windows' destruction that follow must not run into it.
    for (HWND p : panes)
        SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)own);
    record->PaneB = recordB;
}

}  // namespace

// Other subclassers in any order; every pane message reaches the pane once, never a loop or a null
// procedure
TEST(Chains, OtherSubclassersInAnyOrderMessageReachesPaneOnce)
{
    // Each row in a child process: an add-in whose chain loops overflows the
    // stack, and one unloaded under a live chain crashes; that fails the row.
    const std::vector<Row>& rows = ChainRows();
    for (size_t i = 0; i < rows.size(); ++i)
        RunInChild((int)i, rows[i].Name, [&rows, i] { RunRow(rows[i]); });
}

namespace {

// Editors the stand-in makes up, as many as a full table of stranded panes
// needs: a window whose GWL_USERDATA names an "editor" holding a record of
// two plain panes. Each pane's own procedure counts the probes it gets.
std::map<HWND, int> FakeProbes;
const LRESULT FakeAnswer = 0x5A;

LRESULT CALLBACK FakePaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ProbeMessage) {
        ++FakeProbes[pane];
        return FakeAnswer;
    }
    return DefWindowProcA(pane, message, wParam, lParam);
}

struct FakeEditor {
    HWND Child = nullptr, Editor = nullptr, Panes[2] = {nullptr, nullptr};
    EditorRecord Record = {};
};

void MakeFakeEditor(FakeEditor& e, HWND parent)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakePaneProc;
    wc.hInstance = instance;
    wc.lpszClassName = "WordglintStandinFakePane";
    RegisterClassA(&wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = 8;
    wc.lpszClassName = "WordglintStandinFakeEditor";
    RegisterClassA(&wc);
    for (HWND& p : e.Panes)
        p = CreateWindowExA(0, "WordglintStandinFakePane", "", WS_CHILD, 0, 0, 10, 10, parent,
                            nullptr, instance, nullptr);
    e.Editor = CreateWindowExA(0, "WordglintStandinFakeEditor", "", WS_CHILD, 0, 0, 10, 10, parent,
                               nullptr, instance, nullptr);
    e.Child = CreateWindowExA(0, "WordglintStandinFakeEditor", "", WS_CHILD, 0, 0, 10, 10, parent,
                              nullptr, instance, nullptr);
    e.Record.PaneA = e.Panes[0];
    e.Record.PaneB = e.Panes[1];
    SetWindowLongPtrA(e.Editor, 0, (LONG_PTR)&e.Record);
    SetWindowLongPtrA(e.Child, GWLP_USERDATA, (LONG_PTR)e.Editor);
}

void FullTable()
{
    ResetOthers();
    FakeProbes.clear();
    // The add-in may stay pinned at the close below: a module of its own.
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("full-table");
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    f.OpenCode("mov eax, eax\r");  // a code editor current, so that gains hook
    enum { Count = 10 };
    FakeEditor eds[Count];
    for (FakeEditor& e : eds) {
        MakeFakeEditor(e, f.ide.Main());
        ASSERT_TRUE(e.Panes[0] && e.Panes[1] && e.Editor && e.Child);
    }
    auto gain = [&](FakeEditor& e) {
        return f.ide.Notify(e.Child, ADDIN_ACTIVATE, 0, (LPARAM)e.Child);
    };
    auto lose = [&](FakeEditor& e) { f.ide.Notify(e.Child, ADDIN_ACTIVATE, (WPARAM)e.Child, 0); };
    // Every pane's own procedure gets a probe once, with its answer back.
    auto probeAll = [&](const std::string& when) {
        for (int k = 0; k < Count; ++k)
            for (int p = 0; p < 2; ++p) {
                const HWND pane = eds[k].Panes[p];
                FakeProbes[pane] = 0;
                const LRESULT got = SendMessageA(pane, ProbeMessage, 0, 0);
                const std::string note =
                    when + ", editor " + std::to_string(k) + " pane " + "AB"[p];
                EXPECT_EQ(FakeProbes[pane], 1) << note;
                EXPECT_EQ(got, FakeAnswer) << note;
            }
        for (int k = 0; k < OtherAddinCount; ++k) {
            EXPECT_EQ(Other(k).Loops, 0) << when;
            Other(k).Loops = 0;
        }
    };

    // Another add-in hooks every pair above PaneProc and stays: each loss
    // strands two panes. Eight pairs fill sixteen entries.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(gain(eds[k]), (LRESULT)1) << "filling, editor " << k;
        OtherHook(0, eds[k].Panes[0]);
        OtherHook(0, eds[k].Panes[1]);
        lose(eds[k]);
    }
    probeAll("table full");

    // A new pair is not hooked while the table is full.
    EXPECT_EQ(gain(eds[8]), (LRESULT)0) << "new pair, table full";
    EXPECT_EQ(ProcOf(eds[8].Panes[0]), (WNDPROC)FakePaneProc)
        << "new pair, table full: pane A left alone";
    EXPECT_EQ(ProcOf(eds[8].Panes[1]), (WNDPROC)FakePaneProc)
        << "new pair, table full: pane B left alone";
    probeAll("after a new pair's gain, table full");

    // A stranded pair taken up again needs no entry: adopting frees its own.
    EXPECT_EQ(gain(eds[0]), (LRESULT)1) << "stranded pair, table full: adopted";
    probeAll("after a stranded pair's gain, table full");
    lose(eds[0]);

    // The other add-in leaves pair 1; the next release gives it back and frees room.
    OtherUnhook(f.ide, 0, eds[1].Panes[0]);
    OtherUnhook(f.ide, 0, eds[1].Panes[1]);
    lose(eds[1]);
    EXPECT_EQ(ProcOf(eds[1].Panes[0]), (WNDPROC)FakePaneProc) << "pair 1 given back: pane A";
    EXPECT_EQ(ProcOf(eds[1].Panes[1]), (WNDPROC)FakePaneProc) << "pair 1 given back: pane B";
    EXPECT_EQ(gain(eds[9]), (LRESULT)1) << "new pair, room again";
    probeAll("new pair hooked");

    // Closed and unloaded with PaneProc beneath the other add-in on six pairs.
    f.ide.UnloadAddin();
    probeAll("after the unload");

    for (int k = 0; k < Count; ++k)
        for (HWND p : eds[k].Panes) {
            OtherUnhook(f.ide, 0, p);
            SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)FakePaneProc);
        }
    for (FakeEditor& e : eds) {
        DestroyWindow(e.Child);
        DestroyWindow(e.Editor);
        DestroyWindow(e.Panes[0]);
        DestroyWindow(e.Panes[1]);
    }
}

}  // namespace

// A full table of stranded panes; new pairs wait, stranded ones are taken up again, every message
// still reaches its pane
TEST(Chains, FullTableOfStrandedPanesNewPairsWait)
{
    RunInChild(0, "full table", FullTable);
}

namespace {

// PaneProc called in a pane it holds no record of, while the table of
// stranded panes has no entry to spare: a subclasser that had saved
// PaneProc's address puts it back on the pair of editor 9 after the add-in
// gave that pair back.
enum UnrecordedCase { OnTopTableFull, BeneathOtherTableFull, HookedPairsRoomLeft };
const char* const UnrecordedNames[] = {
    "PaneProc on top, the table full",
    "PaneProc beneath another add-in, the table full",
    "PaneProc on top, the only free entries the hooked pair's",
};

void UnrecordedPane(UnrecordedCase row)
{
    ResetOthers();
    FakeProbes.clear();
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("unrecorded" + std::to_string(row));
    ASSERT_TRUE(!options.DllPath.empty());
    const std::string base = options.DllPath.substr(options.DllPath.find_last_of("\\/") + 1);
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const ModuleRange range = RangeOf(f.ide.Module());
    f.OpenCode("mov eax, eax\r");  // a code editor current, so that gains hook
    enum { Count = 10 };
    FakeEditor eds[Count];
    for (FakeEditor& e : eds) {
        MakeFakeEditor(e, f.ide.Main());
        ASSERT_TRUE(e.Panes[0] && e.Panes[1] && e.Editor && e.Child);
        // The panes within the window, so that its loss gives them back.
        for (HWND p : e.Panes)
            SetParent(p, e.Child);
    }
    auto gain = [&](FakeEditor& e) {
        return f.ide.Notify(e.Child, ADDIN_ACTIVATE, 0, (LPARAM)e.Child);
    };
    auto lose = [&](FakeEditor& e) { f.ide.Notify(e.Child, ADDIN_ACTIVATE, (WPARAM)e.Child, 0); };
    HWND* const put = eds[9].Panes;

    // Add-in 1 hooks pair 9 above PaneProc; some program puts PaneProc back
    // on top, cutting add-in 1 out with PaneProc's address saved; the loss
    // gives the pair back, so the add-in holds no record of it.
    ASSERT_EQ(gain(eds[9]), (LRESULT)1);
    for (HWND p : {put[0], put[1]})
        OtherHook(1, p);
    const WNDPROC paneProc = Other(1).Below.at(put[0]);
    for (HWND p : {put[0], put[1]})
        SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)paneProc);
    lose(eds[9]);
    ASSERT_TRUE(ProcOf(put[0]) == FakePaneProc && ProcOf(put[1]) == FakePaneProc);

    // Add-in 0 above PaneProc on pairs that stay: each loss strands two
    // panes. Eight pairs fill the sixteen entries; seven leave two, which
    // pair 7 hooked then needs for its release, with a procedure beneath
    // PaneProc on its pane A.
    const int stranded = row == HookedPairsRoomLeft ? 7 : 8;
    for (int k = 0; k < stranded; ++k) {
        ASSERT_EQ(gain(eds[k]), (LRESULT)1) << "filling, editor " << k;
        OtherHook(0, eds[k].Panes[0]);
        OtherHook(0, eds[k].Panes[1]);
        lose(eds[k]);
    }
    const HWND beneathPane = eds[7].Panes[0];
    if (row == HookedPairsRoomLeft) {
        Beneath = ChainProbe();
        Beneath.Next = FakePaneProc;
        SetWindowLongPtrA(beneathPane, GWLP_WNDPROC, (LONG_PTR)BeneathProc);
        ASSERT_EQ(gain(eds[7]), (LRESULT)1) << "pair 7";
        OtherHook(0, beneathPane);
    }

    // Add-in 1 leaves as most subclassers do, putting back the procedure it
    // saved, PaneProc; in one row add-in 2 hooks on top. The next message
    // meets PaneProc with no record of the pane.
    for (HWND p : {put[0], put[1]}) {
        SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)paneProc);
        Other(1).Below.erase(p);
        if (row == BeneathOtherTableFull)
            OtherHook(2, p);
        FakeProbes[p] = 0;
        EXPECT_EQ(SendMessageA(p, ProbeMessage, 0, 0), FakeAnswer);
        EXPECT_EQ(FakeProbes[p], 1);
    }

    if (row == HookedPairsRoomLeft) {
        // Pair 7's loss strands its pane A beneath add-in 0: its messages
        // still pass the procedure beneath PaneProc.
        lose(eds[7]);
        Beneath.Calls = 0;
        FakeProbes[beneathPane] = 0;
        EXPECT_EQ(SendMessageA(beneathPane, ProbeMessage, 0, 0), FakeAnswer);
        EXPECT_EQ(FakeProbes[beneathPane], 1) << "pair 7, pane A";
        EXPECT_EQ(Beneath.Calls, 1) << "pair 7, pane A: the procedure beneath PaneProc passed";
    }

    // Add-in 0 leaves every pair; the next notice gives them back and frees
    // the table. No message reaches pair 9 meanwhile (a hidden pane).
    for (int k = 0; k < 8; ++k)
        for (HWND p : eds[k].Panes)
            OtherUnhook(f.ide, 0, p);
    lose(eds[0]);
    if (row == HookedPairsRoomLeft) {
        EXPECT_EQ(ProcOf(beneathPane), (WNDPROC)BeneathProc) << "pair 7, pane A given back";
    }

    // Closed and unloaded: no chain may still hold a procedure of the module
    // if it is gone, and every pane's own procedure still gets its messages.
    f.ide.UnloadAddin();
    // Given back everywhere, the add-in does not keep its module loaded.
    if (row != BeneathOtherTableFull) {
        EXPECT_FALSE(GetModuleHandleA(base.c_str())) << "nothing holds PaneProc: unloaded";
    }
    for (int k = 0; k < Count; ++k)
        for (int i = 0; i < 2; ++i) {
            const HWND p = eds[k].Panes[i];
            const std::string note = "editor " + std::to_string(k) + " pane " + "AB"[i];
            if (!GetModuleHandleA(base.c_str())) {
                EXPECT_FALSE(range.Contains((void*)ProcOf(p)))
                    << note << " calls into the unloaded module";
                if (range.Contains((void*)ProcOf(p)))
                    SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)FakePaneProc);
                for (int o = 0; o < OtherAddinCount; ++o) {
                    const auto it = Other(o).Below.find(p);
                    if (it == Other(o).Below.end() || !range.Contains((void*)it->second))
                        continue;
                    ADD_FAILURE() << note << ": other add-in " << o
                                  << " calls into the unloaded module";
                    it->second = FakePaneProc;  // so that the rest of the run goes on
                }
            }
            FakeProbes[p] = 0;
            EXPECT_EQ(SendMessageA(p, ProbeMessage, 0, 0), FakeAnswer) << note;
            EXPECT_EQ(FakeProbes[p], 1) << note << ", after the unload";
        }

    for (FakeEditor& e : eds) {
        for (HWND p : e.Panes) {
            for (int k = 0; k < OtherAddinCount; ++k)
                OtherUnhook(f.ide, k, p);
            SetWindowLongPtrA(p, GWLP_WNDPROC, (LONG_PTR)FakePaneProc);
        }
        DestroyWindow(e.Child);
        DestroyWindow(e.Editor);
        DestroyWindow(e.Panes[0]);
        DestroyWindow(e.Panes[1]);
    }
}

}  // namespace

// PaneProc called in a pane it holds no record of, with no entry to spare: the pane's chain still
// passes every procedure, and the unload leaves no chain calling into the module
TEST(Chains, PaneUnrecordedWithTableFullKeepsChainsWhole)
{
    for (int row = 0; row < 3; ++row)
        RunInChild(row, UnrecordedNames[row], [row] { UnrecordedPane((UnrecordedCase)row); });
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

namespace {

// A pane procedure of another program that, answering the add-in's first
// message to the pane at hooking, makes the host tell the add-in something.
WNDPROC NestedBelow;
std::function<void()> NestedNotice;
LRESULT CALLBACK NoticeOnTypography(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PANE_SETTYPOGRAPHY && NestedNotice) {
        auto notice = NestedNotice;
        NestedNotice = nullptr;
        notice();
    }
    return CallWindowProcA(NestedBelow, pane, message, wParam, lParam);
}

}  // namespace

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
        NestedBelow =
            (WNDPROC)SetWindowLongPtrA(PaneA(ed1), GWLP_WNDPROC, (LONG_PTR)NoticeOnTypography);
        NestedNotice = [&] {
            if (row.Close) {
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            } else {
                f.ide.Handles().EditWindow = ed2;
                f.ide.Notify(c2, ADDIN_ACTIVATE, 0, (LPARAM)c2);
                f.ide.Handles().EditWindow = ed1;
            }
        };
        f.ide.Notify(c2, ADDIN_ACTIVATE, (WPARAM)c2, (LPARAM)c1);
        f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c2, (LPARAM)c1);
        NestedNotice = nullptr;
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
        SetWindowLongPtrA(PaneA(ed1), GWLP_WNDPROC, (LONG_PTR)NestedBelow);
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
