// Ctrl+F3 and Ctrl+Shift+F3: the next and the previous occurrence of the word
// in the whole text, selected and scrolled to by the editor's own messages,
// the word kept and the Select style on the target; every other key as
// without the add-in.
#include "fixture.h"
#include "fresh_screen.h"
#include "pixels.h"
#include "bar_reading.h"
#include "counts_text.h"
#include "test_data.h"
#include "sequence.h"

using namespace standin;

namespace {

struct Chord {
    bool Ctrl = false, Shift = false, Alt = false;
};

// The keyboard state as a user's keyboard sets it: the generic key and the
// left-hand one together.
void SetModifiers(Chord c)
{
    BYTE state[256];
    GetKeyboardState(state);
    const auto set = [&](int key, bool down) { state[key] = down ? 0x80 : 0; };
    set(VK_CONTROL, c.Ctrl);
    set(VK_LCONTROL, c.Ctrl);
    set(VK_SHIFT, c.Shift);
    set(VK_LSHIFT, c.Shift);
    set(VK_MENU, c.Alt);
    set(VK_LMENU, c.Alt);
    SetKeyboardState(state);
}

// A key pressed and let go while the modifiers are held, through the
// message queue as the keyboard delivers it (the host's accelerators see it
// first); Alt without Ctrl makes system keys.
void Press(HWND pane, UINT key, Chord c)
{
    SetModifiers(c);
    const bool sys = c.Alt && !c.Ctrl;
    const LPARAM scan = (LPARAM)MapVirtualKeyA(key, 0) << 16;
    PostMessageA(pane, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | scan | (c.Alt ? 1 << 29 : 0));
    PostMessageA(pane, sys ? WM_SYSKEYUP : WM_KEYUP, key,
                 0xC0000001 | scan | (c.Alt ? 1 << 29 : 0));
    PumpMessages();
    SetModifiers(Chord());
}

void JumpNext(HWND pane)
{
    Press(pane, VK_F3, Chord{true, false, false});
}

void JumpBack(HWND pane)
{
    Press(pane, VK_F3, Chord{true, true, false});
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

// `lines` lines of filler, with `words` put at the starts of the lines named.
std::string Filler(int lines, const std::vector<std::pair<int, std::string>>& words)
{
    std::vector<std::string> rows(lines);
    for (int l = 0; l < lines; ++l)
        rows[l] = "\tmov ecx, " + std::to_string(l) + " ; filler";
    for (const auto& w : words)
        rows[w.first] = w.second;
    std::string text;
    for (int l = 0; l < lines; ++l)
        text += rows[l] + (l + 1 < lines ? "\r" : "");
    return text;
}

// An editor open in a fresh IDE, its view pane focused and `word` selected.
struct Scene {
    explicit Scene(const std::string& text, FixtureOptions options = FixtureOptions()) : f(options)
    {
        if (!f.Ready)
            return;
        ed = f.OpenCode(text);
        pane = PaneB(ed);
        SetFocus(pane);
        PumpMessages();
    }
    void SelectWord(LONG at, LONG length)
    {
        Select(ed, at, at + length);
        PumpMessages();
    }
    // Whether the line of `index` is in the pane's rows.
    bool InView(int p, LONG index) const
    {
        const Editor& e = Ed(ed);
        const int row = e.Model().RowOf(p, e.LineFromChar(index));
        return e.Model().LineShown(e.LineFromChar(index)) && row >= 0 && row < e.Model().Rows(p);
    }
    // Select style background in the target's cells, as the pane shows them now.
    int SelectPixelsAt(int p, LONG index, int length)
    {
        PumpMessages();
        PaintNow(f.ide.Main());
        const Editor& e = Ed(ed);
        const POINT at = e.PosFromChar(p, index);
        const RECT cell = {at.x, at.y, at.x + length * e.CharWidth(), at.y + e.LineHeight()};
        return Highlighted(Capture(e.Pane(p)), cell).ByStyle[3];
    }
    size_t KeysReachingPane(UINT key)
    {
        size_t n = 0;
        for (const Entry& entry : f.ide.Rec().Entries())
            n += entry.Where == Channel::Pane && entry.Message == WM_KEYDOWN && entry.WParam == key;
        return n;
    }
    Fixture f;
    HWND ed = nullptr, pane = nullptr;
};

// Forward and backward through every kind of occurrence the page shows
// (whole words, inside other text, case-only), in the order one scan of the
// text finds them, wrapping at both ends; the view follows the selection.
TEST(Jump, NextAndPreviousVisitEveryKindInTextOrderAndWrap)
{
    const std::string text = Filler(400, {{2, "\tpush hWnd"},
                                          {120, "\tmov eax, xhWndx"},
                                          {250, "\tinvoke Show, HWND"},
                                          {399, "\tcall hWnd"}});
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    const std::vector<LONG> at = {(LONG)text.find("hWnd"), (LONG)text.find("xhWndx") + 1,
                                  (LONG)text.find("HWND"), (LONG)text.rfind("hWnd")};
    s.SelectWord(at[0], 4);
    const int visits[] = {1, 2, 3, 0, 1};  // forward, wrapping at the end
    for (int want : visits) {
        JumpNext(s.pane);
        EXPECT_EQ(Ed(s.ed).SelMin(), at[want]) << "forward to " << want;
        EXPECT_EQ(Ed(s.ed).SelMax(), at[want] + 4) << "forward to " << want;
        EXPECT_TRUE(s.InView(EditorModel::PaneB, at[want])) << "forward to " << want;
    }
    const int back[] = {0, 3, 2, 1, 0};  // backward, wrapping at the start
    for (int want : back) {
        JumpBack(s.pane);
        EXPECT_EQ(Ed(s.ed).SelMin(), at[want]) << "back to " << want;
        EXPECT_TRUE(s.InView(EditorModel::PaneB, at[want])) << "back to " << want;
    }
    const std::vector<std::string> stale = StaleScreen(s.f.ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
}

// A case-only target is selected, but the word stays the one the user chose:
// its counts stay, the Select style sits on the target and no longer on the
// old selection. A selection the user makes afterwards changes the word.
TEST(Jump, ACaseOnlyTargetKeepsTheWordAndTakesTheSelectStyle)
{
    const std::string text = "hWnd HWND\rhwnd x\rhWnd";
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    s.SelectWord(0, 4);
    const std::string counts = CountsText(4, 2, 2);
    ASSERT_GT(s.SelectPixelsAt(EditorModel::PaneB, 0, 4), 0);
    EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts);
    JumpNext(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), 5);
    EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, 5, 4), 0) << "the target";
    EXPECT_EQ(s.SelectPixelsAt(EditorModel::PaneB, 0, 4), 0) << "the old selection";
    EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts) << "hWnd is still the word";
    JumpNext(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), 10);
    EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts);
    const std::vector<std::string> stale = StaleScreen(s.f.ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
    Select(s.ed, 5, 9);
    PumpMessages();
    EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, 5, 4), 0);
    EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), CountsText(4, 1, 3)) << "HWND is the word now";
}

