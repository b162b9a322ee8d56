// The jump generator: random texts of up to 1 MiB, words that overlap
// themselves and straddle the jump's pieces, folds, split views, host
// accelerators, late selection notices and the user's own selections, with
// random jumps either way. After each jump: the selection is the target a
// reference search of the whole text gives (the generator's own scan, from
// the rules), the view shows it, the key reached the editor exactly when no
// jump was offered, the word is the model's (the page's counts), and the
// screen is as a fresh repaint.
#include "generator.h"
#include "fresh_screen.h"
#include "bar_reading.h"
#include "pixels.h"
#include "progress.h"

using namespace standin;

namespace {

// Words the texts are made of; the jump's words among them overlap
// themselves, differ in case, or hold bytes that match a line end in case.
const char* const Vocabulary[] = {"mov", "eax", "hWnd", "HWND", "hwnd", "--",    "---",   "aa",
                                  "aAa", "x",   "a-b",  "a\rb", "call", "[esi]", "label:"};
const char* const Words[] = {"hWnd", "--", "aa", "eax", "a-b", "x"};
const char* const Separators[] = {" ", "\t", ", ", ".", "(", ")", "+", "\r", "\r", " ; note\r"};
enum { Piece = 8192 };

struct JumpCase {
    std::string Text;
    std::string Word;
};

JumpCase RandomText(Random& r)
{
    JumpCase c;
    c.Word = r.Pick(Words);
    const int kind = r.Below(20);
    const size_t size = kind == 0 ? 1 << 20 : kind < 5 ? 20000 + r.Below(200000) : r.Below(20000);
    std::string& t = c.Text;
    while (t.size() < size) {
        t += r.OneIn(6) ? c.Word : std::string(r.Pick(Vocabulary));
        t += r.Pick(Separators);
        if (r.OneIn(50))  // a long line now and then
            t += std::string(r.Below(300), r.OneIn(2) ? ' ' : c.Word[0]);
    }
    t.resize(size);
    // Copies of the word, or runs of its first byte, over the pieces' edges.
    for (size_t edge = Piece; edge + 70 < t.size(); edge += Piece) {
        if (r.OneIn(2))
            continue;
        const size_t at = edge - (size_t)r.Below((int)c.Word.size() + 2);
        const std::string put = r.OneIn(2) ? c.Word : std::string(5, c.Word[0]);
        t.replace(at, put.size(), put);
    }
    if (r.OneIn(4) && t.size() > c.Word.size())  // the last bytes
        t.replace(t.size() - c.Word.size(), c.Word.size(), c.Word);
    return c;
}

// The occurrences of `word` in the whole text, by the generator's own scan.
std::vector<LONG> Occurrences(const std::string& text, const std::string& word)
{
    std::vector<ModelOccurrence> found;
    ModelScan(text, 0, (uint32_t)text.size(), word, -1, &found);
    std::vector<LONG> at;
    for (const ModelOccurrence& o : found)
        at.push_back((LONG)o.Offset);
    return at;
}

bool ReferenceTarget(const std::vector<LONG>& at, LONG from, bool backward, LONG& target)
{
    if (at.empty())
        return false;
    if (backward) {
        auto it = std::lower_bound(at.begin(), at.end(), from);
        target = it == at.begin() ? at.back() : *(it - 1);
    } else {
        auto it = std::upper_bound(at.begin(), at.end(), from);
        target = it == at.end() ? at.front() : *it;
    }
    return true;
}

void SetModifiers(bool ctrl, bool shift, bool alt = false)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    state[VK_MENU] = state[VK_LMENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
}

// What the user does between two jumps while the host still holds their
// notices: things that select nothing, and a key that selects nothing but
// is no jump's (Ctrl+C), after which a jump's notice is the user's.
enum Between { ShiftTap, CtrlHeld, AltHeld, WheelTurned, CopyKey, FocusBack, BetweenKinds };
const char* const BetweenNames[] = {"Shift pressed", "Ctrl held", "Alt held",
                                    "the wheel",     "Ctrl+C",    "the focus away and back"};

struct JumpRun {
    JumpRun(Fixture& f, HWND win, const std::string& text) : F(f), Win(win), Text(text) {}
    Fixture& F;
    HWND Win;
    std::string Text;
    std::string Word;  // the word the model says is held; empty: none
    LONG SelStart = 0;
    LONG Target = -1;      // where the last jump went; -1: nowhere
    bool Late = false;     // the host holds the notices
    std::vector<LONG> At;  // the word's occurrences
    std::string Problems;
    // The add-in's marks as the model has them: the jumps' ranges whose
    // notices may still come, oldest first, at most 16; the first's notice
    // may have come (then it lasts until the focus moves). Discarded: the
    // oldest that made room, their notices still to come.
    std::vector<std::pair<LONG, LONG>> Marks;
    bool FirstTaken = false;
    int Discarded = 0;
    std::vector<std::pair<LONG, LONG>> Held;  // notices the late host holds
    int Tells = 1;                            // how often the host hands each on
    std::string Since;                        // what happened since the last notices were told
    std::string Last;                         // the last key, as a failure names it

