// The host: a main window with a menu, a status bar of four parts and an MDI
// client; code and non-code editor windows; one add-in, loaded as the IDE
// loads one, and the notices it asked for.
#pragma once
#include "editor.h"
#include "host_records.h"
#include "recorder.h"
#include <functional>
#include <string>
#include <vector>

namespace standin {

// Commands of the stand-in's own menu.
enum : UINT {
    CMD_ADDINMANAGER = 10044,
    CMD_SPLIT = 10100,
    CMD_NEXTWINDOW = 10101,
    CMD_EXIT = 10102,
    CMD_ABOUT = 10103,
    CMD_FINDNEXT = 10104,  // the host's own find next and previous, when its keys are taken
    CMD_FINDPREVIOUS = 10105,
    CODE_EDITOR_ID = 1,
    TEXT_EDITOR_ID = 2,
};

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();
// The add-in the build writes (dist\Wordglint.dll of the source tree), as a
// Windows path: the programs load it unless told another.
std::string DefaultDll();
// Messages waiting in the queue (posted ones, paints) handled now.
void PumpMessages();

class Ide {
public:
    static void Register(HINSTANCE instance);
    static Ide* Current();

    // Main window (shown, `width` x `height`), menu, status bar and MDI client.
    bool Create(const std::string& settingsFile, int width = 900, int height = 640);
    // Sends ADDIN_CLOSE (if asked for), unloads the add-in, destroys the windows.
    void Close();
    ~Ide();

    // Loads a DLL by path: LoadLibrary, the two exports, InstallAddin, then the
    // menu build notice. False (with Error()) when any step fails.
    bool LoadAddin(const std::string& dllPath);
    // Installs an add-in given as two procedures (the stand-in's own probes),
    // then builds the menu unless `buildMenu` is false (a host may build it
    // only later, or not before the next close).
    bool InstallAddin(InstallAddinFn install, AddinProcFn proc, bool buildMenu = true);
    // `close`: ADDIN_CLOSE first, as the host does; false for a host that
    // has sent it already and told of more since.
    void UnloadAddin(bool close = true);
    bool HasAddin() const { return proc_ != nullptr; }
    HMODULE Module() const { return module_; }  // the add-in's, while loaded
    HookRecord* Hook() const { return hook_; }
    uint32_t Mask() const { return mask_; }
    const std::string& Error() const { return error_; }

