// The add-in's hold on the editor panes, its answers to the notices, and its
// menu item as the host's menu changes: what the host and the editor see.
#include "scenario.h"

using namespace standin;

namespace {

// What a pane's window procedure was when a message was sent to it, seen by a
// thread hook that runs before the message reaches the procedure chain.
struct Sent {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    WNDPROC ProcAtSend;
    CHARRANGE Range;  // EM_GETTEXTRANGE's range, copied while it is valid
};

class SendSpy {
public:
    explicit SendSpy(std::vector<UINT> messages) : messages_(std::move(messages))
    {
        current_ = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, OnSend, nullptr, GetCurrentThreadId());
    }
    ~SendSpy()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    bool Active() const { return hook_ != nullptr; }
    std::vector<Sent> Log;

private:
    static LRESULT CALLBACK OnSend(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
        SendSpy* self = current_;
        if (code == HC_ACTION && self &&
            std::find(self->messages_.begin(), self->messages_.end(), m->message) != self->messages_.end()) {
            Sent s = {m->hwnd, m->message, m->wParam, m->lParam, ProcOf(m->hwnd), {-1, -1}};
            if (m->message == EM_GETTEXTRANGE && m->lParam)
                s.Range = ((const TEXTRANGEA*)m->lParam)->chrg;
            self->Log.push_back(s);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static SendSpy* current_;
    std::vector<UINT> messages_;
    HHOOK hook_ = nullptr;
};
SendSpy* SendSpy::current_ = nullptr;

bool InModule(WNDPROC proc, const char* module)
{
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery((const void*)proc, &info, sizeof info) &&
           info.AllocationBase == (void*)GetModuleHandleA(module);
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
    const std::vector<Entry> seen = rec.Select(Channel::Pane, pane, {PANE_SETEDITSTYLE});
    CHECK_EQ_AT(seen.size(), (size_t)1, note);
    if (seen.size() != 1)
        return;
    CHECK_EQ_AT(seen[0].WParam == StyleBits && seen[0].LParam == StyleMask, true, note);
    CHECK_EQ_AT(got, seen[0].Result, note);
    CHECK_EQ_AT(got & StyleMask, (LRESULT)StyleBits, note);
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

// The whole menu tree, one line per item, separators included.
void DescribeMenu(HMENU menu, const std::string& path, std::vector<std::string>& out)
{
    for (const MenuItem& item : MenuItems(menu)) {
        out.push_back(path + "/" + std::to_string(item.Id) + ":" + std::to_string(item.Type) + ":" + item.Text);
        if (item.Submenu)
            DescribeMenu(item.Submenu, path + "/" + item.Text, out);
    }
}

std::vector<std::string> MenuTree(HMENU menu)
{
    std::vector<std::string> out;
    DescribeMenu(menu, "", out);
    return out;
}

size_t CountItems(const std::vector<std::string>& tree, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : tree)
        n += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    return n;
}

}  // namespace

SCENARIO("hooks: a code window gaining activation has both panes hooked after the typography messages; losing it gives them back")
{
    // A pane answering 0 to the typography query, as the editor's own do,
    // gets no edit-style message; one answering non-zero does.
    struct Case { const char* Name; bool TypographyZero; } cases[] = {
        {"typography query answers 1 (a procedure beneath)", false},
        {"typography query answers 0", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        REQUIRE(f.Ready);
        const HWND text = f.OpenText("notes\r\n");
        const HWND ed = f.OpenCode("mov eax, 1\r\n");
        const HWND child = Fixture::ChildOf(ed);
        const HWND a = PaneA(ed), b = PaneB(ed);
        const WNDPROC own = Ed(ed).OwnPaneProc();
        f.ide.Activate(Fixture::ChildOf(text));
        REQUIRE(ProcOf(a) == own && ProcOf(b) == own);

        WNDPROC under = own;
        if (!c.TypographyZero) {
            Beneath = ChainProbe();
            Beneath.Next = own;
            Beneath.AnswerTypographyOne = true;
            SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)BeneathProc);
            under = BeneathProc;
        }
        SendSpy spy({PANE_SETTYPOGRAPHY, PANE_GETTYPOGRAPHY, PANE_SETEDITSTYLE});
        REQUIRE(spy.Active());
        f.ide.Rec().Clear();
        f.ide.Activate(child);
        const std::vector<Entry> told = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
        REQUIRE(told.size() == 2);
        CHECK_EQ_AT(told[1].Result, (LRESULT)1, c.Name);

        const WNDPROC hooked = ProcOf(a);
        CHECK_EQ_AT(hooked != under && hooked != own, true, c.Name);
        CHECK_EQ_AT(InModule(hooked, "Wordglint.dll"), true, c.Name);
        CHECK_EQ_AT(ProcOf(b) == hooked, true, c.Name);

        // In order, all before either pane was hooked.
        std::vector<std::string> want = {"A 4CA 2,2", "A 4CB 1,1"};
        if (!c.TypographyZero)
            want.insert(want.end(), {"A 4CC 1,1", "B 4CC 1,1"});
        std::vector<std::string> got;
        for (const Sent& s : spy.Log) {
            char line[64];
            snprintf(line, sizeof line, "%s %X %u,%ld", s.Window == a ? "A" : s.Window == b ? "B" : "?",
                     s.Message, (unsigned)s.WParam, (long)s.LParam);
            got.push_back(line);
            CHECK_EQ_AT(s.ProcAtSend == (s.Window == a ? under : own), true,
                        std::string(c.Name) + ": " + line + " before the hook");
        }
        CHECK_EQ_AT(got, want, c.Name);

        // While hooked, other messages reach the panes' own procedures unchanged.
        CheckReachesEditorOnce(f, a, std::string(c.Name) + ": pane A hooked");
        CheckReachesEditorOnce(f, b, std::string(c.Name) + ": pane B hooked");

        // Losing activation: the procedures from before are back, and the notice answered 0.
        f.ide.Rec().Clear();
        f.ide.Activate(Fixture::ChildOf(text));
        const std::vector<Entry> lost = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
        REQUIRE(lost.size() == 2);
        CHECK_EQ_AT(lost[0].Result, (LRESULT)0, c.Name);
        CHECK_EQ_AT(ProcOf(a) == under, true, std::string(c.Name) + ": pane A given back");
        CHECK_EQ_AT(ProcOf(b) == own, true, std::string(c.Name) + ": pane B given back");
        SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)own);
    }
}

