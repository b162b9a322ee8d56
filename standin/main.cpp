// WordglintIde.exe: the stand-in IDE with the add-in loaded.
//   --demo FILE [--word WORD] [--shot OUT.bmp] [--dll DLL] [--interactive]
//       opens FILE, selects the first occurrence of WORD (a whole word if
//       there is one) and scrolls it into view, lets the add-in paint, saves a
//       picture of the window and prints the status text with a legend; with
//       --interactive it stays open for a person to use.
//   --settings-shot OUT.bmp [--dll DLL]
//       opens the add-in's settings dialog from its menu item, saves a
//       picture of it (frame included) and closes it with Cancel.
// Exit codes: 0 done; 2 a file, the add-in or the window failed; 3 the word
// cannot be selected or nothing was counted (no picture is written).
// Paths are Windows paths (Wine maps Z:\ to the Unix root).
#include "engine/scan.h"
#include "ide.h"
#include "picture.h"
#include <commctrl.h>
#include <richedit.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include <string>

using namespace standin;

static const char* const DemoWord = "hWnd";

// Why the add-in would not take `word` as its selection, or "" when it would:
// at most 63 bytes, no blank or line end, not only control characters.
static std::string Unselectable(const std::string& word)
{
    if (word.empty())
        return "it is empty";
    if (word.size() > 63)
        return "the add-in highlights words of at most 63 characters";
    if (word.find_first_of(" \t\r\n") != std::string::npos)
        return "the add-in takes no selection with a blank or a line end";
    if (std::all_of(word.begin(), word.end(), [](char c) { return (unsigned char)c <= 0x20; }))
        return "the add-in takes no selection of control characters only";
    return "";
}

// The first occurrence of `word` in `text` (the text as the editor holds it,
// so that an index is the editor's) that stands as a whole word by the
// add-in's own rule, the engine's delimiters or the text's ends on both
// sides, else the first inside other text; -1 when there is none. `whole`
// tells which was found.
static LONG FindOccurrence(const std::string& text, const std::string& word, bool& whole)
{
    const size_t first = text.find(word);
    for (size_t at = first; at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool startOk = at == 0 || IsDelimiter((uint8_t)text[at - 1]);
        const bool endOk = end >= text.size() || IsDelimiter((uint8_t)text[end]);
        if (startOk && endOk) {
            whole = true;
            return (LONG)at;
        }
    }
    whole = false;
    return first == std::string::npos ? -1 : (LONG)first;
}

// Scrolls the view (pane B, the whole view unsplit) so that `from`..`to` is
// shown, a few lines below the top when it was out of sight.
static void ScrollIntoView(Editor& ed, LONG from, LONG to)
{
    const RECT text = ed.TextRect(1);
    const int rows = std::max(1, (int)(text.bottom / ed.LineHeight()));
    const int cols = std::max(1, (int)((text.right - text.left) / ed.CharWidth()));
    const LONG line = ed.LineFromChar(from);
    const int col = ed.Model().ColOf(from);  // display columns: a tab reaches the next stop
    const int width = ed.Model().ColOf(to) - col;
    int top = ed.TopLine(1), left = ed.LeftCol(1);
    if (line < top || line >= top + rows - 1)
        top = std::max<LONG>(0, line - rows / 4);
    if (col < left || col + width > left + cols)
        left = std::max(0, col + width - cols + 4);
    if (top != ed.TopLine(1) || left != ed.LeftCol(1))
        ed.ScrollTo(1, top, left);
}