// Letter case is one bit, so "-" and a carriage return are the same letter:
// a word with a dash has a case-only match across a line break, and the jump
// selects it as the page shows it, the word kept.
TEST(Jump, ACaseOnlyMatchAcrossALineBreakIsATarget)
{
    const std::string text = "\tlea x-y, 0\r\tmov x\ry, 1";
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    s.SelectWord((LONG)text.find("x-y"), 3);
    const std::string counts = StatusText(s.f.ide.StatusBar(), 4);
    ASSERT_EQ(counts, CountsText(2, 1, 1));
    JumpNext(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), (LONG)text.find("x\ry"));
    EXPECT_EQ(Ed(s.ed).SelMax(), (LONG)text.find("x\ry") + 3);
    EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts);
    const std::vector<std::string> stale = StaleScreen(s.f.ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
}

// The text is fetched in pieces of 8,192 characters: a self-overlapping
// word whose run crosses a piece's edge is found where one scan of the
// whole text finds it, and so is an occurrence ending on the text's last byte.
TEST(Jump, SelfOverlapAcrossAPieceEdgeAndTheLastByte)
{
    const struct {
        const char* name;
        std::string word;
        LONG runAt;  // a run of five of the word's byte
        std::vector<LONG> targets;
    } rows[] = {
        {"a match on the piece's last decided place", "--", 8189, {8189, 8191}},
        {"dashes over the first edge", "--", 8190, {8190, 8192}},
        {"dashes over the edge by one", "--", 8191, {8191, 8193}},
        {"letters over the second edge", "aa", 16383, {16383, 16385}},
    };
    for (const auto& row : rows) {
        std::string text = row.word + " " + std::string(20000, ' ') + row.word;
        for (int i = 0; i < 40; ++i)
            text[(size_t)(i + 1) * 490] = '\r';
        text.replace(row.runAt, 5, std::string(5, row.word[0]));
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord(0, 2);
        std::vector<LONG> want = row.targets;
        want.push_back((LONG)text.size() - 2);  // the last two bytes
        want.push_back(0);
        for (LONG target : want) {
            JumpNext(s.pane);
            EXPECT_EQ(Ed(s.ed).SelMin(), target) << row.name;
        }
        JumpBack(s.pane);
        EXPECT_EQ(Ed(s.ed).SelMin(), (LONG)text.size() - 2) << row.name << ", back";
    }
}

// One occurrence jumps to itself; a text that no longer holds the word
// leaves the selection as it is. Either way nothing the user sees changes.
TEST(Jump, OneOccurrenceStaysAndNoneLeavesTheSelection)
{
    for (bool gone : {false, true}) {
        Scene s(Filler(200, {{150, "\tcall label"}}));
        ASSERT_TRUE(s.f.Ready);
        const LONG at = (LONG)Ed(s.ed).Text().find("label");
        s.SelectWord(at, 5);
        ScrollTo(s.ed, EditorModel::PaneB, 140);
        if (gone) {
            // The text edited since: what the editor holds has no label left.
            Ed(s.ed).Intercept = [](UINT message, WPARAM, LPARAM lParam, LRESULT& answer) {
                if (message != EM_GETTEXTRANGE)
                    return false;
                TEXTRANGEA* r = (TEXTRANGEA*)lParam;
                const LONG end = r->chrg.cpMax < 5000 ? r->chrg.cpMax : 5000;
                const LONG n = end > r->chrg.cpMin ? end - r->chrg.cpMin : 0;
                memset(r->lpstrText, '.', n);
                r->lpstrText[n] = 0;
                answer = n;
                return true;
            };
        }
        const int top = Ed(s.ed).TopLine(EditorModel::PaneB);
        s.f.ide.Rec().Clear();
        JumpNext(s.pane);
        JumpBack(s.pane);
        Ed(s.ed).Intercept = nullptr;
        EXPECT_EQ(Ed(s.ed).SelMin(), at) << (gone ? "none" : "one");
        EXPECT_EQ(Ed(s.ed).SelMax(), at + 5) << (gone ? "none" : "one");
        EXPECT_EQ(Ed(s.ed).TopLine(EditorModel::PaneB), top);
        EXPECT_EQ(s.f.ide.Rec().Count(Channel::Editor, EM_EXSETSEL), gone ? 0u : 2u);
        EXPECT_EQ(s.KeysReachingPane(VK_F3), 0u);
        EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, at, 5), 0);
        const std::vector<std::string> stale = StaleScreen(s.f.ide);
        EXPECT_TRUE(stale.empty()) << Lines(stale);
    }
}