SCENARIO("hooks: switching code windows gives the old panes back and hooks the new ones")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed1 = f.OpenCode("one\r\n", "one.asm");
    const HWND ed2 = f.OpenCode("two\r\n", "two.asm");
    const WNDPROC own = Ed(ed1).OwnPaneProc();
    const HWND c1 = Fixture::ChildOf(ed1), c2 = Fixture::ChildOf(ed2);
    struct Step { HWND Gaining; HWND Hooked; HWND Free; } steps[] = {{c1, ed1, ed2}, {c2, ed2, ed1}, {c1, ed1, ed2}};
    // Opening the second window was the first switch.
    WNDPROC hooked = ProcOf(PaneA(ed2));
    CHECK(hooked != own);
    CHECK(ProcOf(PaneA(ed1)) == own && ProcOf(PaneB(ed1)) == own);
    for (const Step& s : steps) {
        const std::string note = s.Gaining == c1 ? "to one.asm" : "to two.asm";
        f.ide.Rec().Clear();
        f.ide.Activate(s.Gaining);
        const std::vector<Entry> told = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
        REQUIRE(told.size() == 2);
        CHECK_EQ_AT(told[0].Result, (LRESULT)0, note + ": losing");
        CHECK_EQ_AT(told[1].Result, (LRESULT)1, note + ": gaining");
        CHECK_EQ_AT(ProcOf(PaneA(s.Hooked)) == hooked && ProcOf(PaneB(s.Hooked)) == hooked, true, note + ": new pair hooked");
        CHECK_EQ_AT(ProcOf(PaneA(s.Free)) == own && ProcOf(PaneB(s.Free)) == own, true, note + ": old pair given back");
        CheckReachesEditorOnce(f, PaneB(s.Hooked), note);
    }
}

