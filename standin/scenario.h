// The scenario runner: named scenarios, registered from any .cpp file with
// SCENARIO, each making checks with CHECK / CHECK_EQ. One run executes them
// all in one process and ends with the line "N passed, N failed" (checks).
//
//   SCENARIO("editor: a selection is reported to the add-in")
//   {
//       Fixture f;                       // fresh IDE, settings file and DLL
//       HWND ed = f.OpenCode("mov eax, 1\r\n");
//       Select(ed, 4, 7);
//       CHECK_EQ(f.ide.Rec().Count(Channel::Notice, ADDIN_SELCHANGE), 1u);
//   }
#pragma once
#include "ide.h"
#include <richedit.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace standin {

using ScenarioFn = void (*)();

struct ScenarioInfo {
    const char* Name;
    ScenarioFn Fn;
    const char* File;
};

std::vector<ScenarioInfo>& Scenarios();

struct ScenarioRegistrar {
    ScenarioRegistrar(const char* name, ScenarioFn fn, const char* file)
    {
        Scenarios().push_back({name, fn, file});
    }
};

// Settings of the run, set from the command line.
struct RunSettings {
    std::string DllPath;    // the add-in under test
    std::string TempDir;    // where fresh settings files go (Windows path, ends in '\')
    std::string Only;       // run only scenarios whose name contains this
    int ScenarioSeconds = 120;  // a scenario still running after this ends the run
    int Row = -1;           // for a scenario run in a child process: the row it runs
};
RunSettings& Settings();

// Records one check; prints a line when it fails.
bool Check(bool ok, const char* file, int line, const std::string& what);

template <class T> std::string Show(const T& v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}
inline std::string Show(const std::string& v) { return "\"" + v + "\""; }
inline std::string Show(const char* v) { return v ? Show(std::string(v)) : "(null)"; }
inline std::string Show(HWND v) { return Show((const void*)v); }
template <class T> std::string Show(const std::vector<T>& v)
{
    std::string s = "{";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + Show(v[i]);
    return s + "}";
}

template <class A, class B>
bool CheckEqual(const A& a, const B& b, const char* as, const char* bs, const char* file, int line,
                const std::string& context = "")
{
    const bool ok = a == b;
    return Check(ok, file, line,
                 ok ? "" : std::string(as) + " == " + bs + " (got " + Show(a) + ", want " + Show(b) + ")" + context);
}

// Runs the selected scenarios; returns the process exit code.
int RunScenarios();

// Runs the scenarios matching `only` with Settings().Row = `row` in a child
// process of this program, so that a crash or a stack overflow there (an
// add-in at fault) fails those checks and not the whole run. The child's
// counts are added to this run's, its failure lines relayed; a child that
// ends without its count line counts as one failure. True when it passed.
bool RunInChild(const std::string& only, int row, const std::string& note, DWORD timeoutMs = 120000);

// A scenario's fixture: a fresh IDE with a fresh settings file, and, unless
// told otherwise, the add-in under test freshly loaded (so its process-wide
// state starts at zero). Closed, and the settings file removed, at the end.
struct FixtureOptions {
    bool LoadAddin = true;
    std::string IniContent;  // written to the settings file before loading, if not empty
    int Width = 900, Height = 640;
    std::string DllPath;     // the add-in to load; empty: the one under test
};

// A copy of the add-in under test, under a name of its own, for scenarios
// after which the add-in may stay pinned in memory: a later fixture loading
// the usual file then still gets a fresh module. Empty when it cannot be made.
std::string PrivateDllCopy(const std::string& tag);

struct Fixture {
    explicit Fixture(const FixtureOptions& options = FixtureOptions());
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Opens a window; returns its editor control (the window is its parent).
    HWND OpenCode(const std::string& text, const std::string& title = "code.asm");
    HWND OpenText(const std::string& text, const std::string& title = "notes.txt");
    static HWND ChildOf(HWND editor) { return GetParent(editor); }

    Ide ide;
    std::string SettingsFile;
    bool Ready = false;  // IDE up and, when asked, the add-in loaded
};

// ---- helpers for scenarios ---------------------------------------------------

