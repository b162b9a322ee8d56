// The add-in over a long random run of what the host, the user and other
// add-ins do to it: selections, switches between two code editors and a text
// editor, notices out of the usual order, three other add-ins hooking and
// unhooking the same panes in any order, closes and installs again, scrolls,
// split toggles, menu builds and paints. With a fixed seed, so that a failure
// repeats. It must not crash, must never route a pane message through itself
// twice or lose it, and must give back every device context, region, brush
// and font selection it takes (counted through its import address table).
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "import_spy.h"
#include "other_addins.h"
#include <iterator>
#include <memory>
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

// Source text: instructions, comments, case variants, substrings, long lines.
std::string SourceText(Random& r, int lines)
{
    static const char* const parts[] = {"mov eax, ebx",
                                        "push hWnd",
                                        "invoke SendMessage, hWnd, WM_SETTEXT, 0, addr szText",
                                        "xor EAX, eax",
                                        "lea esi, [eax+4]",
                                        "; eax holds the count",
                                        "call CountLines",
                                        "xeaxy Eaxy",
                                        "mov a&b, 1",
                                        "cmp ecx, 0Ah",
                                        "jne @@loop",
                                        "hwnd HWND hWnd",
                                        "db \"eax\", 0"};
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
    auto word = [&](LONG i) {
        return isalnum((unsigned char)text[i]) || text[i] == '&' || text[i] == '@';
    };
    LONG from = at, to = at;
    while (from > 0 && word(from - 1))
        --from;
    while (to < (LONG)text.size() && word(to))
        ++to;
    return CHARRANGE{from, to};
}

const UINT ProbeMessage = WM_APP + 0x57;

// The soak's world: the IDE with two code editors and a text editor, the
// add-in (closed and installed again now and then), the ledger of what it
// takes, and the other add-ins hooking and unhooking at random.
struct Soak {
    Fixture& F;
    Random R;
    std::string Dll;  // a private copy: a close may leave it pinned
    HWND Eds[3], Children[3], Panes[6];
    std::unique_ptr<ImportSpy> Spy;
    GdiLedger Retired;  // call counts of the ledgers of earlier installs
    int Passes = 0;

    Soak(Fixture& f, uint32_t seed) : F(f), R{seed} {}
    HWND Current() const { return F.ide.Handles().EditWindow; }
    HWND ActiveChild() const { return Fixture::ChildOf(Current()); }

    void Retire()
    {
        const GdiLedger l = Spy->Live();
        Retired.GetDcCalls += l.GetDcCalls;
        Retired.RegionCalls += l.RegionCalls;
        Retired.BrushCalls += l.BrushCalls;
        Retired.DrawCalls += l.DrawCalls;
        Spy.reset();
    }
};

struct SoakOp {
    const char* Name;
    int Weight;  // about how often it comes in the run
    void (*Run)(Soak&);
};