// Without a word (none selected yet, or a selection that is none), the keys
// reach the editor, which does nothing with them, as without the add-in.
TEST(Jump, WithoutAWordTheKeysReachTheEditor)
{
    Scene s("eax ebx eax\rmov eax, 1");
    ASSERT_TRUE(s.f.Ready);
    JumpNext(s.pane);
    s.SelectWord(3, 2);  // " e": no word
    JumpBack(s.pane);
    EXPECT_EQ(s.KeysReachingPane(VK_F3), 2u);
    EXPECT_EQ(Ed(s.ed).SelMin(), 3);
    EXPECT_EQ(Ed(s.ed).SelMax(), 5);
}

// With a word held, every other key reaches the editor as without the
// add-in, with the modifiers in the key state as a keyboard sets them.
TEST(Jump, OtherKeysReachTheEditorUntouched)
{
    const struct {
        const char* name;
        UINT key;
        Chord chord;
        LONG selMin, selMax;  // the editor's selection afterwards
    } rows[] = {
        {"F3 alone", VK_F3, {false, false, false}, 4, 7},
        {"Shift+F3", VK_F3, {false, true, false}, 4, 7},
        {"Ctrl+Alt+F3", VK_F3, {true, false, true}, 4, 7},
        {"Alt+F3", VK_F3, {false, false, true}, 4, 7},
        {"Ctrl+F4", VK_F4, {true, false, false}, 4, 7},
        {"Ctrl+Shift+F2", VK_F2, {true, true, false}, 4, 7},
        {"Shift+Right", VK_RIGHT, {false, true, false}, 4, 8},
        {"Ctrl+Alt+Shift+F3", VK_F3, {true, true, true}, 4, 7},
    };
    for (const auto& row : rows) {
        Scene s("mov eax, eax\reax");
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord(4, 3);
        s.f.ide.Rec().Clear();
        Press(s.pane, row.key, row.chord);
        const bool sys = row.chord.Alt && !row.chord.Ctrl;
        size_t reached = 0;
        for (const Entry& e : s.f.ide.Rec().Entries())
            reached += e.Where == Channel::Pane && e.WParam == row.key &&
                       e.Message == (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
        EXPECT_EQ(reached, 1u) << row.name;
        EXPECT_EQ(s.f.ide.Rec().Count(Channel::Editor, EM_EXSETSEL), 0u) << row.name;
        EXPECT_EQ(Ed(s.ed).SelMin(), row.selMin) << row.name;
        EXPECT_EQ(Ed(s.ed).SelMax(), row.selMax) << row.name;
    }
}

// A target in a folded block: the control unfolds the whole block when the
// selection is set there, and the view is scrolled to the target, which is
// drawn in the Select style.
TEST(Jump, AFoldedTargetIsUnfoldedAndScrolledTo)
{
    const std::string text = Filler(300, {{1, "\tpush edi"}, {205, "\tpop edi"}});
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    const LONG target = (LONG)text.find("edi", text.find("pop"));
    Ed(s.ed).SetLinesHidden(200, 220, true);
    Ed(s.ed).SetLinesHidden(150, 160, true);
    s.SelectWord((LONG)text.find("edi"), 3);
    JumpNext(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), target);
    for (int line = 200; line <= 220; ++line)
        EXPECT_TRUE(Ed(s.ed).LineShown(line)) << "line " << line;
    EXPECT_FALSE(Ed(s.ed).LineShown(155)) << "another block stays folded";
    EXPECT_TRUE(s.InView(EditorModel::PaneB, target));
    EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, target, 3), 0);
    const std::vector<std::string> stale = StaleScreen(s.f.ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
}

// The view goes to the target whatever the host asks between the selection
// and the scrolling: a position message moves the control's current line,
// which its scrolling to the caret goes by.
TEST(Jump, TheViewFollowsTheTargetWhateverTheHostAsksBetween)
{
    const std::string text = Filler(300, {{2, "\tpush ebp"}, {260, "\tpop ebp"}});
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    s.SelectWord((LONG)text.find("ebp"), 3);
    Ed(s.ed).AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_EXSETSEL) {
            POINTL at;
            SendMessageA(s.ed, EM_POSFROMCHAR, (WPARAM)&at, 0);  // the host's own question
        }
        return answer;
    };
    JumpNext(s.pane);
    Ed(s.ed).AnswerFilter = nullptr;
    const LONG target = (LONG)text.rfind("ebp");
    EXPECT_EQ(Ed(s.ed).SelMin(), target);
    EXPECT_TRUE(s.InView(EditorModel::PaneB, target))
        << "top line " << Ed(s.ed).TopLine(EditorModel::PaneB);
    EXPECT_EQ(Ed(s.ed).CurrentLine(), Ed(s.ed).LineFromChar(target));
}

// In split view the jump goes through the active pane, the one with the
// focus: it is scrolled to the target; the other keeps its view.
TEST(Jump, SplitViewMovesTheActivePane)
{
    const std::string text = Filler(300, {{3, "\tlea esi, buf"}, {240, "\tmov esi, buf"}});
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    Ed(s.ed).SetSplit(true);
    SetFocus(PaneA(s.ed));
    PumpMessages();
    s.SelectWord((LONG)text.find("buf"), 3);
    const int topB = Ed(s.ed).TopLine(EditorModel::PaneB);
    Press(PaneA(s.ed), VK_F3, Chord{true, false, false});
    const LONG target = (LONG)text.rfind("buf");
    EXPECT_EQ(Ed(s.ed).SelMin(), target);
    EXPECT_EQ(Ed(s.ed).ActivePane(), EditorModel::PaneA);
    EXPECT_TRUE(s.InView(EditorModel::PaneA, target));
    EXPECT_EQ(Ed(s.ed).TopLine(EditorModel::PaneB), topB);
    EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneA, target, 3), 0);
    const std::vector<std::string> stale = StaleScreen(s.f.ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
}

