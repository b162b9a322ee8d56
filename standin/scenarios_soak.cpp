// The add-in over a long random run of what the host and the user do to it:
// selections, switches between two code editors and a text editor, notices
// out of the usual order, another add-in subclassing the same panes, scrolls,
// split toggles, menu builds and paints. With a fixed seed, so that a failure
// repeats. It must not crash, must never route a pane message through itself
// twice or lose it, and must give back every device context, region, brush
// and font selection it takes (counted through its import address table).
#include "scenario.h"
#include "import_spy.h"
#include <cctype>
#include <cstdio>

using namespace standin;

namespace {

// xorshift32: the run is the same on every machine.
struct Random {
    uint32_t State;
    uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
    bool OneIn(int n) { return Below(n) == 0; }
};

// Another add-in that subclasses panes as this one does, keeping the
// procedure beneath its own per pane and telling the host when it steps out
// from under someone else's.
struct OtherHook {
    HWND Pane;
    WNDPROC Below;
};
std::vector<OtherHook> Others;

LRESULT CALLBACK OtherProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const OtherHook& o : Others)
        if (o.Pane == pane)
            return CallWindowProcA(o.Below, pane, message, wParam, lParam);
    return DefWindowProcA(pane, message, wParam, lParam);
}

OtherHook* OtherOn(HWND pane)
{
    for (OtherHook& o : Others)
        if (o.Pane == pane)
            return &o;
    return nullptr;
}

void OtherHookPane(HWND pane)
{
    if (OtherOn(pane))
        return;
    Others.push_back({pane, nullptr});
    Others.back().Below = (WNDPROC)SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)OtherProc);
}

void OtherUnhookPane(Ide& ide, HWND pane)
{
    OtherHook* o = OtherOn(pane);
    if (!o)
        return;
    const WNDPROC below = o->Below;
    if (ProcOf(pane) == OtherProc)
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)below);
    else
        ide.ReplacePaneProc(pane, OtherProc, below);  // whoever sits above takes `below`
    Others.erase(Others.begin() + (o - Others.data()));
}

// Source text: instructions, comments, case variants, substrings, long lines.
std::string SourceText(Random& r, int lines)
{
    static const char* const parts[] = {
        "mov eax, ebx", "push hWnd", "invoke SendMessage, hWnd, WM_SETTEXT, 0, addr szText",
        "xor EAX, eax", "lea esi, [eax+4]", "; eax holds the count", "call CountLines", "xeaxy Eaxy",
        "mov a&b, 1", "cmp ecx, 0Ah", "jne @@loop", "hwnd HWND hWnd", "db \"eax\", 0"};
    std::string text;
    for (int l = 0; l < lines; ++l) {
        text += std::string(r.Below(3) * 4, ' ');
        const int n = 1 + r.Below(l % 17 == 5 ? 30 : 3);  // now and then a long line
        for (int i = 0; i < n; ++i)
            text += std::string(i ? "  " : "") + parts[r.Below(sizeof parts / sizeof parts[0])];
        text += "\r";
    }
    return text;
}

// The identifier around a character, as a double-click takes it.
CHARRANGE WordAt(const std::string& text, LONG at)
{
    auto word = [&](LONG i) { return isalnum((unsigned char)text[i]) || text[i] == '&' || text[i] == '@'; };
    LONG from = at, to = at;
    while (from > 0 && word(from - 1))
        --from;
    while (to < (LONG)text.size() && word(to))
        ++to;
    return CHARRANGE{from, to};
}

const UINT ProbeMessage = WM_APP + 0x57;

}  // namespace

