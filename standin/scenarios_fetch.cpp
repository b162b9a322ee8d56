// Text the editor refuses or gives short: the add-in highlights nothing it
// was not given, neither a word of bytes it never received nor a page an
// earlier pass left behind.
#include "scenario.h"

using namespace standin;

namespace {

// The editor control with EM_GETTEXTRANGE answered before the control sees
// it, for an editor that fails without writing anything.
WNDPROC EditorOwnProc = nullptr;
LONG RefusedAnswer = -1;

LRESULT CALLBACK RefusingEditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_GETTEXTRANGE)
        return RefusedAnswer;
    return CallWindowProcA(EditorOwnProc, editor, message, wParam, lParam);
}

}  // namespace

SCENARIO("fetch: a selection the editor refuses or gives short highlights nothing; the status bar gets its four parts back")
{
    // Runs of spaces: a word of NULs would match each of them up to case.
    const std::string page = "mov  eax,    ebx\r    push    eax\r        ret\r";
    enum Kind { BeforeText, PastText, Short, Failing };
    struct Case {
        const char* Name;
        Kind What;
        LONG Min, Max;
    } cases[] = {
        {"a start before the text", BeforeText, -4, -1},
        {"a range past the text's end", PastText, 5000, 5003},
        {"the editor delivers one byte of three", Short, 2, 5},
        {"the editor answers -1 and writes nothing", Failing, 5, 7},
    };
    for (const Case& c : cases) {
        Fixture f;
        REQUIRE(f.Ready);
        const HWND ed = f.OpenCode(page);
        Ed(ed).SetSplit(true);
        ParkFocus(f.ide);
        Select(ed, 5, 8);  // "eax": the bar shows the add-in's part
        PaintNow(f.ide.Main());
        REQUIRE(StatusParts(f.ide.StatusBar()).size() == 5);
        REQUIRE(HighlightPixels(ed) > 0);

        const LONG asked = c.Max - c.Min;
        Editor& e = Ed(ed);
        if (c.What == Short || c.What == Failing) {
            // Only the selection's fetch is spoilt, not the paint pass's page.
            e.AnswerFilter = [&c, asked](UINT message, WPARAM, LPARAM lParam, LRESULT answer) -> LRESULT {
                if (message != EM_GETTEXTRANGE)
                    return answer;
                TEXTRANGEA* range = (TEXTRANGEA*)lParam;
                if (range->chrg.cpMax - range->chrg.cpMin != asked)
                    return answer;
                const LONG kept = c.What == Short ? 1 : 0;
                for (LONG i = kept; i <= asked; ++i)
                    range->lpstrText[i] = 0;
                return c.What == Short ? 1 : -1;
            };
        }
        CHECK_EQ_AT(NotifySelection(f.ide, ed, c.Min, c.Max), (LRESULT)1, c.Name);
        e.AnswerFilter = nullptr;
        PaintNow(f.ide.Main());
        CHECK_EQ_AT(HighlightPixels(ed), 0, c.Name);
        CHECK_EQ_AT(StatusParts(f.ide.StatusBar()).size(), (size_t)4, c.Name);
    }
}

SCENARIO("paint: a page text answer of -1 after an earlier paint draws nothing stale")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("eax eax eax\reax\r");
    Ed(ed).SetSplit(true);
    ParkFocus(f.ide);
    Select(ed, 0, 3);
    PaintNow(f.ide.Main());
    REQUIRE(HighlightPixels(ed) > 0);  // the pass's buffer holds this page now

    // Same length, one occurrence. The editor tells the reset selection with
    // type 1, which clears the word: the word is selected again.
    SetText(ed, "eax rrr sss\rttt\r");
    Select(ed, 0, 3);
    EditorOwnProc = (WNDPROC)SetWindowLongPtrA(ed, GWLP_WNDPROC, (LONG_PTR)RefusingEditorProc);
    for (LONG answer : {-1L, -100L}) {
        RefusedAnswer = answer;
        PaintNow(f.ide.Main());
        const std::string note = "answer " + std::to_string(answer);
        CHECK_EQ_AT(HighlightPixels(ed), 0, note);
        CHECK_EQ_AT(StatusText(f.ide.StatusBar(), 4), std::string("On Page: Words 0 / Strings 0 / No case 0"), note);
    }
    SetWindowLongPtrA(ed, GWLP_WNDPROC, (LONG_PTR)EditorOwnProc);
}