// A jump's key that reaches the pane while a jump runs (sent from inside
// the jump's own text fetch) is passed on to the editor, which does nothing
// with it; the running jump goes where it would have gone.
TEST(Jump, AKeyInsideAJumpIsPassedOn)
{
    const std::string text = Filler(400, {{1, "\tinc edx"}, {390, "\tdec edx"}});
    Scene s(text);
    ASSERT_TRUE(s.f.Ready);
    s.SelectWord((LONG)text.find("edx"), 3);
    int fetches = 0;
    Ed(s.ed).AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_GETTEXTRANGE && ++fetches == 1)
            SendMessageA(s.pane, WM_KEYDOWN, VK_F3, 1);  // Ctrl still held
        return answer;
    };
    s.f.ide.Rec().Clear();
    JumpNext(s.pane);
    Ed(s.ed).AnswerFilter = nullptr;
    EXPECT_EQ(Ed(s.ed).SelMin(), (LONG)text.rfind("edx"));
    EXPECT_EQ(s.KeysReachingPane(VK_F3), 1u);
    EXPECT_EQ(s.f.ide.Rec().Count(Channel::Editor, EM_EXSETSEL), 1u);
}

// Notices the host tells while the jump's own messages run take effect as
// told one after another once the jump returns: a selection told during the
// fetch is the word, whose SelStart the jump's own notice then moves; one
// told after the jump's is the word; a close or a switch of windows told
// during the fetch leaves the add-in closed or on the other window. The
// screen is as a fresh repaint afterwards in every case.
TEST(Jump, NoticesToldInsideTheJumpTakeEffectInTheirOrder)
{
    enum Told { SelectionDuringFetch, SelectionAfterTheJumps, CloseDuringFetch, SwitchDuringFetch };
    const struct {
        const char* name;
        Told told;
        std::string counts;  // the bar's part 4 afterwards; "": none
    } rows[] = {
        {"a selection during the fetch", SelectionDuringFetch, CountsText(3, 3, 0)},
        {"a selection after the jump's own", SelectionAfterTheJumps, CountsText(3, 3, 0)},
        {"the close during the fetch", CloseDuringFetch, ""},
        {"a switch of windows during the fetch", SwitchDuringFetch, ""},
    };
    for (const auto& row : rows) {
        const std::string text =
            "\tpush esi\r\tpush edi\r\tpop edi\r\tpop esi\r\tmov edi, 0\r" + Filler(30, {});
        FixtureOptions options;
        options.Tiled = row.told == SwitchDuringFetch;
        Scene s(text, options);
        ASSERT_TRUE(s.f.Ready);
        const HWND other =
            row.told == SwitchDuringFetch ? s.f.OpenCode("mov al, 1", "b.asm") : nullptr;
        if (other) {
            s.f.ide.Activate(Fixture::ChildOf(s.ed));
            SetFocus(s.pane);
            PumpMessages();
        }
        const LONG esi = (LONG)text.find("esi"), edi = (LONG)text.find("edi");
        s.SelectWord(esi, 3);
        Ide& ide = s.f.ide;
        int fetches = 0;
        Ed(s.ed).AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_GETTEXTRANGE && ++fetches == 1) {
                if (row.told == SelectionDuringFetch)
                    NotifySelection(ide, s.ed, edi, edi + 3);
                if (row.told == CloseDuringFetch)
                    ide.Notify(ide.Main(), ADDIN_CLOSE, 0, 0);
                if (row.told == SwitchDuringFetch)
                    ide.Activate(Fixture::ChildOf(other));
            }
            if (message == EM_EXSETSEL && row.told == SelectionAfterTheJumps)
                NotifySelection(ide, s.ed, edi, edi + 3);
            return answer;
        };
        JumpNext(s.pane);
        Ed(s.ed).AnswerFilter = nullptr;
        PumpMessages();
        EXPECT_EQ(Ed(s.ed).SelMin(), (LONG)text.rfind("esi")) << row.name;
        PaintNow(ide.Main());
        const std::string bar = StatusText(ide.StatusBar(), 4);
        if (row.counts.empty())
            EXPECT_TRUE(StatusParts(ide.StatusBar()).size() == 4u) << row.name << ": " << bar;
        else
            EXPECT_EQ(bar, row.counts) << row.name;
        // The Select style where the last of the word's SelStart went: the
        // jump's target for a word selected before it, the selection's own
        // for one after it.
        if (row.told == SelectionDuringFetch || row.told == SelectionAfterTheJumps)
            EXPECT_EQ(s.SelectPixelsAt(EditorModel::PaneB, edi, 3) > 0,
                      row.told == SelectionAfterTheJumps)
                << row.name;
        const std::vector<std::string> stale = StaleScreen(ide);
        EXPECT_TRUE(stale.empty()) << row.name << Lines(stale);
    }
}

// A host whose accelerators take Ctrl+F3 and Ctrl+Shift+F3 turns them into
// its own commands: the pane never sees them, so there is no jump.
TEST(Jump, AHostAcceleratorTakesTheKeys)
{
    Scene s("eax eax eax");
    ASSERT_TRUE(s.f.Ready);
    s.f.ide.SetAccelerators(Ide::JumpKeys());
    s.SelectWord(0, 3);
    s.f.ide.Rec().Clear();
    JumpNext(s.pane);
    JumpBack(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), 0);
    EXPECT_EQ(s.KeysReachingPane(VK_F3), 0u);
    std::vector<WPARAM> commands;
    for (const Entry& e : s.f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_COMMAND}))
        commands.push_back(LOWORD(e.WParam));
    EXPECT_EQ(commands, (std::vector<WPARAM>{CMD_FINDNEXT, CMD_FINDPREVIOUS}));
    // Without the table, the same keys jump.
    s.f.ide.SetAccelerators({});
    JumpNext(s.pane);
    EXPECT_EQ(Ed(s.ed).SelMin(), 4);
}