SCENARIO("hooks: activation notices that hook nothing answer 0 and leave the panes alone")
{
    enum Kind { NonCode, NoWindow, LosingUnhooked };
    struct Case { const char* Name; Kind What; } cases[] = {
        {"a text window gaining", NonCode},
        {"hWin 0", NoWindow},
        {"losing with nothing hooked", LosingUnhooked},
    };
    for (const Case& c : cases) {
        Fixture f;
        REQUIRE(f.Ready);
        const HWND code = f.OpenCode("mov eax, 1\r\n");
        const WNDPROC own = Ed(code).OwnPaneProc();
        const HWND cc = Fixture::ChildOf(code);
        HWND text = nullptr;
        LRESULT result = -1;
        switch (c.What) {
        case NonCode: {
            // The host's own switch: the code window loses, the text window gains.
            text = f.OpenText("notes\r\n");
            const std::vector<Entry> told = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
            REQUIRE(!told.empty());
            result = told.back().Result;
            CHECK_EQ_AT((HWND)told.back().LParam, Fixture::ChildOf(text), c.Name);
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
        CHECK_EQ_AT(result, (LRESULT)0, c.Name);
        CHECK_EQ_AT(ProcOf(PaneA(code)) == own && ProcOf(PaneB(code)) == own, true, c.Name);
        if (text)
            CHECK_EQ_AT(ProcOf(PaneA(text)) == own && ProcOf(PaneB(text)) == own, true, c.Name);
    }
}

SCENARIO("hooks: ADDIN_PROCCHANGE follows a procedure replaced beneath PaneProc, pane by pane")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    const HWND child = Fixture::ChildOf(ed);
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    const WNDPROC hooked = ProcOf(a);
    REQUIRE(hooked != own);
    Beneath = ChainProbe();
    Beneath.Next = own;

    struct Case { const char* Name; HWND Window; WNDPROC Old; LRESULT Result; } cases[] = {
        {"pane A, a procedure it does not hold", a, AboveProc, 0},
        {"not a pane", f.ide.Main(), own, 0},
        {"pane A, its saved procedure", a, own, 1},
        {"pane B, pane A's new saved procedure", b, BeneathProc, 0},
        {"pane B, its saved procedure", b, own, 1},
        {"pane A again, its old procedure", a, own, 0},
    };
    for (const Case& c : cases)
        CHECK_EQ_AT(f.ide.ReplacePaneProc(c.Window, c.Old, BeneathProc), c.Result, c.Name);
    // PaneProc stays on top; messages now go through the new procedure to the pane's own.
    CHECK(ProcOf(a) == hooked && ProcOf(b) == hooked);
    Beneath.Calls = 0;
    CheckReachesEditorOnce(f, a, "pane A after the change");
    CheckReachesEditorOnce(f, b, "pane B after the change");
    CHECK_EQ(Beneath.Calls, 2);
    // Losing activation hands each pane the procedure it was told of.
    f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, 0);
    CHECK(ProcOf(a) == BeneathProc && ProcOf(b) == BeneathProc);
    SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)own);
    SetWindowLongPtrA(b, GWLP_WNDPROC, (LONG_PTR)own);
}

SCENARIO("hooks: a window activated twice, or hooked with a pair still hooked, never makes PaneProc call itself")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed1 = f.OpenCode("one\r\n", "one.asm");
    const HWND c1 = Fixture::ChildOf(ed1);
    const WNDPROC own = Ed(ed1).OwnPaneProc();
    const WNDPROC hooked = ProcOf(PaneA(ed1));
    REQUIRE(hooked != own);

    // Gaining again without losing in between.
    CHECK_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, 0, (LPARAM)c1), (LRESULT)1);
    CHECK(ProcOf(PaneA(ed1)) == hooked && ProcOf(PaneB(ed1)) == hooked);
    CheckReachesEditorOnce(f, PaneA(ed1), "twice: pane A");
    CheckReachesEditorOnce(f, PaneB(ed1), "twice: pane B");
    CHECK_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c1, 0), (LRESULT)0);
    CHECK(ProcOf(PaneA(ed1)) == own && ProcOf(PaneB(ed1)) == own);

    // A new pair hooked without the losing notice: the old pair is given back first.
    const HWND ed3 = f.OpenCode("three\r\n", "three.asm");
    const HWND c3 = Fixture::ChildOf(ed3);
    REQUIRE(ProcOf(PaneA(ed3)) == hooked);
    CHECK_EQ(f.ide.Notify(c1, ADDIN_ACTIVATE, (WPARAM)c3, (LPARAM)c1), (LRESULT)1);
    CHECK(ProcOf(PaneA(ed3)) == own && ProcOf(PaneB(ed3)) == own);
    CHECK(ProcOf(PaneA(ed1)) == hooked && ProcOf(PaneB(ed1)) == hooked);
    CheckReachesEditorOnce(f, PaneA(ed1), "new pair: pane A");
    CheckReachesEditorOnce(f, PaneA(ed3), "old pair: pane A");
}

