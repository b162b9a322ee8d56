// WordglintPaintBench.exe: what the add-in adds to a repaint of the editor,
// in the stand-in under Wine.
//   WordglintPaintBench.exe [DLL] [--rounds N]
// For pages with no occurrence, about ten and over a hundred, the view pane
// is repainted in rounds that alternate between its own procedure alone and
// the add-in hooked in front of it. Prints the medians and 90th percentiles
// of both and the add-in's share: per page as a ratio to the editor's own
// repaint, per occurrence in microseconds and as a ratio too. Then one jump
// (Ctrl+F3) over a 1 MiB text whose only other occurrence is at its far end,
// so the whole text is read and scanned: its cost to the add-in, less the
// editor's own selection and scrolling, as a ratio to one repaint of the
// page with the add-in, in the same run.
#include "ide.h"
#include <richedit.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

using namespace standin;

namespace {

double Now()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e6 / (double)frequency.QuadPart;  // microseconds
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[(size_t)(p * (double)(v.size() - 1) + 0.5)];
}

// One repaint of the whole pane, drawn and flushed.
double Repaint(HWND pane)
{
    const double start = Now();
    InvalidateRect(pane, nullptr, TRUE);
    UpdateWindow(pane);
    GdiFlush();
    return Now() - start;
}

struct PageKind {
    const char* Name;
    std::string Text;
    LONG SelFrom, SelTo;
};

std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\r";
    return text;
}

// The key as the keyboard gives it, Ctrl held (and Shift for back).
double PressJump(HWND pane, bool back)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    state[VK_SHIFT] = state[VK_LSHIFT] = back ? 0x80 : 0;
    SetKeyboardState(state);
    const double start = Now();
    SendMessageA(pane, WM_KEYDOWN, VK_F3, 1);
    const double spent = Now() - start;
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_SHIFT] = state[VK_LSHIFT] = 0;
    SetKeyboardState(state);
    return spent;
}

// What the jump asks of the editor, asked by the host itself.
double SelectAndScroll(HWND editor, LONG from, LONG to)
{
    const double start = Now();
    CHARRANGE range = {from, to};
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    SendMessageA(editor, EM_LINEFROMCHAR, (WPARAM)to, 0);
    SendMessageA(editor, EM_SCROLLCARET, 0, 0);
    return Now() - start;
}