// However the host hands the jump's selection notice on (from inside the
// selection message, inside the jump's scrolling, or late, after the key),
// it keeps the word: the counts stay and the Select style moves to the
// target. A paint pass run inside each of the jump's text fetches leaves the
// jump's text alone.
TEST(Jump, TheJumpsNoticeKeepsTheWordWheneverItIsTold)
{
    enum When { InsideSelection, InsideScroll, AfterTheKey };
    const struct {
        const char* name;
        When when;
    } rows[] = {
        {"inside the selection message", InsideSelection},
        {"inside the scroll message", InsideScroll},
        {"after the key", AfterTheKey},
    };
    for (const auto& row : rows) {
        const std::string text = "\tpush EBX\r\tmov ebx, Ebx\r\tpop EBX\r" + Filler(100, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        const LONG first = (LONG)text.find("EBX"), second = (LONG)text.find("ebx"),
                   third = (LONG)text.find("Ebx");
        s.SelectWord(first, 3);
        const std::string counts = CountsText(4, 2, 2);
        EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts);
        Ide& ide = s.f.ide;
        ide.LateSelections = row.when != InsideSelection;
        bool painting = false;
        Ed(s.ed).AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_SCROLLCARET && row.when == InsideScroll)
                ide.TellLateSelections();
            if (message == EM_GETTEXTRANGE && !painting) {
                painting = true;
                PaintNow(ide.Main());
                painting = false;
            }
            return answer;
        };
        for (LONG target : {second, third}) {
            JumpNext(s.pane);
            ide.TellLateSelections();
            EXPECT_EQ(Ed(s.ed).SelMin(), target) << row.name;
            EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, target, 3), 0) << row.name;
            EXPECT_EQ(s.SelectPixelsAt(EditorModel::PaneB, first, 3), 0) << row.name;
            EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts) << row.name;
        }
        ide.LateSelections = false;
        Ed(s.ed).AnswerFilter = nullptr;
        const std::vector<std::string> stale = StaleScreen(s.f.ide);
        EXPECT_TRUE(stale.empty()) << row.name << Lines(stale);
    }
}

// A key held down: its first down and `repeats` more with the repeat bit (the
// key was down before), then its release, with the modifiers held. Alt let
// go alone would enter the menu: it is held only.
void Hold(HWND pane, UINT key, Chord c, int repeats)
{
    SetModifiers(c);
    const LPARAM scan = (LPARAM)MapVirtualKeyA(key, 0) << 16;
    const UINT down = key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    for (int i = 0; i <= repeats; ++i)
        PostMessageA(pane, down, key,
                     1 | scan | (i > 0 ? 1 << 30 : 0) | (key == VK_MENU ? 1 << 29 : 0));
    if (key != VK_MENU)
        PostMessageA(pane, WM_KEYUP, key, 0xC0000001 | scan);
    PumpMessages();
    SetModifiers(Chord());
}

void Wheel(HWND pane, int clicks)
{
    RECT r;
    GetWindowRect(pane, &r);
    PostMessageA(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA * clicks),
                 MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    PumpMessages();
}

// A host that hands the jump's notice on late, or twice, keeps the word
// through whatever the user does meanwhile that selects nothing: a second
// jump (each late notice is its jump's, in order), a modifier pressed,
// held or let go, the wheel turned, Ctrl+F3 held down and repeating. The
// targets are case-only matches, so a notice taken as the user's would
// make them the word.
TEST(Jump, ALateOrRepeatedNoticeKeepsTheWordThroughWhatSelectsNothing)
{
    enum Between { TwoJumps, Shift, CtrlRepeating, Alt, TheWheel, JumpKeyRepeating, BackAndOn };
    const struct {
        const char* name;
        Between between;
        bool late;
        int tells;  // how often the host hands each notice on
        int jumps;  // forward jumps in all (BackAndOn: one back, then these)
    } rows[] = {
        {"a second Ctrl+F3 before the late notices", TwoJumps, true, 1, 2},
        {"Shift pressed and let go", Shift, true, 1, 1},
        {"Ctrl held down, repeating", CtrlRepeating, true, 1, 1},
        {"Alt held down, repeating", Alt, true, 1, 1},
        {"the wheel turned", TheWheel, true, 1, 1},
        {"Ctrl+F3 held down, repeating", JumpKeyRepeating, true, 1, 4},
        {"Ctrl+Shift+F3, then Ctrl+F3 twice", BackAndOn, true, 1, 2},
        {"each notice told twice, at once", TwoJumps, false, 2, 2},
        {"each notice told twice, late", TwoJumps, true, 2, 2},
    };
    for (const auto& row : rows) {
        const std::string text =
            "\tpush EBX\r\tmov ebx, Ebx\r\tpop EBX\r\tinc eBx\r" + Filler(100, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        const std::vector<LONG> at = {(LONG)text.find("EBX"), (LONG)text.find("ebx"),
                                      (LONG)text.find("Ebx"), (LONG)text.rfind("EBX"),
                                      (LONG)text.find("eBx")};
        s.SelectWord(at[0], 3);
        const std::string counts = CountsText(5, 2, 3);
        ASSERT_EQ(StatusText(s.f.ide.StatusBar(), 4), counts);
        Ide& ide = s.f.ide;
        ide.LateSelections = row.late;
        ide.SelectionTells = row.tells;
        int target = 0;
        switch (row.between) {
        case TwoJumps:
            JumpNext(s.pane);
            JumpNext(s.pane);
            break;
        case Shift:
            JumpNext(s.pane);
            Press(s.pane, VK_SHIFT, Chord{false, true, false});
            break;
        case CtrlRepeating:
            JumpNext(s.pane);
            Hold(s.pane, VK_CONTROL, Chord{true, false, false}, 3);
            break;
        case Alt:
            JumpNext(s.pane);
            Hold(s.pane, VK_MENU, Chord{false, false, true}, 2);
            break;
        case TheWheel:
            JumpNext(s.pane);
            Wheel(s.pane, 2);
            Wheel(s.pane, -2);
            break;
        case JumpKeyRepeating: Hold(s.pane, VK_F3, Chord{true, false, false}, 3); break;
        case BackAndOn:
            JumpBack(s.pane);
            JumpNext(s.pane);
            JumpNext(s.pane);
            target = -1;
            break;
        }
        target = (target + row.jumps + 5) % 5;
        ide.TellLateSelections();
        ide.LateSelections = false;
        ide.SelectionTells = 1;
        PumpMessages();
        EXPECT_EQ(Ed(s.ed).SelMin(), at[target]) << row.name;
        EXPECT_EQ(StatusText(ide.StatusBar(), 4), counts) << row.name << ": EBX is still the word";
        EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, at[target], 3), 0) << row.name;
        EXPECT_EQ(s.SelectPixelsAt(EditorModel::PaneB, at[0], 3), 0) << row.name;
        const std::vector<std::string> stale = StaleScreen(ide);
        EXPECT_TRUE(stale.empty()) << row.name << Lines(stale);
    }
}