// Under emulation a notice costs next to nothing, a selection some
// milliseconds, a pane's paint tens and a window switch or a reinstall
// hundreds: the dear ones are the fewer.
const SoakOp SoakOps[] = {
    {"select word", 600,
     [](Soak& s) {
         const HWND ed = s.Current();
         const CHARRANGE w = WordAt(Ed(ed).Text(), s.R.Below((int)Ed(ed).Text().size()));
         if (s.R.OneIn(2))
             Select(ed, w.cpMin, w.cpMax);
         else
             Select(ed, w.cpMax, w.cpMin);
     }},
    {"select any", 200,
     [](Soak& s) {
         const LONG at = s.R.Below((int)Ed(s.Current()).Text().size() + 1);
         const LONG span = s.R.OneIn(8) ? 60 + s.R.Below(10) : s.R.Below(6);
         Select(s.Current(), at, at + span);
     }},
    {"selection notice", 6500,
     [](Soak& s) {
         // The host's notice for any editor, of any selection type.
         const HWND target = s.Eds[s.R.Below(3)];
         const LONG n = (LONG)Ed(target).Text().size();
         const CHARRANGE w = WordAt(Ed(target).Text(), s.R.Below(n));
         LONG cpMin = w.cpMin;
         LONG cpMax =
             s.R.OneIn(3)
                 ? std::min<LONG>(n, cpMin + (s.R.OneIn(4) ? 64 + s.R.Below(4) : s.R.Below(8)))
                 : w.cpMax;
         if (s.R.OneIn(2))
             std::swap(cpMin, cpMax);
         if (s.R.OneIn(50))
             cpMin = -1 - s.R.Below(5);  // an end before the text
         const WORD type = (WORD)(s.R.OneIn(4) ? s.R.Below(3) : SELTYPE_TEXT);
         NotifySelection(s.F.ide, target, cpMin, cpMax, type);
     }},
    {"switch", 16, [](Soak& s) { s.F.ide.Activate(s.Children[s.R.OneIn(4) ? 2 : s.R.Below(2)]); }},
    {"switch, text editor current first", 8,
     [](Soak& s) {
         // The host makes the text editor current before it tells of the loss.
         const HWND from = s.ActiveChild();
         TellSwitch(s.F.ide, from, s.Children[2]);
         s.F.ide.Activate(s.Children[2]);
     }},
    {"gain again", 1500,
     [](Soak& s) {
         s.F.ide.Notify(s.ActiveChild(), ADDIN_ACTIVATE, (WPARAM)s.Children[s.R.Below(3)],
                        (LPARAM)s.ActiveChild());
     }},
    {"lose only", 300,
     [](Soak& s) {
         s.F.ide.Notify(s.ActiveChild(), ADDIN_ACTIVATE, (WPARAM)s.ActiveChild(),
                        (LPARAM)s.Children[s.R.Below(3)]);
     }},
    {"proc-change notice", 1400,
     [](Soak& s) {
         // A procedure replaced somewhere the add-in has not saved.
         s.F.ide.Notify(s.Panes[s.R.Below(6)], ADDIN_PROCCHANGE, (WPARAM)DefWindowProcA,
                        (LPARAM)OtherProc(s.R.Below(OtherAddinCount)));
     }},
    {"other hooks", 1500,
     [](Soak& s) { OtherHook(s.R.Below(OtherAddinCount), s.Panes[s.R.Below(6)]); }},
    {"other unhooks", 1500,
     [](Soak& s) {
         // Any of them, from any pane it holds: not in stack order.
         const int k = s.R.Below(OtherAddinCount);
         if (!Other(k).Below.empty()) {
             auto it = Other(k).Below.begin();
             std::advance(it, s.R.Below((int)Other(k).Below.size()));
             OtherUnhook(s.F.ide, k, it->first);
         }
     }},
    {"close and install again", 10,
     [](Soak& s) {
         s.Retire();
         s.F.ide.UnloadAddin();
         if (s.F.ide.LoadAddin(s.Dll)) {
             s.Spy.reset(new ImportSpy(s.F.ide.Module(), &s.F.ide.Rec()));
         } else {
             ADD_FAILURE() << "add-in not loaded again: " << s.F.ide.Error();
             s.F.ide.LoadAddin(s.Dll);
             s.Spy.reset(new ImportSpy(s.F.ide.Module(), &s.F.ide.Rec()));
         }
         if (s.R.OneIn(2))
             s.F.ide.Notify(s.ActiveChild(), ADDIN_ACTIVATE, 0, (LPARAM)s.ActiveChild());
     }},
    {"scroll", 100,
     [](Soak& s) {
         const HWND ed = s.Current();
         ScrollTo(ed, s.R.Below(2), s.R.Below(Ed(ed).LineCount()),
                  s.R.OneIn(3) ? s.R.Below(120) : 0);
     }},
    {"split", 16, [](Soak& s) { Ed(s.Current()).SetSplit(!Ed(s.Current()).Split()); }},
    {"menu build", 20,
     [](Soak& s) {
         if (s.R.OneIn(4))
             s.F.ide.SendMenuBuild();
         else
             s.F.ide.RebuildMenu();
     }},
    {"command notice", 1900,
     [](Soak& s) {
         const WPARAM id =
             s.R.OneIn(2) ? MAKEWPARAM(s.F.ide.LastMenuId(), 1) : CMD_ABOUT + s.R.Below(4);
         s.F.ide.Notify(s.F.ide.Main(), ADDIN_COMMAND, id, 0);
     }},
    {"settings dialog", 0,
     [](Soak& s) {
         DialogDriver close("Wordglint settings",
                            [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
         s.F.ide.Notify(s.F.ide.Main(), ADDIN_COMMAND, s.F.ide.LastMenuId(), 0);
     }},
    {"paint editor", 90, [](Soak& s) { PaintNow(s.Current()); }},
    {"paint pane", 2100,
     [](Soak& s) {
         const HWND pane = s.R.OneIn(2) ? PaneA(s.Current()) : PaneB(s.Current());
         InvalidateRect(pane, nullptr, FALSE);
         UpdateWindow(pane);
     }},
};
const int SoakOpCount = (int)(sizeof SoakOps / sizeof SoakOps[0]);

}  // namespace

static void RunSoak();

// 20,000 random notices, actions, paints and other subclassers; no crash, recursion, lost message
// or leak
TEST(Soak, RandomNoticesActionsPaintsNoCrashLossOrLeak)
{
    // In a process of its own: an add-in at fault may overflow the stack.
    RunInChild(0, "the soak", RunSoak, 900000);
}

// The soak above, in the child process.
static void RunSoak()
{
    // A small window: the editor's own painting is most of a paint's cost.
    FixtureOptions small;
    small.Width = 520;
    small.Height = 360;
    small.DllPath = PrivateDllCopy("soak");
    ASSERT_TRUE(!small.DllPath.empty());
    Fixture f(small);
    ASSERT_TRUE(f.Ready);
    ResetOthers();
    Soak s(f, 0x5EED2024u);
    s.Dll = small.DllPath;
    s.Eds[0] = f.OpenCode(SourceText(s.R, 240), "one.asm");
    s.Eds[1] = f.OpenCode(SourceText(s.R, 60), "two.asm");
    s.Eds[2] = f.OpenText(SourceText(s.R, 40), "notes.txt");
    for (int i = 0; i < 3; ++i) {
        s.Children[i] = Fixture::ChildOf(s.Eds[i]);
        s.Panes[2 * i] = PaneA(s.Eds[i]);
        s.Panes[2 * i + 1] = PaneB(s.Eds[i]);
    }
    f.ide.Activate(s.Children[0]);
    PumpMessages();
    ASSERT_TRUE(ProcOf(PaneA(s.Eds[0])) != Ed(s.Eds[0]).OwnPaneProc());  // hooked
    s.Spy.reset(new ImportSpy(f.ide.Module(), &f.ide.Rec()));
    ASSERT_TRUE(s.Spy->Installed());
    Recorder& log = f.ide.Rec();

    int total = 0, dialogOp = 0;
    for (int op = 0; op < SoakOpCount; ++op) {
        total += SoakOps[op].Weight;
        if (std::string(SoakOps[op].Name) == "settings dialog")
            dialogOp = op;
    }
    const int operations = 20000;
    std::vector<int> done(SoakOpCount);
    std::vector<DWORD> spent(SoakOpCount);
    int problems = 0;
    std::string firstProblem;
    auto problem = [&](int step, int op, const std::string& what) {
        if (++problems <= 5)
            firstProblem +=
                " / step " + std::to_string(step) + " (" + SoakOps[op].Name + "): " + what;
    };
    // Whatever happened, each pane's own procedure gets a message exactly
    // once, no chain loops or holds a null procedure, and whatever the
    // add-in took during the operation was given back.
    auto invariants = [&](int step, int op) {
        log.Clear();
        for (HWND pane : s.Panes) {
            if (!ProcOf(pane))
                problem(step, op, "a pane without a procedure");
            SendMessageA(pane, ProbeMessage, 0, 0);
        }
        for (HWND pane : s.Panes) {
            const size_t arrived = log.Count(Channel::Pane, ProbeMessage, pane);
            if (arrived != 1)
                problem(step, op, "probe arrived " + std::to_string(arrived) + " times");
        }
        log.Clear();
        for (int k = 0; k < OtherAddinCount; ++k) {
            if (Other(k).Loops || Other(k).Strays)
                problem(step, op,
                        "a chain loops through, or strays into, other add-in " + std::to_string(k));
            Other(k).Loops = 0;
            Other(k).Strays = 0;
        }
        const GdiLedger held = s.Spy->Live();
        if (held.Dcs + held.Regions + held.Brushes > 0)
            problem(step, op, "objects held");
        int hidden = 0;
        for (const CaretCall& c : s.Spy->CaretCalls()) {
            hidden += c.Show ? -1 : 1;
            s.Passes += !c.Show;  // each pass hides the caret once
        }
        if (hidden != 0)
            problem(step, op, "caret hidden " + std::to_string(hidden) + " more times than shown");
        s.Spy->ClearCaretCalls();
    };

    const DWORD start = GetTickCount();
    for (int step = 0; step < operations; ++step) {
        int pick = s.R.Below(total), op = 0;
        while (pick >= SoakOps[op].Weight)
            pick -= SoakOps[op++].Weight;
        if (step % 2000 == 1999)
            op = dialogOp;  // now and then its dialog, opened and cancelled
        const DWORD opStart = GetTickCount();
        SoakOps[op].Run(s);
        ++done[op];
        spent[op] += GetTickCount() - opStart;
        invariants(step, op);
    }
    PaintNow(s.Current());
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(problems, 0);
    EXPECT_EQ(firstProblem, std::string());

    const GdiLedger end = s.Spy->Live();
    EXPECT_EQ(end.Dcs, 0);
    EXPECT_EQ(end.Regions, 0);
    EXPECT_EQ(end.Brushes, 0);
    EXPECT_EQ(end.FontsLeftSelected, 0);
    // The run did what it is for: passes that drew, and the dialog's brushes.
    s.Retire();
    EXPECT_GT(s.Retired.RegionCalls, 100);
    EXPECT_GT(s.Retired.DrawCalls, 1000);
    EXPECT_GT(s.Retired.BrushCalls, 0);

    int ran = 0;
    printf("soak: %d operations in %lu ms (seed 0x5EED2024):", operations, (unsigned long)elapsed);
    for (int op = 0; op < SoakOpCount; ++op) {
        printf("%s %s %d (%lu ms)", op ? "," : "", SoakOps[op].Name, done[op],
               (unsigned long)spent[op]);
        ran += done[op];
    }
    printf("\nsoak: %d paint passes, %d with a word, %d drew (%d occurrences); %d brushes made\n",
           s.Passes, s.Retired.GetDcCalls, s.Retired.RegionCalls, s.Retired.DrawCalls,
           s.Retired.BrushCalls);
    EXPECT_EQ(ran, operations);

    // The others leave in the order they came; the last close finds nothing
    // above and gives every pane its own procedure back.
    for (int k = 0; k < OtherAddinCount; ++k)
        for (HWND pane : s.Panes)
            OtherUnhook(f.ide, k, pane);
    f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(ProcOf(s.Panes[2 * i + p]), Ed(s.Eds[i]).OwnPaneProc())
                << "pane " << std::to_string(2 * i + p) << " given back at the end";
}

// The ledger sees a region, a device context or a font selection the add-in keeps
TEST(Soak, LedgerSeesKeptRegionDcOrFont)
{
    // The leak check above is only worth something if a leak shows in it.
    // Faults injected into the add-in's own calls (through its patched
    // import table) must show up as objects held afterwards.
    struct Row {
        const char* Name;
        int Regions, Releases, FontRestores;
    } rows[] = {
        {"no fault", 0, 0, 0},
        {"one region per pass not deleted", 3, 0, 0},
        {"one device context not released", 0, 1, 0},
        {"the host's font left selected once", 0, 0, 1},
    };
    for (const Row& row : rows) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode("mov eax, eax\rEAX\r");
        Select(ed, 4, 7);
        PumpMessages();
        ImportSpy spy(f.ide.Module(), &f.ide.Rec());
        ASSERT_TRUE(spy.Installed());
        spy.SkipRegionDeletes(row.Regions);
        spy.SkipReleases(row.Releases);
        spy.SkipFontRestores(row.FontRestores);
        for (int i = 0; i < 3; ++i) {  // pane B: the whole view
            InvalidateRect(PaneB(ed), nullptr, FALSE);
            UpdateWindow(PaneB(ed));
        }
        const GdiLedger held = spy.Live();
        EXPECT_EQ(held.GetDcCalls, 3) << row.Name;   // the passes went through the ledger
        EXPECT_EQ(held.RegionCalls, 6) << row.Name;  // the update region read, the clip
        EXPECT_EQ(held.Regions, row.Regions) << row.Name;
        EXPECT_EQ(held.Dcs, row.Releases) << row.Name;
        EXPECT_EQ(held.FontsLeftSelected, row.FontRestores) << row.Name;
    }

    // A call through the add-in's own import slot is counted, and one not
    // given back stays on the books.
    Fixture f;
    ASSERT_TRUE(f.Ready);
    ImportSpy spy(f.ide.Module(), &f.ide.Rec());
    using CreateRectRgnFn = HRGN(WINAPI*)(int, int, int, int);
    using DeleteObjectFn = BOOL(WINAPI*)(HGDIOBJ);
    const auto create = (CreateRectRgnFn)spy.Slot("CreateRectRgn");
    const auto remove = (DeleteObjectFn)spy.Slot("DeleteObject");
    ASSERT_TRUE(create && remove && (void*)create != (void*)CreateRectRgn);
    const HRGN kept = create(0, 0, 1, 1);
    EXPECT_EQ(spy.Live().Regions, 1);
    remove(kept);
    EXPECT_EQ(spy.Live().Regions, 0);
}