// A colour as the settings file holds it (0x00BBGGRR), by name when it is
// one of the defaults, else as #RRGGBB.
static std::string ColourName(UINT c)
{
    static const struct {
        UINT Value;
        const char* Name;
    } known[] = {
        {RGB(0xFE, 0, 0), "red"},
        {RGB(0, 0xFF, 0), "green"},
        {RGB(0x80, 0xFF, 0xFF), "light cyan"},
        {RGB(0x80, 0x40, 0x40), "brown"},
        {RGB(0xFF, 0xFF, 0x80), "light yellow"},
        {RGB(0x40, 0, 0x40), "purple"},
        {RGB(0, 0, 0), "black"},
        {RGB(0x1F, 0xE0, 0xC8), "turquoise"},
    };
    for (const auto& k : known)
        if (k.Value == c)
            return k.Name;
    char hex[16];
    snprintf(hex, sizeof hex, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return hex;
}

// One line: which colour pair is which style (as the settings file has them
// now) and what the status text's three numbers count.
static void PrintLegend(const std::string& settingsFile)
{
    static const char* const styles[4][3] = {
        {"WordText", "WordBack", "whole word"},
        {"StringText", "StringBack", "same bytes inside other text"},
        {"CaseText", "CaseBack", "other case inside other text"},
        {"SelectText", "SelectBack", "the selection"},
    };
    std::string line = "legend:";
    for (const auto& s : styles) {
        const UINT text = GetPrivateProfileIntA("WORDGLINT", s[0], 0, settingsFile.c_str());
        const UINT back = GetPrivateProfileIntA("WORDGLINT", s[1], 0, settingsFile.c_str());
        line += std::string(" ") + s[2] + " " + ColourName(text) + " on " + ColourName(back) + ";";
    }
    line += " Words counts whole words in either case, Strings exact matches, No case matches "
            "differing in case only (they overlap)";
    printf("%s\n", line.c_str());
}

static bool ReadWhole(const std::string& file, std::string& text)
{
    FILE* in = fopen(file.c_str(), "rb");
    if (!in)
        return false;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;)
        text.append(buffer, n);
    fclose(in);
    return true;
}

