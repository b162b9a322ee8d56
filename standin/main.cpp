// WordglintIde.exe: the stand-in IDE.
//   --scenarios [DLL] [--only TEXT]   run the scenarios against the add-in DLL
//   --demo FILE --word WORD [--shot OUT.bmp] [--dll DLL] [--interactive]
//                                     open FILE, select WORD, let the add-in paint,
//                                     save a picture of the window, print the status text
// Paths are Windows paths (Wine maps Z:\ to the Unix root).
#include "scenario.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include <string>

using namespace standin;

static std::string ExeDir()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

// The DLL beside the build tree: build\win32\standin\ -> dist\.
static std::string DefaultDll()
{
    return ExeDir() + "..\\..\\..\\dist\\Wordglint.dll";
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

static int RunDemo(const std::string& file, const std::string& word, const std::string& shot,
                   const std::string& dll, bool interactive)
{
    const std::string text = ReadFile(file);
    if (text.empty()) {
        printf("demo: cannot read %s\n", file.c_str());
        return 2;
    }
    Ide ide;
    if (!ide.Create(ExeDir() + "WordglintIde.ini", 1000, 720)) {
        printf("demo: %s\n", ide.Error().c_str());
        return 2;
    }
    if (!ide.LoadAddin(dll))
        printf("demo: running without the add-in: %s\n", ide.Error().c_str());
    const HWND notes = ide.OpenWindow("notes.txt", "Notes on the sample (a plain text window: no highlighting here).\r\n", false);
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
        SetFocus(PaneB(editor));  // unsplit, pane B is the whole view
        Select(editor, at, at + (LONG)word.size());
    }
    PaintNow(ide.Main());
    printf("selected: %s at %ld\n", word.c_str(), (long)at);
    printf("status: %s\n", StatusText(ide.StatusBar(), 4).c_str());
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
    std::string dll = DefaultDll(), file, word, shot, only;
    bool interactive = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--dll" && more) dll = argv[++i];
        else if (a == "--word" && more) word = argv[++i];
        else if (a == "--shot" && more) shot = argv[++i];
        else if (a == "--only" && more) only = argv[++i];
        else if (a == "--row" && more) Settings().Row = atoi(argv[++i]);
        else if (a == "--scenario-seconds" && more) Settings().ScenarioSeconds = atoi(argv[++i]);
        else if (a == "--interactive") interactive = true;
        else if (mode == "--scenarios") dll = a;
        else file = a;
    }
    if (mode == "--scenarios") {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        Settings().DllPath = dll;
        Settings().TempDir = temp;
        Settings().Only = only;
        return RunScenarios();
    }
    if (mode == "--demo")
        return RunDemo(file, word.empty() ? "eax" : word, shot, dll, interactive);
    printf("usage: WordglintIde.exe --scenarios [DLL] [--only TEXT] [--row N] [--scenario-seconds S]\n"
           "       WordglintIde.exe --demo FILE [--word WORD] [--shot OUT.bmp] [--dll DLL] [--interactive]\n");
    return 2;
}