    void Fail(const std::string& what) { Problems += "\n    " + what; }

    void ClearMarks()
    {
        Marks.clear();
        FirstTaken = false;
        Discarded = 0;
    }

    // A selection notice of the editor reaches the add-in: the jump's own
    // when a mark has its range, else the user's.
    void Told(LONG cpMin, LONG cpMax)
    {
        const std::pair<LONG, LONG> range(std::min(cpMin, cpMax), std::max(cpMin, cpMax));
        for (size_t i = 0; i < Marks.size(); ++i)
            if (Marks[i] == range) {
                Marks.erase(Marks.begin(), Marks.begin() + (long)i);
                FirstTaken = true;
                Discarded = 0;
                SelStart = range.first;
                return;
            }
        for (const auto& mark : Marks)
            if (Discarded > 0 && mark.second - mark.first == range.second - range.first) {
                --Discarded;
                SelStart = range.first;
                return;
            }
        ClearMarks();
        const ModelSelection m = ModelNotice(Text, SELTYPE_TEXT, cpMin, cpMax);
        if (m.Changed) {
            Word = m.Word;
            SelStart = m.SelStart;
        }
        At = Word.empty() ? std::vector<LONG>() : Occurrences(Text, Word);
    }

    // The editor told a notice of its new selection: to the add-in now, or
    // held by a late host; each handed on Tells times.
    void Notice(LONG cpMin, LONG cpMax)
    {
        if (Late) {
            Held.push_back({cpMin, cpMax});
            return;
        }
        for (int i = 0; i < Tells; ++i)
            Told(cpMin, cpMax);
    }

    void TellHeld()
    {
        F.ide.LateSelections = Late = false;
        F.ide.TellLateSelections();
        PumpMessages();
        for (const auto& n : Held)
            for (int i = 0; i < Tells; ++i)
                Told(n.first, n.second);
        Held.clear();
        Since.clear();
    }

    void BeLate(bool late, int tells)
    {
        F.ide.LateSelections = Late = late;
        F.ide.SelectionTells = Tells = tells;
    }

    // The user selects an occurrence (any case) or an empty place; the word
    // follows the selection's bytes as the add-in's rules say.
    void UserSelects(LONG cpMin, LONG cpMax)
    {
        const Editor& e = Ed(Win);
        if (std::min(cpMin, cpMax) == e.SelMin() && std::max(cpMin, cpMax) == e.SelMax())
            return;  // no change, no notice
        Select(Win, cpMin, cpMax);
        PumpMessages();
        Notice(cpMin, cpMax);
    }

