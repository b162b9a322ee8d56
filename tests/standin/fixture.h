// What a scenario starts from and drives: a fresh IDE with a fresh settings
// file and the add-in under test, the editor driven as a script or a user
// would, the host's notices, the message queue, menus, files and dialogs.
#pragma once
#include "harness.h"
#include "ide.h"
#include <richedit.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// A scenario's fixture: a fresh IDE with a fresh settings file, and, unless
// told otherwise, the add-in under test freshly loaded (so its process-wide
// state starts at zero). Closed, and the settings file removed, at the end.
struct FixtureOptions {
    bool LoadAddin = true;
    std::string IniContent;  // written to the settings file before loading, if not empty
    int Width = 900, Height = 640;
    std::string DllPath;  // the add-in to load; empty: the one under test
    // The host's settings-path field filled to its end with no NUL: its
    // first 259 bytes are the settings file's path (SettingsFile), the last
    // is one more character, and junk follows the record.
    bool UnterminatedSettingsPath = false;
    // Windows side by side (Ide::SetTiled) from the start.
    bool Tiled = false;
};

// A copy of the add-in under test, under a name of its own, for scenarios
// after which the add-in may stay pinned in memory: a later fixture loading
// the usual file then still gets a fresh module. Empty when it cannot be made.
std::string PrivateDllCopy(const std::string& tag);

// Options for a fixture without the add-in (the stand-in's own checks).
FixtureOptions NoAddin();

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
void Select(HWND editor, LONG cpMin, LONG cpMax);  // by EM_EXSETSEL, as a script does
void ScrollTo(HWND editor, int pane, int topLine, int leftCol = 0);
HWND PaneA(HWND editor);  // from the EditorRecord, as the add-in finds them
HWND PaneB(HWND editor);
POINTL PosFromChar(HWND editor, LONG index);                            // EM_POSFROMCHAR
LONG CharFromPos(HWND editor, LONG x, LONG y);                          // EM_CHARFROMPOS
RECT EditorRect(HWND editor);                                           // EM_GETRECT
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

// The host telling a switch from the window `from` to `to`: `to`'s editor
// made the current one, the loss, then the gain. No window is activated, so
// the focus stays where it was and no selection is told.
void TellSwitch(Ide& ide, HWND from, HWND to);

// Another program's procedure put on top of a pane's chain: the first time
// the pane gets `message` it runs `tell` before passing the message on (the
// host telling the add-in something from inside the add-in's own message to
// the pane). One at a time. It stays in the chain when it goes, passing
// everything on, unless PutBack gives the pane the procedure beneath it.
class TellInsidePaneMessage {
public:
    TellInsidePaneMessage(HWND pane, UINT message, std::function<void()> tell);
    ~TellInsidePaneMessage();
    TellInsidePaneMessage(const TellInsidePaneMessage&) = delete;
    TellInsidePaneMessage& operator=(const TellInsidePaneMessage&) = delete;
    void PutBack();

private:
    static LRESULT CALLBACK Proc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
    static WNDPROC below_;
    static UINT message_;
    static std::function<void()> tell_;
    HWND pane_;
};

// Menus.
struct MenuItem {
    UINT Id;
    UINT Type;  // MFT_ flags
    std::string Text;
    HMENU Submenu;
};
std::vector<MenuItem> MenuItems(HMENU menu);
HMENU SubmenuOf(HMENU menu, UINT commandId);
// The whole menu tree, one line per item (path/id:type:text), separators included; a popup
// whose identifier is its handle shows "popup" for it.
std::vector<std::string> MenuTree(HMENU menu);  // the submenu of the item with that command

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
inline WNDPROC ProcOf(HWND window)
{
    return (WNDPROC)GetWindowLongPtrA(window, GWLP_WNDPROC);
}

}  // namespace standin