SCENARIO("hooks: close with another procedure above PaneProc leaves that pane alone, and its chain still reaches the pane")
{
    // The add-in stays pinned after this close: a module of its own, so that
    // later scenarios still load a fresh one.
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("close-above");
    REQUIRE(!options.DllPath.empty());
    Fixture f(options);
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    Ed(ed).SetSplit(true);  // pane A with an area to paint
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    Above = ChainProbe();
    Above.Next = ProcOf(a);
    REQUIRE(Above.Next != own);
    SetWindowLongPtrA(a, GWLP_WNDPROC, (LONG_PTR)AboveProc);

    CHECK_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
    CHECK(ProcOf(a) == AboveProc);  // left alone
    CHECK(ProcOf(b) == own);        // given back

    // The chain above PaneProc still reaches the pane's own procedure, once,
    // with its answer, also after the host has unloaded the add-in.
    for (const char* when : {"after close", "after the unload"}) {
        if (std::string(when) == "after the unload")
            f.ide.UnloadAddin();
        Above.Calls = 0;
        CheckReachesEditorOnce(f, a, std::string("pane A ") + when);
        CHECK_EQ_AT(Above.Calls, 1, when);
        f.ide.Rec().Clear();
        InvalidateRect(a, nullptr, FALSE);
        UpdateWindow(a);
        CHECK_EQ_AT(f.ide.Rec().Count(Channel::Pane, WM_PAINT, a), (size_t)1, when);
    }
    CheckReachesEditorOnce(f, b, "pane B after close");

    // A later WM_CLOSE installs no null procedure and does not cut the other
    // procedure out: the pane goes with AboveProc still its procedure.
    SendMessageA(a, WM_CLOSE, 0, 0);
    CHECK(Above.ProcAtDestroy == AboveProc);
    CHECK(!IsWindow(a));
}

SCENARIO("hooks: WM_CLOSE to a hooked pane gives it its own procedure before it goes")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    const HWND a = PaneA(ed), b = PaneB(ed);
    const WNDPROC own = Ed(ed).OwnPaneProc();
    const WNDPROC hooked = ProcOf(a);
    REQUIRE(hooked != own);
    SendSpy spy({WM_DESTROY});
    REQUIRE(spy.Active());
    f.ide.Rec().Clear();
    SendMessageA(a, WM_CLOSE, 0, 0);
    CHECK_EQ(f.ide.Rec().Count(Channel::Pane, WM_CLOSE, a), (size_t)1);  // passed on, once
    CHECK(!IsWindow(a));
    const auto destroy = std::find_if(spy.Log.begin(), spy.Log.end(), [&](const Sent& s) { return s.Window == a; });
    REQUIRE(destroy != spy.Log.end());
    CHECK(destroy->ProcAtSend == own);
    CHECK(ProcOf(b) == hooked);  // the other pane stays hooked until the window loses
    f.ide.Notify(Fixture::ChildOf(ed), ADDIN_ACTIVATE, (WPARAM)Fixture::ChildOf(ed), 0);
    CHECK(ProcOf(b) == own);
}

