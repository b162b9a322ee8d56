// WordglintIde.exe: the stand-in IDE with the add-in loaded.
//   --demo FILE [--word WORD] [--shot OUT.bmp] [--dll DLL] [--interactive]
//       opens FILE, selects WORD, lets the add-in paint, saves a picture of
//       the window and prints the status text; with --interactive it stays
//       open for a person to use.
// Paths are Windows paths (Wine maps Z:\ to the Unix root).
#include "ide.h"
#include "picture.h"
#include <commctrl.h>
#include <richedit.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include <string>

using namespace standin;

// The DLL beside the build tree: build\win32\standin\ -> dist\.
static std::string DefaultDll()
{
    return ProgramFolder() + "..\\..\\..\\dist\\Wordglint.dll";
}

// The first whole-word occurrence of `word` at or after `from`.
static LONG FindWord(const std::string& text, const std::string& word, size_t from = 0)
{
    auto isWord = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
    for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !isWord(text[at - 1]);
        const bool endOk = at + word.size() >= text.size() || !isWord(text[at + word.size()]);
        if (startOk && endOk)
            return (LONG)at;
    }
    return -1;
}

static void PumpMessages()
{
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

static int RunDemo(const std::string& file, const std::string& word, const std::string& shot,
                   const std::string& dll, bool interactive)
{
    std::string text;
    if (FILE* in = fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        fclose(in);
    }
    if (text.empty()) {
        printf("demo: cannot read %s\n", file.c_str());
        return 2;
    }
    Ide ide;
    if (!ide.Create(ProgramFolder() + "WordglintIde.ini", 1000, 720)) {
        printf("demo: %s\n", ide.Error().c_str());
        return 2;
    }
    if (!ide.LoadAddin(dll))
        printf("demo: running without the add-in: %s\n", ide.Error().c_str());
    const HWND notes = ide.OpenWindow(
        "notes.txt", "Notes on the sample (a plain text window: no highlighting here).\r\n", false);
    const std::string title = file.substr(file.find_last_of("\\/") + 1);
    const HWND child = ide.OpenWindow(title, text, true);
    const HWND editor = Ide::EditorOf(child);
    // Back and forth once, as a user switching windows would.
    ide.Activate(notes);
    ide.Activate(child);
    PumpMessages();

    const LONG at = FindWord(text, word);
    if (at < 0) {
        printf("demo: '%s' is not in %s\n", word.c_str(), file.c_str());
    } else {
        SetFocus(Editor::From(editor)->Pane(1));  // unsplit, pane B is the whole view
        CHARRANGE range = {at, at + (LONG)word.size()};
        SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
    }
    PumpMessages();
    RedrawWindow(ide.Main(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    printf("selected: %s at %ld\n", word.c_str(), (long)at);
    char status[256] = "";
    if (LOWORD(SendMessageA(ide.StatusBar(), SB_GETTEXTLENGTHA, 4, 0)) < sizeof status)
        SendMessageA(ide.StatusBar(), SB_GETTEXTA, 4, (LPARAM)status);
    printf("status: %s\n", status);
    fflush(stdout);
    if (!shot.empty()) {
        const Snapshot picture = Capture(ide.Main(), true);
        if (!picture.SaveBmp(shot)) {
            printf("demo: cannot write %s\n", shot.c_str());
            return 2;
        }
        printf("picture: %s (%dx%d)\n", shot.c_str(), picture.Width, picture.Height);
        fflush(stdout);
    }
    if (interactive) {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    ide.Close();
    return 0;
}

int main(int argc, char** argv)
{
    // Plain LF line ends on a redirected stdout, and each line out at once.
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Ide::Register(GetModuleHandleA(nullptr));
    std::string mode = argc > 1 ? argv[1] : "";
    std::string dll = DefaultDll(), file, word, shot;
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
        return RunDemo(file, word.empty() ? "eax" : word, shot, dll, interactive);
    printf("usage: WordglintIde.exe --demo FILE [--word WORD] [--shot OUT.bmp] [--dll DLL] "
           "[--interactive]\n");
    return 2;
}
