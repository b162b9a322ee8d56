// The add-in in chains of other subclassers that hook and leave in any order, and in panes it
// holds no record of: every message reaches the pane's own procedure once, and the unload leaves
// no chain calling into the module.
#include "fixture.h"
#include "pixels.h"
#include "other_addins.h"

using namespace standin;

namespace {

// A procedure of the stand-in's own beneath PaneProc in a pane's chain: it
// passes everything on to `Next` and counts what it saw.
struct ChainProbe {
    WNDPROC Next = nullptr;
    int Calls = 0;
};
ChainProbe Beneath;

LRESULT CALLBACK BeneathProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++Beneath.Calls;
    return CallWindowProcA(Beneath.Next, pane, message, wParam, lParam);
}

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
            TellSwitch(f.ide, child, textChild);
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

void DestroyFakeEditor(FakeEditor& e)
{
    DestroyWindow(e.Child);
    DestroyWindow(e.Editor);
    DestroyWindow(e.Panes[0]);
    DestroyWindow(e.Panes[1]);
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
    for (FakeEditor& e : eds)
        DestroyFakeEditor(e);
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
        DestroyFakeEditor(e);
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