// What the user does that may select drops the jump's mark: a late notice
// after a click or another key is the user's selection, as the notices
// told in their order leave it.
TEST(Jump, ALateNoticeAfterAKeyOrAClickIsTheUsers)
{
    const struct {
        const char* name;
        bool click;
    } rows[] = {{"a key", false}, {"a click", true}};
    for (const auto& row : rows) {
        const std::string text = "\tpush EBX\r\tmov ebx, 1\r" + Filler(40, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)text.find("EBX"), 3);
        Ide& ide = s.f.ide;
        ide.LateSelections = true;
        JumpNext(s.pane);
        if (row.click)
            ClickChar(s.pane, (LONG)text.find("mov"));
        else
            Press(s.pane, 'C', Chord{true, false, false});  // copy: no selection of its own
        ide.TellLateSelections();
        ide.LateSelections = false;
        PumpMessages();
        PaintNow(ide.Main());
        // The jump's notice came after the key: ebx is the word; after a
        // click the click's own notice follows and leaves no word.
        if (row.click) {
            EXPECT_EQ(StatusParts(ide.StatusBar()).size(), 4u) << row.name;
        } else {
            EXPECT_EQ(StatusText(ide.StatusBar(), 4), CountsText(2, 1, 1)) << row.name;
        }
        const std::vector<std::string> stale = StaleScreen(ide);
        EXPECT_TRUE(stale.empty()) << row.name << Lines(stale);
    }
}

// An editor that claims every piece in full, past its text's end too, is
// read no further than its length: the jump ends, and finds nothing there.
TEST(Jump, AnEditorAnsweringEveryPieceInFullIsReadToItsLength)
{
    const struct {
        const char* name;
        std::string word;
        char pad;
    } rows[] = {
        {"blanks past the end", "eax", ' '},
        {"the word's bytes past the end", "aa", 'a'},
    };
    for (const auto& row : rows) {
        const std::string text = Filler(700, {{350, "\tmov " + row.word + ", 0"}});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        const LONG at = (LONG)text.find(row.word);
        s.SelectWord(at, (LONG)row.word.size());
        Editor& e = Ed(s.ed);
        e.TextRangePad = row.pad;
        int past = 0;
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM lParam, LRESULT answer) {
            // An add-in that reads on is stopped after a while, to fail, not hang.
            if (message == EM_GETTEXTRANGE &&
                ((TEXTRANGEA*)lParam)->chrg.cpMax > (LONG)text.size() && ++past >= 200)
                e.TextRangePad = 0;
            return answer;
        };
        JumpNext(s.pane);
        JumpBack(s.pane);
        e.AnswerFilter = nullptr;
        e.TextRangePad = 0;
        EXPECT_EQ(past, 0) << row.name << ": pieces asked past the text's end";
        EXPECT_EQ(Ed(s.ed).SelMin(), at) << row.name;
        EXPECT_EQ(Ed(s.ed).SelMax(), at + (LONG)row.word.size()) << row.name;
    }
}

// A jump's mark lasts no longer than its installation: after a close and
// another installation (or another installation alone), a late notice of
// the old jump is an ordinary selection, and its text the word.
TEST(Jump, AJumpsMarkEndsWithItsInstallation)
{
    for (bool close : {true, false}) {
        const std::string text = "\tpush EBX\r\tmov ebx, 1\r\tpop EBX\r" + Filler(40, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        const LONG second = (LONG)text.find("ebx");
        s.SelectWord((LONG)text.find("EBX"), 3);
        Ide& ide = s.f.ide;
        ide.LateSelections = true;
        JumpNext(s.pane);
        if (close)
            ide.Notify(ide.Main(), ADDIN_CLOSE, 0, 0);
        auto install = (InstallAddinFn)(void*)GetProcAddress(ide.Module(), "InstallAddin");
        auto proc = (AddinProcFn)(void*)GetProcAddress(ide.Module(), "AddinProc");
        ASSERT_TRUE(install && proc);
        ide.InstallAddin(install, proc);
        const HWND child = Fixture::ChildOf(s.ed);
        ide.Notify(child, ADDIN_ACTIVATE, 0, (LPARAM)child);
        ide.TellLateSelections();
        ide.LateSelections = false;
        PumpMessages();
        PaintNow(ide.Main());
        const char* name = close ? "a close and an installation" : "an installation";
        EXPECT_EQ(Ed(s.ed).SelMin(), second) << name;
        EXPECT_EQ(StatusText(ide.StatusBar(), 4), CountsText(3, 1, 2)) << name << ": ebx the word";
        const std::vector<std::string> stale = StaleScreen(ide);
        EXPECT_TRUE(stale.empty()) << name << Lines(stale);
    }
}

// The word's SelStart is a place in the editor it was selected in: an
// editor that gives no selection of its own is jumped through from there
// when it is that editor, and from its text's start when it is another.
TEST(Jump, AnEditorGivingNoSelectionIsJumpedFromItsOwnPlaces)
{
    const std::string one = Filler(300, {{200, "\tpush hWnd"}});
    const std::string two = Filler(300, {{10, "\tpush hWnd"}, {250, "\tpop hWnd"}});
    for (bool other : {false, true}) {
        Scene s(one);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)one.find("hWnd"), 4);
        Ide& ide = s.f.ide;
        HWND ed = s.ed;
        if (other) {
            ide.LateSelections = true;  // the word stays through the switch
            ed = s.f.OpenCode(two, "two.asm");
            SetFocus(PaneB(ed));
            PumpMessages();
        }
        Ed(ed).Intercept = [](UINT message, WPARAM, LPARAM, LRESULT& answer) {
            answer = 0;
            return message == EM_EXGETSEL;  // the range left as it was given
        };
        JumpNext(PaneB(ed));
        Ed(ed).Intercept = nullptr;
        const LONG want = other ? (LONG)two.find("hWnd") : (LONG)one.find("hWnd");
        EXPECT_EQ(Ed(ed).SelMin(), want) << (other ? "another editor" : "the word's editor");
        ide.LateSelections = false;
    }
}