SCENARIO("soak: 20,000 random notices, actions and paints; no crash, recursion, lost message or leak")
{
    // A small window: the editor's own painting is most of a paint's cost.
    FixtureOptions small;
    small.Width = 520;
    small.Height = 360;
    Fixture f(small);
    REQUIRE(f.Ready);
    Others.clear();
    Random r{0x5EED2024u};
    const HWND eds[3] = {f.OpenCode(SourceText(r, 240), "one.asm"), f.OpenCode(SourceText(r, 60), "two.asm"),
                         f.OpenText(SourceText(r, 40), "notes.txt")};
    HWND children[3], panes[6];
    for (int i = 0; i < 3; ++i) {
        children[i] = Fixture::ChildOf(eds[i]);
        panes[2 * i] = PaneA(eds[i]);
        panes[2 * i + 1] = PaneB(eds[i]);
    }
    f.ide.Activate(children[0]);
    PumpMessages();
    const WNDPROC addinProc = ProcOf(PaneA(eds[0]));
    REQUIRE(addinProc != Ed(eds[0]).OwnPaneProc());  // hooked

    ImportSpy spy("Wordglint.dll", &f.ide.Rec());
    REQUIRE(spy.Installed());
    Recorder& log = f.ide.Rec();

    // The add-in's procedure must never sit above the other's on a pane the
    // add-in lets go of (a window switch): it cannot unhook from under
    // another subclass, so the other steps out first, as it would on its own
    // deactivation.
    auto beforeRelease = [&]() {
        for (size_t i = Others.size(); i-- > 0;)
            if (ProcOf(Others[i].Pane) == OtherProc && Others[i].Below == addinProc)
                OtherUnhookPane(f.ide, Others[i].Pane);
    };
    auto current = [&]() -> HWND { return f.ide.Handles().EditWindow; };
    auto activeChild = [&]() -> HWND { return Fixture::ChildOf(current()); };

    enum Op { SelectWord, SelectAny, SelNotice, Switch, GainAgain, LoseOnly, ProcNotice, OtherOn_, OtherOff,
              Scroll, Split, MenuBuild, Command, Dialog, PaintBoth, PaintPane, OpCount };
    const char* const names[OpCount] = {"select word", "select any", "selection notice", "switch",
                                        "gain again", "lose only", "proc-change notice", "other hooks",
                                        "other unhooks", "scroll", "split", "menu build", "command notice",
                                        "settings dialog", "paint editor", "paint pane"};
    // About how often each comes in the run. Under emulation a notice costs
    // next to nothing, a selection some milliseconds, a pane's paint tens and
    // a window switch hundreds: the dear ones are the fewer.
    const int weights[OpCount] = {600, 200, 6500, 16, 1500, 300, 4400, 1300, 1300,
                                  100, 16, 20, 1900, 0, 90, 2100};
    int total = 0;
    for (int w : weights)
        total += w;
    const int operations = 20000;
    int done[OpCount] = {};
    DWORD spent[OpCount] = {};
    int lostOrDoubled = 0, unbalancedCaret = 0, heldAfterOp = 0, passes = 0;
    std::string firstProblem;
    const DWORD start = GetTickCount();

    for (int step = 0; step < operations; ++step) {
        int pick = r.Below(total), op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        if (step % 2000 == 1999)
            op = Dialog;  // now and then its dialog, opened and cancelled
        const DWORD opStart = GetTickCount();
        const HWND ed = current();
        Editor& e = Ed(ed);
        const LONG length = (LONG)e.Text().size();
        switch (op) {
        case SelectWord: {
            const CHARRANGE w = WordAt(e.Text(), r.Below(length));
            if (r.OneIn(2))
                Select(ed, w.cpMin, w.cpMax);
            else
                Select(ed, w.cpMax, w.cpMin);
            break;
        }
        case SelectAny: {
            const LONG at = r.Below(length + 1);
            const LONG span = r.OneIn(8) ? 60 + r.Below(10) : r.Below(6);
            Select(ed, at, at + span);
            break;
        }
        case SelNotice: {
            // The host's notice for any editor, of any selection type.
            const HWND target = eds[r.Below(3)];
            const LONG n = (LONG)Ed(target).Text().size();
            SelChangeSource source;
            FillJunk(source);
            source.Editor = target;
            SelChangeRecord sel = {};
            sel.From = target;
            sel.Code = EDITOR_SELCHANGE;
            const CHARRANGE w = WordAt(Ed(target).Text(), r.Below(n));
            sel.CpMin = w.cpMin;
            sel.CpMax = r.OneIn(3) ? std::min<LONG>(n, sel.CpMin + (r.OneIn(4) ? 64 + r.Below(4) : r.Below(8)))
                                   : w.cpMax;
            if (r.OneIn(2))
                std::swap(sel.CpMin, sel.CpMax);
            sel.SelType = (WORD)(r.OneIn(4) ? r.Below(3) : SELTYPE_TEXT);
            f.ide.Notify(f.ide.Main(), ADDIN_SELCHANGE, (WPARAM)&source, (LPARAM)&sel);
            break;
        }
        case Switch:
            beforeRelease();
            f.ide.Activate(children[r.OneIn(5) ? 2 : r.Below(2)]);
            break;
        case GainAgain:  // the active window told again that it gained
            beforeRelease();
            f.ide.Notify(activeChild(), ADDIN_ACTIVATE, (WPARAM)children[r.Below(3)], (LPARAM)activeChild());
            break;
        case LoseOnly:  // told it lost, with no gaining notice after
            beforeRelease();
            f.ide.Notify(activeChild(), ADDIN_ACTIVATE, (WPARAM)activeChild(), (LPARAM)children[r.Below(3)]);
            break;
        case ProcNotice: {
            // A procedure replaced somewhere the add-in has not saved.
            const HWND pane = panes[r.Below(6)];
            f.ide.Notify(pane, ADDIN_PROCCHANGE, (WPARAM)DefWindowProcA, (LPARAM)OtherProc);
            break;
        }
        case OtherOn_:
            OtherHookPane(panes[r.Below(6)]);
            break;
        case OtherOff:
            if (!Others.empty())
                OtherUnhookPane(f.ide, Others[r.Below((int)Others.size())].Pane);
            break;
        case Scroll:
            ScrollTo(ed, r.Below(2), r.Below(e.LineCount()), r.OneIn(3) ? r.Below(120) : 0);
            break;
        case Split:
            e.SetSplit(!e.Split());
            break;
        case MenuBuild:
            if (r.OneIn(4))
                f.ide.SendMenuBuild();
            else
                f.ide.RebuildMenu();
            break;
        case Command: {
            const WPARAM id = r.OneIn(2) ? MAKEWPARAM(f.ide.LastMenuId(), 1) : CMD_ABOUT + r.Below(4);
            f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, id, 0);
            break;
        }
        case Dialog: {
            DialogDriver close("Wordglint settings", [](HWND dialog) {
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            });
            f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, f.ide.LastMenuId(), 0);
            break;
        }
        case PaintBoth:
            PaintNow(ed);
            break;
        case PaintPane: {
            const HWND pane = r.OneIn(2) ? PaneA(ed) : PaneB(ed);
            InvalidateRect(pane, nullptr, FALSE);
            UpdateWindow(pane);
            break;
        }
        }
        ++done[op];
        spent[op] += GetTickCount() - opStart;

        // Whatever happened, each pane's own procedure gets a message exactly
        // once, and whatever the add-in took during it was given back.
        log.Clear();
        for (HWND pane : panes)
            SendMessageA(pane, ProbeMessage, 0, 0);
        for (HWND pane : panes) {
            const size_t arrived = log.Count(Channel::Pane, ProbeMessage, pane);
            if (arrived != 1 && ++lostOrDoubled == 1)
                firstProblem = "step " + std::to_string(step) + " (" + names[op] + "): probe arrived " +
                               std::to_string(arrived) + " times";
        }
        log.Clear();
        const GdiLedger held = spy.Live();
        if (held.Dcs + held.Regions + held.Brushes > 0 && ++heldAfterOp == 1)
            firstProblem += " / step " + std::to_string(step) + " (" + names[op] + "): objects held";
        int hidden = 0;
        for (const CaretCall& c : spy.CaretCalls()) {
            hidden += c.Show ? -1 : 1;
            passes += !c.Show;  // each pass hides the caret once
        }
        if (hidden != 0 && ++unbalancedCaret == 1)
            firstProblem += " / step " + std::to_string(step) + " (" + names[op] + "): caret hidden " +
                            std::to_string(hidden) + " more times than shown";
        spy.ClearCaretCalls();
    }
    PaintNow(current());
    const DWORD elapsed = GetTickCount() - start;

    CHECK_EQ(lostOrDoubled, 0);
    CHECK_EQ(heldAfterOp, 0);
    CHECK_EQ(unbalancedCaret, 0);
    CHECK_EQ(firstProblem, std::string());
    const GdiLedger end = spy.Live();
    CHECK_EQ(end.Dcs, 0);
    CHECK_EQ(end.Regions, 0);
    CHECK_EQ(end.Brushes, 0);
    CHECK_EQ(end.FontsLeftSelected, 0);
    // The run did what it is for: passes that drew, and the dialog's brushes.
    CHECK(end.RegionCalls > 100);
    CHECK(end.DrawCalls > 1000);
    CHECK(end.BrushCalls > 0);

    int ran = 0;
    printf("soak: %d operations in %lu ms (seed 0x5EED2024):", operations, (unsigned long)elapsed);
    for (int op = 0; op < OpCount; ++op) {
        printf("%s %s %d (%lu ms)", op ? "," : "", names[op], done[op], (unsigned long)spent[op]);
        ran += done[op];
    }
    printf("\nsoak: %d paint passes, %d with a word, %d drew (%d occurrences); %d brushes made\n", passes,
           end.GetDcCalls, end.RegionCalls, end.DrawCalls, end.BrushCalls);
    CHECK_EQ(ran, operations);

    for (size_t i = Others.size(); i-- > 0;)
        OtherUnhookPane(f.ide, Others[i].Pane);
}