// Editor control.
Editor& Ed(HWND editor);
void SetText(HWND editor, const std::string& text);
void Select(HWND editor, LONG cpMin, LONG cpMax);   // by EM_EXSETSEL, as a script does
void ScrollTo(HWND editor, int pane, int topLine, int leftCol = 0);
HWND PaneA(HWND editor);  // from the EditorRecord, as the add-in finds them
HWND PaneB(HWND editor);
POINTL PosFromChar(HWND editor, LONG index);        // EM_POSFROMCHAR
LONG CharFromPos(HWND editor, LONG x, LONG y);      // EM_CHARFROMPOS
RECT EditorRect(HWND editor);                       // EM_GETRECT
LONG TextRange(HWND editor, LONG cpMin, LONG cpMax, std::string& out);  // EM_GETTEXTRANGE
// Sends the pane the mouse messages of a click (or a drag to `toIndex`).
void ClickChar(HWND pane, LONG index, bool shift = false);
void DoubleClickChar(HWND pane, LONG index);  // down, up, double-click, up
void DragChars(HWND pane, LONG fromIndex, LONG toIndex);
void PressKey(HWND pane, UINT key, bool shift = false);

// The host's ADDIN_SELCHANGE for `editor`, with its two records laid out as
// the host's (junk where the add-in must not look); the add-in's answer.
LRESULT NotifySelection(Ide& ide, HWND editor, LONG cpMin, LONG cpMax, WORD type = SELTYPE_TEXT);

// Moves the keyboard focus out of the editors (to the status bar), so that
// no caret blinks into a picture. The host would take it back to the active
// editor on the next activation.
void ParkFocus(Ide& ide);

// Messages waiting in the queue (posted ones, paints) handled now.
void PumpMessages();
// Paints a window and its children now, whatever is on screen.
void PaintNow(HWND window);

// Pixels of a window's client area (or of a part of it), as painted.
struct Snapshot {
    int Width = 0, Height = 0;
    std::vector<COLORREF> Pixels;  // row by row
    COLORREF At(int x, int y) const;
    int Count(COLORREF colour, RECT area) const;  // pixels of that colour in the area
    int Count(COLORREF colour) const;
    bool SaveBmp(const std::string& path) const;
};
Snapshot Capture(HWND window, bool wholeWindow = false);  // wholeWindow: frame and menu too
// Pixels of the four default highlight backgrounds on both panes of an editor.
int HighlightPixels(HWND editor);

// Status bar.
std::vector<int> StatusParts(HWND bar);
std::string StatusText(HWND bar, int part);

// Menus.
struct MenuItem {
    UINT Id;
    UINT Type;  // MFT_ flags
    std::string Text;
    HMENU Submenu;
};
std::vector<MenuItem> MenuItems(HMENU menu);
HMENU SubmenuOf(HMENU menu, UINT commandId);  // the submenu of the item with that command

// Files.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& content);
// The keys of one section in file order, as written on disk.
std::vector<std::pair<std::string, std::string>> IniSection(const std::string& path,
                                                            const std::string& section);
std::string FreshSettingsPath();

// Modal dialogs: until `seconds` pass, looks every 50 ms for a top-level
// window of the thread with that title and, once found, calls `act` on it
// once (from a timer, so it also runs inside the dialog's own modal loop).
// Start it before the call that opens the dialog; Found() tells afterwards.
class DialogDriver {
public:
    DialogDriver(const std::string& title, std::function<void(HWND)> act, double seconds = 20);
    ~DialogDriver();
    bool Found() const { return found_; }
    bool TimedOut() const { return timedOut_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    std::string title_;
    std::function<void(HWND)> act_;
    DWORD deadline_;
    UINT_PTR timer_;
    bool found_ = false, timedOut_ = false;
};

// The window procedure a window has now.
inline WNDPROC ProcOf(HWND window) { return (WNDPROC)GetWindowLongPtrA(window, GWLP_WNDPROC); }

}  // namespace standin

#define STANDIN_CAT2(a, b) a##b
#define STANDIN_CAT(a, b) STANDIN_CAT2(a, b)
#define SCENARIO(name)                                                                    \
    static void STANDIN_CAT(scenario_, __LINE__)();                                       \
    static ::standin::ScenarioRegistrar STANDIN_CAT(registrar_, __LINE__)(                \
        name, STANDIN_CAT(scenario_, __LINE__), __FILE__);                                \
    static void STANDIN_CAT(scenario_, __LINE__)()

#define CHECK(cond) ::standin::Check(!!(cond), __FILE__, __LINE__, #cond)
#define CHECK_EQ(a, b) ::standin::CheckEqual((a), (b), #a, #b, __FILE__, __LINE__)
// As CHECK_EQ, with a note (a table row, say) added to the failure line.
#define CHECK_EQ_AT(a, b, note) ::standin::CheckEqual((a), (b), #a, #b, __FILE__, __LINE__, " [" + std::string(note) + "]")
// Ends the scenario when a precondition fails (the failure is counted).
#define REQUIRE(cond) do { if (!CHECK(cond)) return; } while (0)