// An editor that repaints as soon as it is refreshed.
LRESULT RepaintAtOnce(Editor& e, UINT message, LRESULT answer)
{
    if (message == EDITOR_REFRESH)
        for (int pane = 0; pane < 2; ++pane)
            RedrawWindow(e.Pane(pane), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return answer;
}

// An editor that tells its selection again whenever it is refreshed or
// painted: the jump's range told again keeps the word, and asks for no
// refresh once the editor was refreshed for it, so the round ends.
TEST(Jump, AnEditorTellingItsSelectionAtEveryRefreshEndsTheJump)
{
    const struct {
        const char* name;
        UINT when;
    } rows[] = {
        {"told inside EDITOR_REFRESH", EDITOR_REFRESH},
        {"told inside the pass's EM_POSFROMCHAR", EM_POSFROMCHAR},
    };
    for (const auto& row : rows) {
        const std::string text = "\tpush EBX\r\tmov ebx, 1\r\tpop EBX\r" + Filler(40, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)text.find("EBX"), 3);
        Editor& e = Ed(s.ed);
        int told = 0, refreshes = 0;
        const int enough = 40;  // an add-in that refreshes on is stopped, to fail, not hang
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            refreshes += message == EDITOR_REFRESH;
            if (message == row.when && told < enough) {
                ++told;
                NotifySelection(s.f.ide, s.ed, e.SelMin(), e.SelMax());
            }
            return RepaintAtOnce(e, message, answer);
        };
        JumpNext(s.pane);
        e.AnswerFilter = nullptr;
        EXPECT_EQ(e.SelMin(), (LONG)text.find("ebx")) << row.name;
        EXPECT_LT(told, enough) << row.name << ": the refreshes never end";
        EXPECT_LE(refreshes, 3) << row.name;
        EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), CountsText(3, 2, 1)) << row.name;
        const std::vector<std::string> stale = StaleScreen(s.f.ide);
        EXPECT_TRUE(stale.empty()) << row.name << Lines(stale);
    }
}

// A jump's late notice that comes once another code editor is current (the
// switch made with the focus in the host's tool window, so no selection was
// told) moves the word's SelStart, by which the current editor, showing the
// same text, draws its Select style: it is repainted.
TEST(Jump, ALateNoticeAfterASwitchLeavesTheCurrentEditorFresh)
{
    const std::string text = "\tpush hWnd\r\tmov eax, hWnd\r\tpop hWnd\r" + Filler(20, {});
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND one = f.OpenCode(text, "one.asm");
    const HWND two = f.OpenCode(text, "two.asm");
    Ide& ide = f.ide;
    ide.Activate(Fixture::ChildOf(one));
    SetFocus(PaneB(one));
    PumpMessages();
    Select(one, (LONG)text.find("hWnd"), (LONG)text.find("hWnd") + 4);
    PumpMessages();
    ide.LateSelections = true;
    JumpNext(PaneB(one));
    ASSERT_EQ(Ed(one).SelMin(), (LONG)text.find("hWnd", 10));
    ide.FocusToolWindow();
    ide.Activate(Fixture::ChildOf(two));
    PumpMessages();
    PaintNow(ide.Main());
    ide.TellLateSelections();
    ide.LateSelections = false;
    PumpMessages();
    const std::vector<std::string> stale = StaleScreen(ide);
    EXPECT_TRUE(stale.empty()) << Lines(stale);
}

// Once a jump's notice has come, a selection told later is the user's, as
// without the jump: the target's own told again when the pane gets the
// focus back (the user went to the host's tool window and back), or the
// host's find selecting the range of a jump the editor refused.
TEST(Jump, ASelectionAfterTheJumpsNoticeIsTheUsers)
{
    enum How { UsersOwnSelection, Jumped, Refused };
    const struct {
        const char* name;
        How how;
    } rows[] = {
        {"the user's own selection, the focus back", UsersOwnSelection},
        {"a jump, the focus back", Jumped},
        {"a refused jump, the host's find", Refused},
    };
    for (const auto& row : rows) {
        const std::string text = "hWnd HWND\rhwnd x\rhWnd";
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord(0, 4);
        ASSERT_EQ(StatusText(s.f.ide.StatusBar(), 4), CountsText(4, 2, 2));
        if (row.how == UsersOwnSelection)
            s.SelectWord(5, 4);
        if (row.how == Refused) {
            Ed(s.ed).Intercept = [](UINT message, WPARAM, LPARAM, LRESULT& answer) {
                answer = 0;
                return message == EM_EXSETSEL;
            };
        }
        if (row.how != UsersOwnSelection)
            JumpNext(s.pane);
        Ed(s.ed).Intercept = nullptr;
        ASSERT_EQ(Ed(s.ed).SelMin(), row.how == Refused ? 0 : 5) << row.name;
        s.f.ide.FocusToolWindow();
        PumpMessages();
        if (row.how == Refused)
            Select(s.ed, 5, 9);
        else
            SetFocus(s.pane);  // the pane tells its selection as it gains the focus
        PumpMessages();
        PaintNow(s.f.ide.Main());
        EXPECT_EQ(StatusText(s.f.ide.StatusBar(), 4), CountsText(4, 1, 3))
            << row.name << ": HWND the word";
    }
}