static int RunDemo(const std::string& file, const std::string& word, const std::string& shot,
                   const std::string& dll, bool interactive)
{
    const std::string title = file.substr(file.find_last_of("\\/") + 1);
    std::string text;
    if (!ReadWhole(file, text)) {
        printf("demo: cannot read %s\n", file.c_str());
        return 2;
    }
    // The host gives the control a file's lines ended as the control keeps
    // them, by one CR (it would drop a lone LF), so that an index found here
    // is the control's too.
    std::string given;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\n')
            given += text[i];
        else if (i == 0 || text[i - 1] != '\r')
            given += '\r';
    text.swap(given);
    const std::string why = Unselectable(word);
    if (!why.empty()) {
        printf("demo: cannot select '%s': %s\n", word.c_str(), why.c_str());
        return 3;
    }

    Ide ide;
    const std::string settingsFile = ProgramFolder() + "WordglintIde.ini";
    if (!ide.Create(settingsFile, 1000, 720)) {
        printf("demo: %s\n", ide.Error().c_str());
        return 2;
    }
    if (!ide.LoadAddin(dll)) {
        printf("demo: the add-in did not load: %s\n", ide.Error().c_str());
        ide.Close();
        return 2;
    }
    const HWND notes = ide.OpenWindow(
        "notes.txt", "Notes on the sample (a plain text window: no highlighting here).\r\n", false);
    const HWND child = ide.OpenWindow(title, text, true);
    const HWND editor = Ide::EditorOf(child);
    Editor& ed = *Editor::From(editor);
    // The word is looked for in what the editor holds: its line ends are not
    // the file's (CR LF is kept as CR), and its indices are what a selection
    // takes.
    std::string held((size_t)SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
    held.resize((size_t)SendMessageA(editor, WM_GETTEXT, held.size(), (LPARAM)&held[0]));
    bool whole = false;
    const LONG at = FindOccurrence(held, word, whole);
    if (at < 0) {
        printf("demo: '%s' does not occur in %s (the search is case-sensitive)\n", word.c_str(),
               title.c_str());
        ide.Close();
        return 3;
    }
    // Back and forth once, as a user switching windows would.
    ide.Activate(notes);
    ide.Activate(child);
    PumpMessages();

    SetFocus(ed.Pane(1));  // unsplit, pane B is the whole view
    const LONG end = at + (LONG)word.size();
    ScrollIntoView(ed, at, end);
    CHARRANGE range = {at, end};
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    PumpMessages();
    RedrawWindow(ide.Main(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    const LONG line = ed.LineFromChar(at);
    printf("selected: %s on line %ld, column %ld (%s)\n", word.c_str(), (long)line + 1,
           (long)(at - ed.LineStart(line)) + 1, whole ? "a whole word" : "inside other text");

    // The add-in's part is the fifth; without it nothing was counted.
    int edges[8];
    const LRESULT parts = SendMessageA(ide.StatusBar(), SB_GETPARTS, 8, (LPARAM)edges);
    char status[256] = "";
    if (parts >= 5 &&
        LOWORD(SendMessageA(ide.StatusBar(), SB_GETTEXTLENGTHA, 4, 0)) < sizeof status)
        SendMessageA(ide.StatusBar(), SB_GETTEXTA, 4, (LPARAM)status);
    if (!status[0]) {
        printf("demo: the add-in showed no counts (the status bar has the host's %ld parts: a "
               "page of 10,240 characters or more is not highlighted); no picture\n",
               (long)parts);
        ide.Close();
        return 3;
    }
    printf("status: %s\n", status);
    PrintLegend(settingsFile);
    fflush(stdout);
    if (!shot.empty()) {
        const Snapshot picture = Capture(ide.Main(), true);
        if (!picture.SaveBmp(shot)) {
            printf("demo: cannot write %s\n", shot.c_str());
            ide.Close();
            return 2;
        }
        printf("picture: %s (%dx%d)\n", shot.c_str(), picture.Width, picture.Height);
        fflush(stdout);
    }
    if (interactive) {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (ide.TranslateKeys(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    ide.Close();
    return 0;
}

// The settings dialog's picture, taken from inside its modal loop.
static const char* const DialogTitle = "Wordglint settings";
static std::string DialogShot;
static bool DialogShotSaved = false, DialogSeen = false;

static void CALLBACK ShootDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND dialog = FindWindowA(nullptr, DialogTitle);
    if (!dialog || !IsWindowVisible(dialog))
        return;
    KillTimer(nullptr, timer);
    DialogSeen = true;
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    const Snapshot picture = Capture(dialog, true);
    DialogShotSaved = picture.Width > 0 && picture.SaveBmp(DialogShot);
    if (DialogShotSaved)
        printf("picture: %s (%dx%d)\n", DialogShot.c_str(), picture.Width, picture.Height);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

static int RunSettingsShot(const std::string& shot, const std::string& dll)
{
    Ide ide;
    if (!ide.Create(ProgramFolder() + "WordglintIde.ini", 1000, 720)) {
        printf("settings-shot: %s\n", ide.Error().c_str());
        return 2;
    }
    if (!ide.LoadAddin(dll)) {
        printf("settings-shot: the add-in did not load: %s\n", ide.Error().c_str());
        ide.Close();
        return 2;
    }
    PumpMessages();
    DialogShot = shot;
    // The menu item's command, as a click on Tools > Add-ins > Wordglint sends it; the
    // dialog is modal, so the picture is taken by a timer inside its loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ShootDialog);
    SendMessageA(ide.Main(), WM_COMMAND, MAKEWPARAM(ide.LastMenuId(), 0), 0);
    KillTimer(nullptr, timer);
    ide.Close();
    if (!DialogSeen) {
        printf("settings-shot: the menu command opened no \"%s\" dialog\n", DialogTitle);
        return 2;
    }
    if (!DialogShotSaved) {
        printf("settings-shot: cannot write %s\n", shot.c_str());
        return 2;
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Plain LF line ends on a redirected stdout, and each line out at once.
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Ide::Register(GetModuleHandleA(nullptr));
    std::string mode = argc > 1 ? argv[1] : "";
    std::string dll = DefaultDll(), file, word = DemoWord, shot;
    bool interactive = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--dll" && more)
            dll = argv[++i];
        else if (a == "--word" && more)
            word = argv[++i];
        else if (a == "--shot" && more)
            shot = argv[++i];
        else if (a == "--interactive")
            interactive = true;
        else
            file = a;
    }
    if (mode == "--demo" && !file.empty())
        return RunDemo(file, word, shot, dll, interactive);
    if (mode == "--settings-shot" && argc > 2) {
        shot = argv[2];
        return RunSettingsShot(shot, dll);
    }
    printf("usage: WordglintIde.exe --demo FILE [--word WORD] [--shot OUT.bmp] [--dll DLL] "
           "[--interactive]\n"
           "       WordglintIde.exe --settings-shot OUT.bmp [--dll DLL]\n");
    return 2;
}
