// Notices the host tells while the add-in is inside a message it sent itself:
// the capture's fetch, a repaint the editor does at once, the bar's handling
// of the add-in's layout. Whatever comes in meanwhile, once every call has
// returned the screen and the status bar show what the last notice asks for.
#include "fixture.h"
#include "generator.h"
#include "pixels.h"
#include "status_bar.h"
#include <commctrl.h>
#include <cstring>

using namespace standin;

namespace {

// The counts the status bar should show for `word` (selected at `selStart`)
// on the page the editor shows now.
std::string CountsFor(HWND editor, const std::string& word, LONG selStart)
{
    const ModelPage page = PageOf(editor);
    const std::string text = Ed(editor).Text();
    return CountsText(ModelScan(text.substr(page.First, page.Last - page.First), page.First,
                                page.Last - page.First, word, selStart));
}

// An editor that repaints its panes inside EDITOR_REFRESH rather than later.
LRESULT RepaintAtOnce(Editor& e, UINT message, LRESULT answer)
{
    if (message == EDITOR_REFRESH)
        for (int pane = 0; pane < 2; ++pane)
            RedrawWindow(e.Pane(pane), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return answer;
}

// The status bar, subclassed by its host: `Before` runs when the bar gets a
// message, before the bar's own handling.
struct BarHook {
    static WNDPROC Own;
    static std::function<void(UINT, WPARAM)> Before;
    static LRESULT CALLBACK Proc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const LRESULT result = CallWindowProcA(Own, bar, message, wParam, lParam);
        if (Before)
            Before(message, wParam);
        return result;
    }
    explicit BarHook(HWND bar) : bar_(bar)
    {
        Own = (WNDPROC)SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
    ~BarHook()
    {
        SetWindowLongPtrA(bar_, GWLP_WNDPROC, (LONG_PTR)Own);
        Before = nullptr;
    }
    HWND bar_;
};
WNDPROC BarHook::Own;
std::function<void(UINT, WPARAM)> BarHook::Before;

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
    const POINTL eax = PosFromChar(ed, 18);  // "eax" of the second line, a whole word of the old one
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
        BarHook hook(f.ide.StatusBar());
        bool told = false;
        BarHook::Before = [&](UINT message, WPARAM) {
            if (message != row.When || told)
                return;
            told = true;
            if (row.Close) {
                f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
            } else {
                f.ide.Handles().EditWindow = text;
                f.ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
                f.ide.Notify(textChild, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)textChild);
            }
        };
        NotifySelection(f.ide, ed, 4, 7);
        ParkFocus(f.ide);
        PaintNow(ed);
        BarHook::Before = nullptr;
        EXPECT_TRUE(told) << row.Name;
        if (row.Close)
            f.ide.UnloadAddin(false);
        EXPECT_EQ(StatusParts(f.ide.StatusBar()), four) << row.Name;
        for (int part = 0; part < 6; ++part)
            EXPECT_EQ(StatusText(f.ide.StatusBar(), part).find("On Page"), std::string::npos)
                << row.Name << ", part " << part;
    }
}