SCENARIO("dispatch: notices the add-in does not handle answer 0 and do nothing")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r\n");
    const HWND child = Fixture::ChildOf(ed);
    const WNDPROC hooked = ProcOf(PaneA(ed));
    const auto proc = (AddinProcFn)(void*)GetProcAddress(GetModuleHandleA("Wordglint.dll"), "AddinProc");
    REQUIRE(proc != nullptr);
    const std::vector<std::string> menu = MenuTree(f.ide.Menu());
    const UINT id = f.ide.LastMenuId();
    DialogDriver driver("Wordglint settings", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }, 2);
    const UINT others[] = {0, WM_COMMAND, WM_CLOSE, 0x0464, 0x0467, 0x0469, 0x0475, 0x0478, 0x0483, 0x0485, 0x0565};
    f.ide.Rec().Clear();
    for (UINT m : others) {
        char note[16];
        snprintf(note, sizeof note, "0x%04X", m);
        // Arguments that would mean something to the notices it does handle.
        CHECK_EQ_AT(proc(child, m, id, (LPARAM)child), (LRESULT)0, note);
        CHECK_EQ_AT(proc(child, m, (WPARAM)child, 0), (LRESULT)0, note);
    }
    PumpMessages();
    CHECK(!driver.Found());
    CHECK(f.ide.Rec().Select(Channel::Editor).empty());
    CHECK(ProcOf(PaneA(ed)) == hooked && ProcOf(PaneB(ed)) == hooked);
    CHECK_EQ(MenuTree(f.ide.Menu()), menu);
}

SCENARIO("dispatch: a selection is fetched by a bounded EM_GETTEXTRANGE of the notice's editor; 64 characters fetch nothing")
{
    Fixture f;
    REQUIRE(f.Ready);
    // The notice names the first editor while the second one is current.
    const std::string x63(63, 'x'), y64(64, 'y');
    const HWND named = f.OpenCode("mov eax, " + x63 + " " + y64 + "\r\n", "named.asm");
    const HWND current = f.OpenCode("mov ebx, 2\r\n", "current.asm");
    REQUIRE(f.ide.Handles().EditWindow == current);
    struct Case { const char* Name; WORD Type; LONG Min, Max; CHARRANGE Fetch; size_t Refreshes; } cases[] = {
        {"forward", SELTYPE_TEXT, 4, 7, {4, 7}, 1},
        {"backward", SELTYPE_TEXT, 7, 4, {4, 7}, 1},
        {"63 characters", SELTYPE_TEXT, 9, 72, {9, 72}, 1},
        {"64 characters", SELTYPE_TEXT, 73, 137, {-1, -1}, 0},
        {"64 characters backward", SELTYPE_TEXT, 137, 73, {-1, -1}, 0},
        {"empty, text type", SELTYPE_TEXT, 5, 5, {5, 5}, 1},
        {"type 0", SELTYPE_EMPTY, 4, 7, {-1, -1}, 0},
        {"type 2", 2, 4, 7, {-1, -1}, 0},
    };
    for (const Case& c : cases) {
        SendSpy spy({EM_GETTEXTRANGE, EM_GETSELTEXT});
        REQUIRE(spy.Active());
        f.ide.Rec().Clear();
        CHECK_EQ_AT(NotifySelection(f.ide, named, c.Min, c.Max, c.Type), (LRESULT)1, c.Name);
        const bool fetched = c.Fetch.cpMin >= 0;
        CHECK_EQ_AT(spy.Log.size(), (size_t)(fetched ? 1 : 0), c.Name);
        if (fetched && spy.Log.size() == 1) {
            CHECK_EQ_AT(spy.Log[0].Message, (UINT)EM_GETTEXTRANGE, c.Name);
            CHECK_EQ_AT(spy.Log[0].Window, named, c.Name);
            CHECK_EQ_AT(spy.Log[0].Range.cpMin, c.Fetch.cpMin, c.Name);
            CHECK_EQ_AT(spy.Log[0].Range.cpMax, c.Fetch.cpMax, c.Name);
        }
        CHECK_EQ_AT(f.ide.Rec().Count(Channel::Editor, EDITOR_REFRESH, named), c.Refreshes, c.Name);
        CHECK_EQ_AT(f.ide.Rec().Count(Channel::Editor, EDITOR_REFRESH, current), (size_t)0, c.Name);
    }
}

SCENARIO("menu: a second ADDIN_CLOSE leaves the host's menu, separators included, as it was")
{
    Fixture f;
    REQUIRE(f.Ready);
    const std::vector<std::string> with = MenuTree(f.ide.Menu());
    REQUIRE(CountItems(with, ":Wordglint") == 1);
    CHECK_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
    const std::vector<std::string> without = MenuTree(f.ide.Menu());
    CHECK_EQ(without.size(), with.size() - 1);
    CHECK_EQ(CountItems(without, ":Wordglint"), (size_t)0);
    for (int i = 0; i < 2; ++i) {
        CHECK_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
        CHECK_EQ(MenuTree(f.ide.Menu()), without);
    }
}