void BenchJump(Ide& ide, int rounds)
{
    const std::string word = "hWndJumpTarget";
    std::string text;
    const std::string line = "    invoke SendMessage, hWnd, WM_SETTEXT, 0, eax   ; eax: the text\r";
    while (text.size() < (1u << 20))
        text += line;
    text.resize(1u << 20);
    text.replace(4, word.size(), word);
    text.replace(text.size() - word.size() - 1, word.size(), word);
    const LONG first = 4, last = (LONG)(text.size() - word.size() - 1), L = (LONG)word.size();
    const HWND child = ide.OpenWindow("jump.asm", text, true);
    PumpMessages();
    const HWND editor = Ide::EditorOf(child);
    Editor& e = *Editor::From(editor);
    const HWND pane = e.Pane(1);
    SetFocus(pane);
    CHARRANGE range = {first, first + L};
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    PumpMessages();
    std::vector<double> jumps, alone, repaints;
    int wrong = 0;
    for (int r = 0; r < rounds + 5; ++r) {
        // Forward from the first to the last, then back from the last: each
        // reads the whole text before it settles.
        const bool back = r % 2 == 1;
        const LONG from = back ? last : first, to = back ? first : last;
        const double jump = PressJump(pane, back);
        wrong += e.SelMin() != to;
        PumpMessages();
        // The same change of selection and view, asked by the host.
        SelectAndScroll(editor, from, from + L);
        PumpMessages();
        const double own = SelectAndScroll(editor, to, to + L);
        PumpMessages();
        const double repaint = Repaint(pane);
        if (r < 5)
            continue;  // warming up
        jumps.push_back(jump);
        alone.push_back(own);
        repaints.push_back(repaint);
    }
    const double j50 = Percentile(jumps, 0.5), a50 = Percentile(alone, 0.5),
                 p50 = Percentile(repaints, 0.5);
    printf("jump, 1 MiB, the other occurrence at the far end, %d rounds, microseconds, median / "
           "p90: the key %8.0f / %8.0f  the editor's selection and scroll alone %8.0f / %8.0f  "
           "a repaint of the page %8.0f / %8.0f  add-in %.0f = %.2f repaints%s\n",
           rounds, j50, Percentile(jumps, 0.9), a50, Percentile(alone, 0.9), p50,
           Percentile(repaints, 0.9), j50 - a50, (j50 - a50) / p50,
           wrong ? " (SOME JUMPS WENT ELSEWHERE)" : "");
    printf("  (the stand-in's text fetch copies from its own string, not the real control's)\n");
    ide.CloseWindow(child);
    PumpMessages();
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string dll = DefaultDll();
    int rounds = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = atoi(argv[++i]);
        else
            dll = a;
    }
    Ide::Register(GetModuleHandleA(nullptr));
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string ini = std::string(temp) + "wordglint-paint-bench.ini";
    Ide ide;
    if (!ide.Create(ini, 900, 640) || !ide.LoadAddin(dll)) {
        printf("paint bench: no IDE or add-in: %s\n", ide.Error().c_str());
        return 2;
    }

    // The word selected far below the page shown: its own occurrence is
    // not on the page, so the page holds only the occurrences wanted.
    const std::string filler = "    mov ecx, [esi+4]    ; the next record";
    const std::string typical =
        "    invoke SendMessage, hWnd, WM_SETTEXT, 0, eax   ; eax: the text";
    const std::string dense = "eax eax eax eax EAX xeax eax,eax";
    PageKind kinds[] = {
        {"no occurrence", Lines(40, filler) + Lines(60, filler) + "eax\r", 0, 0},
        {"about ten", Lines(40, filler) + Lines(60, filler) + "eax\r", 0, 0},
        {"over a hundred", Lines(40, dense) + Lines(60, filler) + "eax\r", 0, 0},
    };
    // About ten: every fourth of the first lines holds the word twice.
    {
        std::string text;
        for (int l = 0; l < 40; ++l)
            text += (l % 7 == 3 ? typical : filler) + "\r";
        kinds[1].Text = text + Lines(60, filler) + "eax\r";
    }
    for (PageKind& k : kinds) {
        k.SelFrom = (LONG)k.Text.size() - 4;
        k.SelTo = k.SelFrom + 3;
    }

    printf("paint bench: %d rounds a page, microseconds, median / p90\n", rounds);
    for (const PageKind& k : kinds) {
        const HWND child = ide.OpenWindow("bench.asm", k.Text, true);
        PumpMessages();
        const HWND editor = Ide::EditorOf(child);
        Editor& e = *Editor::From(editor);
        CHARRANGE range = {k.SelFrom, k.SelTo};
        SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
        e.ScrollTo(1, 0, 0);
        SetFocus(ide.StatusBar());
        PumpMessages();
        const HWND pane = e.Pane(1);
        const LONG_PTR hooked = GetWindowLongPtrA(pane, GWLP_WNDPROC);
        const LONG_PTR own = (LONG_PTR)e.OwnPaneProc();
        if (hooked == own) {
            printf("paint bench: the pane is not hooked\n");
            return 2;
        }
        // Occurrences drawn: the editor's answers to EM_POSFROMCHAR in a pass.
        int positions = 0;
        e.AnswerFilter = [&positions](UINT message, WPARAM, LPARAM, LRESULT answer) {
            positions += message == EM_POSFROMCHAR;
            return answer;
        };
        Repaint(pane);
        e.AnswerFilter = nullptr;
        for (int warm = 0; warm < 10; ++warm)
            Repaint(pane);
        std::vector<double> with, without;
        for (int r = 0; r < rounds; ++r) {
            SetWindowLongPtrA(pane, GWLP_WNDPROC, own);
            without.push_back(Repaint(pane));
            SetWindowLongPtrA(pane, GWLP_WNDPROC, hooked);
            with.push_back(Repaint(pane));
        }
        const double w50 = Percentile(with, 0.5), w90 = Percentile(with, 0.9);
        const double o50 = Percentile(without, 0.5), o90 = Percentile(without, 0.9);
        const double share = w50 - o50;
        printf("%-15s %4d drawn  editor alone %8.0f / %8.0f  with the add-in %8.0f / %8.0f  "
               "add-in %+6.1f %% of the editor's repaint",
               k.Name, positions, o50, o90, w50, w90, 100.0 * share / o50);
        if (positions > 0)
            printf(", %.1f us (%.2f %%) an occurrence", share / positions,
                   100.0 * share / positions / o50);
        printf("\n");
        ide.CloseWindow(child);
        PumpMessages();
    }
    BenchJump(ide, rounds / 4 > 20 ? rounds / 4 : 20);
    ide.Close();
    DeleteFileA(ini.c_str());
    return 0;
}