    void Between(int kind, bool down)
    {
        const Editor& e = Ed(Win);
        const HWND pane = e.Pane(e.ActivePane());
        Since += std::string(Since.empty() ? "" : ", ") + BetweenNames[kind];
        const LPARAM repeat = 1 << 30;
        switch (kind) {
        case ShiftTap:
            SetModifiers(false, true);
            PostMessageA(pane, WM_KEYDOWN, VK_SHIFT, 1);
            PostMessageA(pane, WM_KEYUP, VK_SHIFT, 0xC0000001);
            break;
        case CtrlHeld:
            SetModifiers(true, false);
            PostMessageA(pane, WM_KEYDOWN, VK_CONTROL, 1);
            PostMessageA(pane, WM_KEYDOWN, VK_CONTROL, 1 | repeat);
            PostMessageA(pane, WM_KEYUP, VK_CONTROL, 0xC0000001);
            break;
        case AltHeld:  // let go alone it would enter the menu
            SetModifiers(false, false, true);
            PostMessageA(pane, WM_SYSKEYDOWN, VK_MENU, 1 | 1 << 29);
            PostMessageA(pane, WM_SYSKEYDOWN, VK_MENU, 1 | 1 << 29 | repeat);
            break;
        case WheelTurned: {
            RECT r;
            GetWindowRect(pane, &r);
            PostMessageA(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * (down ? -1 : 1)),
                         MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            break;
        }
        case CopyKey:
            SetModifiers(true, false);
            PostMessageA(pane, WM_KEYDOWN, 'C', 1);
            PostMessageA(pane, WM_KEYUP, 'C', 0xC0000001);
            ClearMarks();
            break;
        case FocusBack:  // the pane tells its selection as it gets the focus
            F.ide.FocusToolWindow();
            PumpMessages();
            if (FirstTaken && !Marks.empty())
                Marks.erase(Marks.begin());
            FirstTaken = false;
            SetFocus(pane);
            PumpMessages();
            Notice(e.SelMin(), e.SelMax());
            break;
        }
        PumpMessages();
        SetModifiers(false, false);
    }

    // Ctrl+F3 or Ctrl+Shift+F3, or, held down, its first press and one
    // repeat: two jumps.
    void Jump(bool backward, bool taken, bool held)
    {
        const Editor& e = Ed(Win);
        const HWND pane = e.Pane(e.ActivePane());
        const size_t before = F.ide.Rec().Entries().size();
        const int presses = held ? 2 : 1;
        // The jumps as the model expects them, press by press: the add-in
        // holds the word the notices told so far leave.
        struct Want {
            LONG From, Min, Max;
            bool Moves;
        };
        std::vector<Want> wants;
        const LONG fromMin = e.SelMin(), fromMax = e.SelMax();
        LONG selMin = fromMin, selMax = fromMax;
        const bool offered = !Word.empty() && !taken;
        for (int i = 0; i < presses; ++i) {
            LONG target = selMin;
            const bool moves = offered && ReferenceTarget(At, selMin, backward, target);
            Want w = {selMin, selMin, selMax, moves};
            if (moves) {
                w.Min = target;
                w.Max = target + (LONG)Word.size();
            }
            wants.push_back(w);
            selMin = w.Min;
            selMax = w.Max;
        }
        SetModifiers(true, backward);
        for (int i = 0; i < presses; ++i)
            PostMessageA(pane, WM_KEYDOWN, VK_F3, 1 | (i > 0 ? 1 << 30 : 0));
        PostMessageA(pane, WM_KEYUP, VK_F3, 0xC0000001);
        PumpMessages();
        SetModifiers(false, false);
        // The model's marks and notices, as the presses made them (they are
        // only compared with the editor's below).
        for (size_t i = 0; i < wants.size(); ++i) {
            const Want& w = wants[i];
            if (!w.Moves)
                continue;
            if (Marks.size() == 16) {
                Discarded += !FirstTaken;
                Marks.erase(Marks.begin());
                FirstTaken = false;
            }
            Marks.push_back({w.Min, w.Max});
            const LONG wasMin = i ? wants[i - 1].Min : fromMin;
            const LONG wasMax = i ? wants[i - 1].Max : fromMax;
            if (w.Min != wasMin || w.Max != wasMax)  // the editor tells a change only
                Notice(w.Min, w.Max);
        }
        size_t reached = 0;
        const auto& log = F.ide.Rec().Entries();
        for (size_t i = before; i < log.size(); ++i)
            reached += log[i].Where == Channel::Pane && log[i].Message == WM_KEYDOWN &&
                       log[i].WParam == VK_F3;
        const std::string what =
            std::string(backward ? "back" : "next") + (held ? " (held, twice)" : "") + " from " +
            std::to_string(wants[0].From) + " (" + Show(Word) + ")" +
            (Late ? ", the host late" : "") + (Tells > 1 ? ", each notice told twice" : "") +
            (Since.empty() ? "" : ", after " + Since);
        // A host's accelerator takes the key before any pane sees it.
        const size_t reaches = offered || taken ? 0u : (size_t)presses;
        if (reached != reaches)
            Fail(what + ": the key reached the editor " + std::to_string(reached) + " times");
        Last = what;
        const Want& last = wants.back();
        if (e.SelMin() != last.Min || e.SelMax() != last.Max)
            Fail(what + ": selected " + std::to_string(e.SelMin()) + ".." +
                 std::to_string(e.SelMax()) + ", the reference " + std::to_string(last.Min) + ".." +
                 std::to_string(last.Max));
        Target = last.Moves ? last.Min : -1;
        if (!last.Moves)
            return;
        const int p = e.ActivePane(), line = e.LineFromChar(last.Max);
        const int row = e.Model().RowOf(p, line);
        if (!e.LineShown(line) || row < 0 || row >= e.Model().Rows(p))
            Fail(what + ": line " + std::to_string(line) + " not in view (top " +
                 std::to_string(e.TopLine(p)) + ")");
    }