// More jumps before the host hands their notices on than there are marks:
// the oldest notices, whose marks made room for newer ones, still keep the
// word, and so do the newer ones after them.
TEST(Jump, MoreLateJumpsThanMarksKeepTheWord)
{
    for (int jumps : {16, 17, 20, 40}) {
        // Every target on the page, so the counts there tell the word.
        std::vector<std::pair<int, std::string>> words;
        words.push_back({0, "\tpush EBX"});
        for (int i = 1; i <= 11; ++i)
            words.push_back({i, "\tinc ebx, Ebx, eBx, ebX"});
        const std::string text = Filler(30, words);
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)text.find("EBX"), 3);
        const std::string counts = StatusText(s.f.ide.StatusBar(), 4);
        Ide& ide = s.f.ide;
        ide.LateSelections = true;
        for (int i = 0; i < jumps; ++i)
            JumpNext(s.pane);
        ide.TellLateSelections();
        ide.LateSelections = false;
        PumpMessages();
        EXPECT_EQ(StatusText(ide.StatusBar(), 4), counts) << jumps << " jumps: EBX still the word";
        const LONG target = Ed(s.ed).SelMin();
        EXPECT_GT(s.SelectPixelsAt(EditorModel::PaneB, target, 3), 0) << jumps;
        const std::vector<std::string> stale = StaleScreen(ide);
        EXPECT_TRUE(stale.empty()) << jumps << Lines(stale);
    }
}

// An editor that writes fewer characters than asked for a text range (and
// answers the whole count), or gives a length past its text: the jump reads
// on to the length, and ends at a piece that comes back empty.
TEST(Jump, AnEditorWritingShortPiecesIsReadOnToItsLength)
{
    const struct {
        const char* name;
        LONG writes;      // at most so many characters per range; -1: all
        LONG pastTheEnd;  // the length claimed past the text's
    } rows[] = {
        {"pieces of 4,096", 4096, 0},
        {"pieces of 1,000", 1000, 0},
        {"a length far past the text", -1, 1 << 24},
        {"short pieces and a length past the text", 3000, 1 << 24},
    };
    for (const auto& row : rows) {
        const std::string text = Filler(3000, {{1, "\tpush hWnd"}, {2900, "\tpop hWnd"}});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)text.find("hWnd"), 4);
        Editor& e = Ed(s.ed);
        e.TextRangeWrites = row.writes;
        int fetches = 0;
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            fetches += message == EM_GETTEXTRANGE;
            return message == WM_GETTEXTLENGTH ? answer + row.pastTheEnd : answer;
        };
        JumpNext(s.pane);
        EXPECT_EQ(e.SelMin(), (LONG)text.rfind("hWnd")) << row.name;
        JumpNext(s.pane);
        EXPECT_EQ(e.SelMin(), (LONG)text.find("hWnd")) << row.name << ", wrapping";
        JumpBack(s.pane);
        EXPECT_EQ(e.SelMin(), (LONG)text.rfind("hWnd")) << row.name << ", back";
        e.AnswerFilter = nullptr;
        e.TextRangeWrites = -1;
        EXPECT_LT(fetches, 3 * ((LONG)text.size() / 1000 + 2)) << row.name;
    }
}

// What the jump sends the editor once it has its target: the selection, the
// question whether it was set (the notice of one refused never comes, so its
// mark goes), the caret's line and the scrolling; the jump's notice, told
// from inside the selection, asks for the refresh as the jump returns.
TEST(Jump, TheJumpSetsTheSelectionAsksWhetherItWasSetAndScrolls)
{
    for (bool refused : {false, true}) {
        const std::string text = "\tpush EBX\r\tmov ebx, 1\r" + Filler(40, {});
        Scene s(text);
        ASSERT_TRUE(s.f.Ready);
        s.SelectWord((LONG)text.find("EBX"), 3);
        const LONG target = (LONG)text.find("ebx");
        if (refused) {
            Ed(s.ed).Intercept = [](UINT message, WPARAM, LPARAM, LRESULT& answer) {
                answer = 0;
                return message == EM_EXSETSEL;
            };
        }
        s.f.ide.Rec().Clear();
        // Sent, not posted: the log ends with the jump, before any paint.
        SetModifiers(Chord{true, false, false});
        SendMessageA(s.pane, WM_KEYDOWN, VK_F3, 1);
        SetModifiers(Chord());
        Ed(s.ed).Intercept = nullptr;
        // EM_EXGETSEL is logged by the host message of its number.
        std::vector<Expected> want = {
            {Channel::Editor, EM_EXGETSEL, "editor", 0, 0, CompareW},  // where to jump from
            {Channel::Editor, EM_EXSETSEL, "editor", 0, 0, CompareW},
        };
        if (!refused)
            want.push_back({Channel::Notice, ADDIN_SELCHANGE, "main", 0, 0, CompareResult, 1});
        want.push_back({Channel::Editor, EM_EXGETSEL, "editor", 0, 0, CompareW});
        want.push_back(
            {Channel::Editor, EM_LINEFROMCHAR, "editor", (WPARAM)(target + 3), 0, CompareW});
        want.push_back({Channel::Editor, EM_SCROLLCARET, "editor", 0, 0, CompareW | CompareL});
        if (!refused)
            want.push_back({Channel::Editor, EDITOR_REFRESH, "editor", 1, 0, CompareW | CompareL});
        EXPECT_SEQUENCE(
            Logged(s.f.ide.Rec().Entries(), {EM_EXGETSEL, EM_EXSETSEL, ADDIN_SELCHANGE,
                                             EM_LINEFROMCHAR, EM_SCROLLCARET, EDITOR_REFRESH}),
            want, (Roles{{"main", s.f.ide.Main()}, {"editor", s.ed}}))
            << (refused ? "refused" : "set");
    }
}

}  // namespace