SCENARIO("menu: a host menu without item 10043, or whose 10043 has no submenu, gains nothing")
{
    enum Change { Renumbered, NoSubmenu };
    struct Case { const char* Name; Change What; } cases[] = {
        {"10043 renumbered 10045", Renumbered},
        {"10043 without its submenu", NoSubmenu},
    };
    for (const Case& c : cases) {
        Fixture f;
        REQUIRE(f.Ready);
        const HMENU menu = f.ide.Menu();
        const HMENU addins = SubmenuOf(menu, ADDIN_MENUITEM);
        REQUIRE(addins != nullptr);
        // The item sits in the first item of Tools.
        const HMENU tools = GetSubMenu(menu, 2);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        if (c.What == Renumbered) {
            info.fMask = MIIM_ID;
            info.wID = ADDIN_MENUITEM + 2;
        } else {
            info.fMask = MIIM_SUBMENU;
            info.hSubMenu = nullptr;
        }
        REQUIRE(SetMenuItemInfoA(tools, 0, TRUE, &info));
        MENUITEMINFOA probe = {};
        probe.cbSize = sizeof probe;
        probe.fMask = MIIM_SUBMENU;
        const bool found = GetMenuItemInfoA(menu, ADDIN_MENUITEM, FALSE, &probe);
        REQUIRE(c.What == Renumbered ? !found : found && !probe.hSubMenu);

        const std::vector<std::string> before = MenuTree(menu);
        const int addinsBefore = GetMenuItemCount(addins);
        f.ide.Rec().Clear();
        f.ide.SendMenuBuild();
        const std::vector<Entry> told = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_MENUBUILD});
        REQUIRE(told.size() == 1);
        CHECK_EQ_AT(told[0].Result, (LRESULT)0, c.Name);
        CHECK_EQ_AT(MenuTree(menu), before, c.Name);
        CHECK_EQ_AT(GetMenuItemCount(addins), addinsBefore, c.Name);
        if (c.What == NoSubmenu)
            DestroyMenu(addins);
    }
}

namespace {

// Windows a gaining notice may name that lead to no editor record: one whose
// GWL_USERDATA is 0, and one whose "editor" keeps 0 where the record would be.
enum NoEditor { NoUserData, NoRecord };
const char* const NoEditorNames[] = {"GWL_USERDATA 0", "an editor without a record"};

void GainWithoutEditor(NoEditor what)
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, 1\r\n");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = 8;  // all zero: no record at offset 0
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WordglintStandinNoRecord";
    RegisterClassA(&wc);
    const HWND window = CreateWindowExA(0, "WordglintStandinNoRecord", "", WS_CHILD, 0, 0, 10, 10, f.ide.Main(),
                                        nullptr, wc.hInstance, nullptr);
    const HWND editor = CreateWindowExA(0, "WordglintStandinNoRecord", "", WS_CHILD, 0, 0, 10, 10, f.ide.Main(),
                                        nullptr, wc.hInstance, nullptr);
    REQUIRE(window && editor);
    SetWindowLongPtrA(window, GWLP_USERDATA, what == NoUserData ? 0 : (LONG_PTR)editor);
    // The current editor is a code editor, so the notice is one to hook on.
    REQUIRE(f.ide.Handles().EditWindow == ed);
    CHECK_EQ(f.ide.Notify(window, ADDIN_ACTIVATE, 0, (LPARAM)window), (LRESULT)0);
    CheckReachesEditorOnce(f, PaneA(ed), "pane A afterwards");
    CheckReachesEditorOnce(f, PaneB(ed), "pane B afterwards");
    DestroyWindow(window);
    DestroyWindow(editor);
}

}  // namespace

SCENARIO("hooks: a gaining window without an editor, or an editor without a record, hooks nothing and answers 0")
{
    // Each in a process of its own: an add-in that follows the null crashes.
    for (int row = 0; row < 2; ++row)
        RunInChild("gain without editor row", row, NoEditorNames[row]);
}

SCENARIO("gain without editor row: one row of the scenario above, when run as its child")
{
    if (Settings().Row == 0 || Settings().Row == 1)
        GainWithoutEditor((NoEditor)Settings().Row);
}