    // The word the add-in holds, by the page's counts, and the Select style
    // where its SelStart is.
    void CheckCounts()
    {
        PaintNow(F.ide.Main());
        const ModelPage page = PageOf(Win);
        if (Word.empty() || !page.Holdable())
            return;
        const std::string shown = Text.substr(page.First, page.Last - page.First);
        std::vector<ModelOccurrence> found;
        const ModelCounts counts = ModelScan(shown, page.First, (uint32_t)(page.Last - page.First),
                                             Word, SelStart, &found);
        const std::string bar = StatusText(F.ide.StatusBar(), 4);
        if (bar != CountsText(counts))
            Fail(Last + ": the bar shows " + Show(bar) + ", the model " + Show(CountsText(counts)) +
                 " for " + Show(Word));
        // The Select style where the pane shows its first cell (a line end,
        // a dash's case-only match, has none), when the page's own scan finds
        // it: a page that starts inside a run of a self-overlapping word may
        // pair its bytes otherwise.
        const Editor& e = Ed(Win);
        bool paged = false;
        for (const ModelOccurrence& o : found)
            paged = paged || (o.Style == StyleSelect && page.First + (LONG)o.Offset == SelStart);
        if (!paged || !e.LineShown(e.LineFromChar(SelStart)) || Text[SelStart] == '\r')
            return;
        const POINT at = e.PosFromChar(page.Pane, SelStart);
        const RECT cell = {at.x, at.y, at.x + e.CharWidth(), at.y + e.LineHeight()};
        const RECT text = e.TextRect(page.Pane);
        if (cell.left < text.left || cell.right > text.right || cell.bottom > text.bottom)
            return;
        if (Highlighted(Capture(e.Pane(page.Pane)), cell).ByStyle[3] == 0)
            Fail(Last + ": the word's place at " + std::to_string(SelStart) + " (" +
                 Show(Text.substr(SelStart, 8)) + ") is not in the Select style: pane " +
                 std::to_string(page.Pane) + " cell (" + std::to_string(cell.left) + ", " +
                 std::to_string(cell.top) + "), page " + std::to_string(page.First) + ".." +
                 std::to_string(page.Last));
    }
};

}  // namespace

static void RunJumps();

// Random texts up to 1 MiB and random jumps either way, each target against
// a reference search of the whole text, the view, the key, the word and the
// screen checked after every jump
TEST(Jumps, RandomJumpsOverGeneratedTexts)
{
    const int jumps = Settings().Jumps ? Settings().Jumps : 200;
    RunInChild(0, "the jumps", RunJumps, (DWORD)(600 + jumps) * 1000);
}

