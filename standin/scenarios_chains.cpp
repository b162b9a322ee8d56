// Other add-ins subclassing the same panes and leaving in any order, against
// the add-in's activations, closes and unloads. Whatever the order, each
// pane's own procedure gets every message exactly once, no chain loops or
// holds a null procedure, the highlight is drawn while the add-in is in the
// active editor's chain, and the module stays mapped while a chain calls it.
#include "scenario.h"
#include "other_addins.h"

using namespace standin;

namespace {

const UINT ProbeMessage = WM_APP + 0x58;

// The module's mapped range, to tell whether a procedure still lies in it.
struct ModuleRange {
    const char* Base = nullptr;
    size_t Size = 0;
    bool Contains(const void* p) const { return Base && (const char*)p >= Base && (const char*)p < Base + Size; }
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

// Pixels of the default highlight backgrounds on both panes of an editor.
int HighlightPixels(HWND ed)
{
    static const COLORREF backs[] = {0x0000FF00, 0x00404080, 0x00400040, 0x00C8E01F};
    int n = 0;
    for (HWND pane : {PaneA(ed), PaneB(ed)}) {
        const Snapshot shot = Capture(pane);
        for (COLORREF c : backs)
            n += shot.Count(c);
    }
    return n;
}

enum Act { On, Off, Lose, Gain, GainAgain, LoseTextCurrent, Close, Unload };
struct Step {
    Act What;
    int Sub;    // the other add-in, for On and Off
    char Pane;  // 'A', 'B' or '*' (both), for On and Off
};
Step OnP(int k, char pane) { return Step{On, k, pane}; }
Step OffP(int k, char pane) { return Step{Off, k, pane}; }
Step Do(Act what) { return Step{what, 0, 0}; }

const char* ActName(const Step& s)
{
    static const char* const names[] = {"hooks", "unhooks", "lose", "gain", "gain again",
                                        "lose, text editor current", "close", "close and unload"};
    return names[s.What];
}

struct Row {
    const char* Name;
    std::vector<Step> Steps;
};

const std::vector<Row>& ChainRows()
{
    static const std::vector<Row> rows = {
        {"X above pane A at the loss, then the window gains again", {OnP(0, 'A'), Do(Lose), Do(Gain)}},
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
         {OnP(0, '*'), OnP(1, '*'), Do(Lose), OffP(0, '*'), Do(Gain), OffP(1, 'A'), Do(Lose), OffP(1, 'B')}},
        {"three others on pane A leaving out of order around a close",
         {OnP(0, 'A'), OnP(1, 'A'), OnP(2, 'A'), OffP(1, 'A'), Do(Lose), OffP(0, 'A'), Do(Gain), Do(Close)}},
        {"X leaves before the loss", {OnP(0, 'A'), OffP(0, 'A'), Do(Lose)}},
        {"X leaves after the loss, then the add-in closes", {OnP(0, 'A'), Do(Lose), OffP(0, 'A'), Do(Close)}},
        {"X hooked beneath PaneProc leaves while hooked", {Do(Lose), OnP(0, '*'), Do(Gain), OffP(0, '*'), Do(Lose)}},
    };
    return rows;
}

// One row, in a process of its own (see below).
void RunRow(const Row& row)
{
    ResetOthers();
    Fixture f;
    REQUIRE(f.Ready);
    const std::string& dll = Settings().DllPath;
    const std::string base = dll.substr(dll.find_last_of("\\/") + 1);
    const HMODULE module = GetModuleHandleA(base.c_str());
    REQUIRE(module != nullptr);
    const ModuleRange range = RangeOf(module);

    const HWND ed2 = f.OpenCode("two\r", "two.asm");
    const HWND text = f.OpenText("notes\r", "notes.txt");
    const HWND ed = f.OpenCode("mov eax, eax\rpush eax\r", "one.asm");
    const HWND child = Fixture::ChildOf(ed), other = Fixture::ChildOf(ed2), textChild = Fixture::ChildOf(text);
    Ed(ed).SetSplit(true);
    const HWND panes[2] = {PaneA(ed), PaneB(ed)};
    const WNDPROC own = Ed(ed).OwnPaneProc();
    REQUIRE(ProcOf(panes[0]) != own);  // hooked on opening
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    bool inChain = true, loaded = true;

    auto note = [&](size_t i, const std::string& what) {
        return std::string(row.Name) + ", step " + std::to_string(i + 1) +
               (i < row.Steps.size() ? std::string(" (") + ActName(row.Steps[i]) + ")" : std::string(" (end)")) +
               ": " + what;
    };
    // After every step: no null procedure, the module mapped while called,
    // a probe and a paint reach each pane's own procedure once, no loop,
    // and the highlight drawn while the add-in heads the active chain.
    auto checkAfter = [&](size_t i) {
        if (!GetModuleHandleA(base.c_str())) {
            for (int p = 0; p < 2; ++p) {
                bool called = range.Contains((void*)ProcOf(panes[p]));
                for (int k = 0; k < OtherAddinCount; ++k) {
                    const auto it = Other(k).Below.find(panes[p]);
                    if (it != Other(k).Below.end() && range.Contains((void*)it->second)) {
                        called = true;
                        it->second = own;  // so that the rest of the run does not jump into nothing
                    }
                }
                if (range.Contains((void*)ProcOf(panes[p])))
                    SetWindowLongPtrA(panes[p], GWLP_WNDPROC, (LONG_PTR)own);
                CHECK_EQ_AT(called, false, note(i, std::string("pane ") + "AB"[p] + " calls into the unloaded module"));
            }
        }
        for (int p = 0; p < 2; ++p) {
            const std::string pane = std::string("pane ") + "AB"[p];
            CHECK_EQ_AT(ProcOf(panes[p]) != nullptr, true, note(i, pane + " has a procedure"));
            f.ide.Rec().Clear();
            SendMessageA(panes[p], ProbeMessage, 0, 0);
            CHECK_EQ_AT(f.ide.Rec().Count(Channel::Pane, ProbeMessage, panes[p]), (size_t)1, note(i, pane + " probe"));
            f.ide.Rec().Clear();
            InvalidateRect(panes[p], nullptr, FALSE);
            UpdateWindow(panes[p]);
            CHECK_EQ_AT(f.ide.Rec().Count(Channel::Pane, WM_PAINT, panes[p]), (size_t)1, note(i, pane + " paint"));
        }
        for (int k = 0; k < OtherAddinCount; ++k) {
            CHECK_EQ_AT(Other(k).Looped, false, note(i, "a chain loops through other " + std::to_string(k)));
            CHECK_EQ_AT(Other(k).Strays, 0, note(i, "other " + std::to_string(k) + " got a pane it does not hold"));
            Other(k).Looped = false;
            Other(k).Strays = 0;
        }
        if (inChain)
            CHECK_EQ_AT(HighlightPixels(ed) > 0, true, note(i, "highlight drawn"));
    };
    // After a release with nothing above a pane, the pane's own procedure heads it.
    auto checkGivenBack = [&](size_t i) {
        for (int p = 0; p < 2; ++p)
            if (!AnyOtherHolds(panes[p]))
                CHECK_EQ_AT(ProcOf(panes[p]) == own, true, note(i, std::string("pane ") + "AB"[p] + " given back"));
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
            CHECK_EQ_AT(f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)other, (LPARAM)child), (LRESULT)1,
                        note(i, "answer"));
            inChain = true;
            break;
        case GainAgain:
            CHECK_EQ_AT(f.ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child), (LRESULT)1, note(i, "answer"));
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
}

}  // namespace

SCENARIO("chains: other subclassers in any order; every pane message reaches the pane once, never a loop or a null procedure")
{
    // Each row in a child process: an add-in whose chain loops overflows the
    // stack, and one unloaded under a live chain crashes; that fails the row.
    const std::vector<Row>& rows = ChainRows();
    for (size_t i = 0; i < rows.size(); ++i)
        RunInChild("chain row", (int)i, rows[i].Name);
}

SCENARIO("chain row: one row of the table above, when run as its child")
{
    const int row = Settings().Row;
    if (row < 0 || row >= (int)ChainRows().size())
        return;
    RunRow(ChainRows()[row]);
}