SCENARIO("soak: the ledger sees a region, a device context or a font selection the add-in keeps")
{
    // The leak check above is only worth something if a leak shows in it.
    // Faults injected into the add-in's own calls (through its patched
    // import table) must show up as objects held afterwards.
    struct Row { const char* Name; int Regions, Releases, FontRestores; } rows[] = {
        {"no fault", 0, 0, 0},
        {"one region per pass not deleted", 3, 0, 0},
        {"one device context not released", 0, 1, 0},
        {"the host's font left selected once", 0, 0, 1},
    };
    for (const Row& row : rows) {
        Fixture f;
        REQUIRE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, eax\rEAX\r");
        Select(ed, 4, 7);
        PumpMessages();
        ImportSpy spy("Wordglint.dll", &f.ide.Rec());
        REQUIRE(spy.Installed());
        spy.SkipRegionDeletes(row.Regions);
        spy.SkipReleases(row.Releases);
        spy.SkipFontRestores(row.FontRestores);
        for (int i = 0; i < 3; ++i) {
            InvalidateRect(PaneA(ed), nullptr, FALSE);
            UpdateWindow(PaneA(ed));
        }
        const GdiLedger held = spy.Live();
        CHECK_EQ_AT(held.GetDcCalls, 3, row.Name);  // the passes went through the ledger
        CHECK_EQ_AT(held.RegionCalls, 3, row.Name);
        CHECK_EQ_AT(held.Regions, row.Regions, row.Name);
        CHECK_EQ_AT(held.Dcs, row.Releases, row.Name);
        CHECK_EQ_AT(held.FontsLeftSelected, row.FontRestores, row.Name);
    }

    // A call through the add-in's own import slot is counted, and one not
    // given back stays on the books.
    Fixture f;
    REQUIRE(f.Ready);
    ImportSpy spy("Wordglint.dll", &f.ide.Rec());
    using CreateRectRgnFn = HRGN(WINAPI*)(int, int, int, int);
    using DeleteObjectFn = BOOL(WINAPI*)(HGDIOBJ);
    const auto create = (CreateRectRgnFn)spy.Slot("CreateRectRgn");
    const auto remove = (DeleteObjectFn)spy.Slot("DeleteObject");
    REQUIRE(create && remove && (void*)create != (void*)CreateRectRgn);
    const HRGN kept = create(0, 0, 1, 1);
    CHECK_EQ(spy.Live().Regions, 1);
    remove(kept);
    CHECK_EQ(spy.Live().Regions, 0);
}