    // Sends a notice to the add-in if its mask asks for it (ADDIN_PROCCHANGE
    // always); returns its result, or 0 when it was not sent.
    LRESULT Notify(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
    bool Wants(UINT message) const;
    // Sees each notice just before the add-in gets it, whoever sent it (a
    // test's model of what the add-in should hold follows them).
    std::function<void(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)> NoticeObserver;

    // Windows. A code window's editor has control identifier 1, a text one 2.
    HWND OpenWindow(const std::string& title, const std::string& text, bool code = true);
    // For the editors opened from then on: panes whose class keeps its own
    // device context (CS_OWNDC), so that what a caller leaves selected in it
    // is still there at the pane's next paint.
    bool OwnDcPanes = false;
    void CloseWindow(HWND child);
    void Activate(HWND child);  // as the user switching windows
    HWND ActiveChild() const;
    static HWND EditorOf(HWND child) { return (HWND)GetWindowLongPtrA(child, GWLP_USERDATA); }
    // Windows side by side: every window restored and tiled, and so are
    // those opened from then on, so that a window left behind stays on
    // screen. false: each window maximized again, one on show.
    void SetTiled(bool tiled);
    bool Tiled() const { return tiled_; }
    // A tool window of the host's own (a floating panel owned by the main
    // window), made on first use. While it holds the keyboard focus
    // (FocusToolWindow), a switch (Activate) tells the loss and the gain and
    // moves the focus into no editor, so that no selection is told.
    HWND ToolWindow();
    void FocusToolWindow();

    // The menu: RebuildMenu makes a new one and tells the add-in; SendMenuBuild
    // only tells it again.
    void RebuildMenu();
    void SendMenuBuild();

    // A procedure in a pane's chain replaced, as another add-in unhooking does:
    // sets it when it is on top, and tells the add-in in any case.
    LRESULT ReplacePaneProc(HWND pane, WNDPROC old, WNDPROC replacement);

    // A host that takes keys for itself: its accelerator table, which the
    // message loop (PumpMessages) translates each queued message with before
    // dispatching it, so a key it holds becomes a WM_COMMAND of the main
    // window and never reaches the focused pane. Empty: no table.
    // JumpKeys: Ctrl+F3 and Ctrl+Shift+F3 as the host's find next and previous.
    void SetAccelerators(const std::vector<ACCEL>& keys);
    static std::vector<ACCEL> JumpKeys();
    // True when the table took the message (it is not to be dispatched).
    bool TranslateKeys(MSG& msg);
    // A host that hands the editors' selection notices on later: while set,
    // each is kept, and TellLateSelections tells the add-in those kept, in
    // order (a scenario calls it where such a host would: from inside
    // another message, or once the user's key is done).
    bool LateSelections = false;
    void TellLateSelections();
    // A host that hands each selection notice on this many times (at once or
    // late): the same record told again, as a host relaying it twice does.
    int SelectionTells = 1;

    // ---- the host's answers, as any host may give them --------------------
    // HOST_GETMENUID's answer; empty: a new identifier per query, from 20001.
    // A host may answer 0, or a command it uses itself.
    std::function<UINT()> MenuIdAnswer;
    // Runs at each of the three queries, its answer chosen but not yet
    // given: a host may tell the add-in anything from there.
    std::function<void(UINT query)> OnQuery;
    // The status bar as a common-controls bar may answer what others send it
    // (the add-in): SB_SETPARTS, SB_SETTEXTA refused, answering FALSE and
    // changing nothing.
    bool RefuseSetParts = false, RefuseSetText = false;
    // A host that subclasses its bar: sees every message sent to it, except
    // the host's own writes below, before the bar handles it and after (with
    // the answer, which it may change). BarBefore answering true takes the
    // message itself: the bar is not called and `answer` is given.
    std::function<bool(UINT message, WPARAM, LPARAM, LRESULT& answer)> BarBefore;
    std::function<void(UINT message, WPARAM, LPARAM, LRESULT& answer)> BarAfter;
    // The host laying out and writing its own bar, straight to the bar (no
    // refusal, no hook): any number of parts the control allows (1 to 256),
    // texts of any length with a drawing type (SBT_NOBORDERS, SBT_POPOUT,
    // SBT_RTLREADING), owner-drawn parts with their 32-bit value. The bar's
    // answer (TRUE when it took).
    LRESULT HostSetParts(const std::vector<int>& edges);
    LRESULT HostSetText(int part, const std::string& text, int type = 0);
    LRESULT HostSetOwnerDrawn(int part, DWORD value, int type = 0);
    // The bar's simple mode (a menu's help text), entered with its text or
    // left by the host, past hooks. As Wine's bar: in simple mode SB_SETPARTS
    // and a part's SB_SETTEXTA take effect (both answer TRUE) and SB_GETPARTS
    // answers the parts, while a part's text and length are the simple
    // text's; what was written shows once simple mode ends.
    void HostSimple(bool on, const std::string& text = std::string());
    bool Simple() const;
    // A message straight to a stand-in host's bar, past refusals and hooks
    // (a checker reading what the bar holds); to any other window, sent.
    static LRESULT BarMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
    // The settings path field as a host may fill it: `bytes` copied whole, so
    // with no NUL in it when `bytes` has none. Junk follows the record.
    void SetSettingsField(const char (&bytes)[MAX_PATH]);

    HWND Main() const { return main_; }
    HWND MdiClient() const { return client_; }
    HWND StatusBar() const { return status_; }
    HMENU Menu() const { return handles_.MainMenu; }
    HFONT Font() const { return font_; }
    HostHandles& Handles() { return handles_; }
    HostData& Data() { return data_; }
    UINT LastMenuId() const { return lastMenuId_; }  // the last HOST_GETMENUID answer
    Recorder& Rec() { return recorder_; }

    static const int HostParts[4];  // the bar's part edges

private:
    static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK BarProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT ToBar(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnFrame(UINT, WPARAM, LPARAM);
    HMENU BuildMenu();
    void OnSelChange(HWND child, const SelChangeRecord* sel);
    void OnChildActivate(HWND child, HWND losing, HWND gaining);
    HFONT MakeEditFont();

    HWND main_ = nullptr, client_ = nullptr, status_ = nullptr;
    HFONT font_ = nullptr;
    HostHandles handles_;
    HostData data_;
    uint32_t dataTail_[16];  // junk right after the record: a read past it reads no NUL soon
    HMODULE module_ = nullptr;
    InstallAddinFn install_ = nullptr;
    AddinProcFn proc_ = nullptr;
    HookRecord* hook_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::vector<SelChangeRecord> lateSelections_;
    uint32_t mask_ = 0;
    std::string error_;
    UINT nextMenuId_ = 20001;
    UINT lastMenuId_ = 20000;
    WNDPROC barProc_ = nullptr;  // the bar's own procedure, beneath BarProc
    Recorder recorder_;
    bool closing_ = false;
    HWND activeChild_ = nullptr;  // as last told to the add-in
    bool tiled_ = false;
    HWND tool_ = nullptr;
};

}  // namespace standin