static void RunJumps()
{
    FixtureOptions small;
    small.Width = 520;
    small.Height = 360;
    Fixture f(small);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("");
    const uint32_t seed = Settings().Seed ? Settings().Seed : 0x3A3F3EEDu;
    const int jumps = Settings().Jumps ? Settings().Jumps : 200;
    Random r(seed);
    const DWORD start = GetTickCount();
    int done = 0, failures = 0, texts = 0, largest = 0;
    while (done < jumps && failures < 3) {
        const JumpCase c = RandomText(r);
        ++texts;
        largest = std::max(largest, (int)c.Text.size());
        Editor& e = Ed(ed);
        e.SetSplit(false);
        SetText(ed, c.Text);
        JumpRun run(f, ed, e.Text());
        const bool split = r.OneIn(3);
        if (split)
            e.SetSplit(true);
        SetFocus(e.Pane(split && r.OneIn(2) ? EditorModel::PaneA : EditorModel::PaneB));
        PumpMessages();
        for (int folds = r.Below(3); folds > 0; --folds) {
            const int from = 1 + r.Below(std::max(1, (int)e.LineCount() - 1));
            e.SetLinesHidden(from, from + r.Below(40), true);
        }
        const bool taken = r.OneIn(8);
        f.ide.SetAccelerators(taken ? Ide::JumpKeys() : std::vector<ACCEL>());
        // The word, from one of its occurrences (a case-only one included).
        const std::vector<LONG> places = Occurrences(run.Text, c.Word);
        if (!places.empty()) {
            const LONG at = places[r.Below((int)places.size())];
            run.UserSelects(at, at + (LONG)c.Word.size());
        }
        // A quarter of the keys come while the host holds its notices, in
        // runs of one to three, now and then with each notice told twice;
        // between them now and then what selects nothing, or Ctrl+C.
        int burst = 0;
        for (int j = r.Below(12) + 4; j > 0 && done < jumps; --j) {
            Progress("jump generator", "jumps", done + 1, jumps);
            if (!run.Late) {
                if (r.OneIn(12) && !run.At.empty()) {  // the user selects another occurrence
                    const LONG at = run.At[r.Below((int)run.At.size())];
                    run.UserSelects(at, at + (LONG)run.Word.size());
                } else if (r.OneIn(25)) {  // or clicks: no word
                    const LONG at = r.Below(e.Model().Length() + 1);
                    run.UserSelects(at, at);
                }
                burst = r.OneIn(4) ? 1 + r.Below(3) : 0;
                run.BeLate(burst > 0, r.OneIn(6) ? 2 : 1);
            }
            if (r.OneIn(run.Late ? 2 : 6))
                run.Between(r.Below(BetweenKinds), r.OneIn(2));
            const bool held = r.OneIn(8);
            run.Jump(r.OneIn(2), taken, held);
            done += held ? 2 : 1;
            if (run.Late && --burst <= 0)
                run.TellHeld();
            run.CheckCounts();
            const std::vector<std::string> stale = StaleScreen(f.ide);
            for (const std::string& s : stale)
                run.Fail(s);
            if (!run.Problems.empty())
                break;
        }
        if (run.Late)
            run.TellHeld();
        run.BeLate(false, 1);
        f.ide.SetAccelerators({});
        if (run.Problems.empty())
            continue;
        ++failures;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        ADD_FAILURE() << "text " << texts << " (" << c.Text.size() << " bytes, word "
                      << Show(c.Word) << ") of seed " << seed << ", jump " << done << ":"
                      << run.Problems
                      << "\n    replay: bash tests/suites/standin.sh --gtest_filter="
                      << test->test_suite_name() << "." << test->name() << " --seed " << seed
                      << " --jumps " << done;
    }
    printf("jumps: %d jumps over %d texts of seed %lu in %lu ms (the largest %d bytes)\n", done,
           texts, (unsigned long)seed, (unsigned long)(GetTickCount() - start), largest);
}
