/*
 * Runs a small MDI program that hosts an add-in DLL: a frame window with menu and status bar, and
 * child windows that each hold an Editor. Register must come before Create, and Create before an
 * add-in is loaded, since the add-in is given the frame's handle. The add-in asks for handles,
 * data and menu identifiers through messages to the frame, answered in OnFrame, and hears of
 * events through Notify, which filters them by the add-in's mask and records them. The status bar
 * is subclassed with BarProc, while the Host methods go around that to the bar's own procedure.
 * Close tells the add-in and unloads it before the windows go.
 */
#include "ide.h"
#include <commctrl.h>
#include <cstring>

namespace standin {

static const char* FrameClass = "WordglintStandinIde";
static const char* ChildClass = "WordglintStandinDoc";
// Set by Create and cleared by Close. ChildProc and PumpMessages find the Ide through it, so one
// instance at a time can be in use.
static Ide* CurrentIde = nullptr;
static const char* ToolClass = "WordglintStandinTool";
// Name of the window property on the status bar that leads BarProc and BarMessage back to the
// owning Ide.
static const char* BarOwner = "WordglintStandinBarOwner";
enum { StatusId = 100, ClientId = 101, FirstChildId = 50000 };

// Right edges of the status bar's parts in pixels; -1 stretches the last one to the bar's end.
const int Ide::HostParts[4] = {100, 200, 300, -1};

// Carries OpenWindow's arguments to ChildProc. It holds a pointer to the caller's text, so it is
// valid just while the creating message is being handled.
struct ChildArgs {
    const std::string* Text;
    bool Code;
};

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file = path;
    // Keeps the trailing separator, so a file name can be appended directly. Without a separator
    // in the path, npos + 1 wraps to 0 and the result is empty.
    return file.substr(0, file.find_last_of("\\/") + 1);
}

std::string DefaultDll()
{
    // The build hands the Unix path; Wine's Z: drive is the Unix root.
    std::string path = "Z:" WORDGLINT_DEFAULT_DLL;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void PumpMessages()
{
    MSG msg;
    // Bounded: a window that invalidates itself while painting must not hang us.
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // A key taken as an accelerator has already been delivered as a command; dispatching it as
        // well would make it act twice.
        if (Ide::Current() && Ide::Current()->TranslateKeys(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Ide::SetAccelerators(const std::vector<ACCEL>& keys)
{
    // The Ide owns the table, so the old one is destroyed before it is replaced. An empty list
    // leaves no table, and TranslateKeys then answers false.
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    accelerators_ = nullptr;
    if (!keys.empty())
        accelerators_ = CreateAcceleratorTableA(const_cast<ACCEL*>(keys.data()), (int)keys.size());
}

std::vector<ACCEL> Ide::JumpKeys()
{
    return {{FVIRTKEY | FCONTROL, VK_F3, CMD_FINDNEXT},
            {FVIRTKEY | FCONTROL | FSHIFT, VK_F3, CMD_FINDPREVIOUS}};
}

bool Ide::TranslateKeys(MSG& msg)
{
    // A match sends WM_COMMAND to the frame, so accelerator commands take the same path through
    // OnFrame as menu items, the add-in first.
    return accelerators_ && main_ && TranslateAcceleratorA(main_, accelerators_, &msg);
}

void Ide::Register(HINSTANCE instance)
{
    // The status bar's class comes from the common controls, which must be loaded before the frame
    // creates the bar in WM_CREATE.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    Editor::Register(instance);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // A system colour given as a class brush must have 1 added, so that colour 0 isn't taken for
    // no brush.
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = FrameClass;
    RegisterClassA(&wc);

    WNDCLASSA cc = {};
    cc.lpfnWndProc = ChildProc;
    cc.hInstance = instance;
    cc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    cc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    cc.lpszClassName = ChildClass;
    RegisterClassA(&cc);

    WNDCLASSA tc = {};
    tc.lpfnWndProc = DefWindowProcA;
    tc.hInstance = instance;
    tc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    tc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    tc.lpszClassName = ToolClass;
    RegisterClassA(&tc);
}

Ide* Ide::Current()
{
    return CurrentIde;
}

Ide::~Ide()
{
    // Does nothing if the window is already closed or was never created.
    Close();
    SetAccelerators({});
}

HFONT Ide::MakeEditFont()
{
    // A fixed-pitch face the machine has; pixel-exact (no smoothing) so that
    // drawn text has only the colours it was drawn with.
    static const char* faces[] = {"Liberation Mono", "Courier New", "DejaVu Sans Mono"};
    HDC dc = GetDC(nullptr);
    HFONT chosen = nullptr;
    for (const char* face : faces) {
        // A negative height asks for the size of the characters themselves, without the internal
        // leading.
        HFONT f = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                              FIXED_PITCH | FF_MODERN, face);
        const HGDIOBJ old = SelectObject(dc, f);
        char got[LF_FACESIZE] = "";
        // CreateFont succeeds even for a face that isn't installed and gets a substitute on
        // selection. Reading back the name of the selected face shows whether the wanted one is
        // there.
        GetTextFaceA(dc, sizeof got, got);
        // The font must be out of the DC before the DeleteObject below, as a selected font can't
        // be deleted.
        SelectObject(dc, old);
        if (lstrcmpiA(got, face) == 0) {
            chosen = f;
            break;
        }
        DeleteObject(f);
    }
    ReleaseDC(nullptr, dc);
    // With none of the faces present, the system picks some fixed-pitch font by itself.
    if (!chosen)
        chosen = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             FIXED_PITCH | FF_MODERN, nullptr);
    return chosen;
}

HMENU Ide::BuildMenu()
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING | MF_GRAYED, 0xE100, "&Open...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, CMD_EXIT, "E&xit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");

    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, CMD_SPLIT, "&Split editor\tF6");
    AppendMenuA(view, MF_STRING, CMD_NEXTWINDOW, "&Next window");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)view, "&View");

    // Tools > Add-ins: the item with command identifier 10043 and a submenu.
    HMENU tools = CreatePopupMenu();
    HMENU addins = CreatePopupMenu();
    AppendMenuA(addins, MF_STRING, CMD_ADDINMANAGER, "Add-in &Manager...");
    AppendMenuA(addins, MF_SEPARATOR, 0, nullptr);
    // AppendMenu with MF_POPUP puts the submenu handle in the place of the identifier; this
    // structure can give the item both, so that an add-in can find it by its identifier.
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.wID = ADDIN_MENUITEM;
    item.hSubMenu = addins;
    item.dwTypeData = (char*)"&Add-ins";
    InsertMenuItemA(tools, 0, TRUE, &item);
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)tools, "&Tools");

    // Must stay the fourth entry: OnFrame and RebuildMenu fetch it as GetSubMenu(menu, 3) for the
    // MDI client, which lists the open windows in it.
    HMENU window = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, CMD_ABOUT, "&About");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help");
    return bar;
}

bool Ide::Create(const std::string& settingsFile, int width, int height)
{
    CurrentIde = this;
    // The junk goes in before the real values, which would otherwise be overwritten.
    FillJunk(handles_);
    FillJunk(data_);
    FillJunk(dataTail_);
    // Copies at most MAX_PATH - 1 characters and ends them with a NUL.
    lstrcpynA(data_.SettingsFile, settingsFile.c_str(), MAX_PATH);
    font_ = MakeEditFont();
    handles_.EditFont = font_;
    handles_.EditWindow = nullptr;
    // Gets the address of the field, not its value, because the current editor changes with each
    // window switch.
    recorder_.EditWindowSource = &handles_.EditWindow;

    const HINSTANCE inst = GetModuleHandleA(nullptr);
    HMENU menu = BuildMenu();
    // Must be set before the window is created: WM_CREATE runs inside CreateWindowExA and takes
    // the Window submenu from this handle.
    handles_.MainMenu = menu;
    main_ = CreateWindowExA(0, FrameClass, "Wordglint stand-in IDE",
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, width, height, nullptr,
                            menu, inst, this);
    if (!main_) {
        error_ = "the main window was not created";
        return false;
    }
    handles_.MainWindow = main_;
    // status_ was filled in by WM_CREATE during the call above, so it is known only now.
    handles_.StatusBar = status_;
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
    return true;
}

void Ide::Close()
{
    if (!main_)
        return;
    // Tells WM_DESTROY that the add-in is already being unloaded here. The add-in goes first, so
    // its close notice arrives while the windows still exist.
    closing_ = true;
    UnloadAddin();
    DestroyWindow(main_);
    main_ = client_ = status_ = tool_ = nullptr;
    // The editors were created with this font, so it is deleted after the windows that use it.
    if (font_)
        DeleteObject(font_);
    font_ = nullptr;
    if (CurrentIde == this)
        CurrentIde = nullptr;
}

bool Ide::LoadAddin(const std::string& dllPath)
{
    module_ = LoadLibraryA(dllPath.c_str());
    if (!module_) {
        error_ = "LoadLibrary(" + dllPath + ") failed, error " + std::to_string(GetLastError());
        return false;
    }
    auto install = (InstallAddinFn)(void*)GetProcAddress(module_, "InstallAddin");
    auto proc = (AddinProcFn)(void*)GetProcAddress(module_, "AddinProc");
    if (!install || !proc) {
        // Names one export; when both are missing, that is InstallAddin.
        error_ = std::string("export missing: ") + (!install ? "InstallAddin" : "AddinProc");
        FreeLibrary(module_);
        module_ = nullptr;
        return false;
    }
    // If this fails the module stays loaded, and UnloadAddin frees it later.
    return InstallAddin(install, proc);
}

bool Ide::InstallAddin(InstallAddinFn install, AddinProcFn proc, bool buildMenu)
{
    install_ = install;
    hook_ = install(main_);
    if (!hook_) {
        error_ = "InstallAddin returned no hook record";
        install_ = nullptr;
        return false;
    }
    // Wants tests this copy of the first mask.
    mask_ = hook_->Masks[0];
    // Set after the install call has returned, so events raised while it runs aren't sent to the
    // add-in: Notify drops them without a procedure.
    proc_ = proc;
    if (buildMenu)
        SendMenuBuild();
    return true;
}

void Ide::UnloadAddin(bool close)
{
    // The close notice is still subject to the add-in's mask.
    if (proc_ && close)
        Notify(main_, ADDIN_CLOSE, 0, 0);
    // Cleared before the library is freed, so that a later event can't call into code that is no
    // longer mapped.
    proc_ = nullptr;
    install_ = nullptr;
    hook_ = nullptr;
    mask_ = 0;
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
}

bool Ide::Wants(UINT message) const
{
    // This notice is 32 above the base and so has no bit in the 32-bit mask. The others do:
    // ADDIN_SELCHANGE, 0x0476 - 0x0464, is bit 18.
    if (message == ADDIN_PROCCHANGE)
        return true;
    if (message < ADDIN_NOTICEBASE || message >= ADDIN_NOTICEBASE + 32)
        return false;
    return (mask_ >> (message - ADDIN_NOTICEBASE)) & 1;
}

LRESULT Ide::Notify(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unwanted notice answers 0, which WM_COMMAND reads as not handled by the add-in.
    if (!proc_ || !Wants(message))
        return 0;
    if (NoticeObserver)
        NoticeObserver(hWin, message, wParam, lParam);
    const size_t at = recorder_.Start(Channel::Notice, hWin, message, wParam, lParam);
    const LRESULT result = proc_(hWin, message, wParam, lParam);
    recorder_.Finish(at, result);
    return result;
}

void Ide::SendMenuBuild()
{
    Notify(main_, ADDIN_MENUBUILD, 0, 0);
    // Changes to a window's menu bar don't show until it is redrawn.
    DrawMenuBar(main_);
}

void Ide::RebuildMenu()
{
    HMENU old = handles_.MainMenu;
    HMENU fresh = BuildMenu();
    handles_.MainMenu = fresh;
    // The old menu is destroyed last, once neither the frame nor the MDI client uses it; SetMenu
    // doesn't destroy the menu it replaces. The fresh one has no add-in items until the notice at
    // the end lets the add-in put them in.
    SetMenu(main_, fresh);
    SendMessageA(client_, WM_MDISETMENU, (WPARAM)fresh, (LPARAM)GetSubMenu(fresh, 3));
    DestroyMenu(old);
    SendMenuBuild();
}

LRESULT Ide::ReplacePaneProc(HWND pane, WNDPROC old, WNDPROC replacement)
{
    // The procedure is swapped only while `old` is still the pane's current one; if another has
    // been put on top, it stays. The add-in is told in both cases.
    if ((WNDPROC)GetWindowLongPtrA(pane, GWLP_WNDPROC) == old)
        SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)replacement);
    return Notify(pane, ADDIN_PROCCHANGE, (WPARAM)old, (LPARAM)replacement);
}

HWND Ide::OpenWindow(const std::string& title, const std::string& text, bool code)
{
    ChildArgs args{&text, code};
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = ChildClass;
    mcs.szTitle = title.c_str();
    mcs.hOwner = GetModuleHandleA(nullptr);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = tiled_ ? 0 : WS_MAXIMIZE;
    mcs.lParam = (LPARAM)&args;
    // Sent, not posted, so the child and its editor exist on return and `args` may live on this
    // stack.
    const HWND child = (HWND)SendMessageA(client_, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (tiled_)
        SendMessageA(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
    return child;
}

void Ide::SetTiled(bool tiled)
{
    tiled_ = tiled;
    const HWND active = ActiveChild();
    // With no child open, just the flag is kept, and OpenWindow uses it for the next window.
    if (!active)
        return;
    if (tiled) {
        SendMessageA(client_, WM_MDIRESTORE, (WPARAM)active, 0);
        SendMessageA(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
    } else {
        SendMessageA(client_, WM_MDIMAXIMIZE, (WPARAM)active, 0);
    }
    UpdateWindow(client_);
}

HWND Ide::ToolWindow()
{
    // Created at first use and then reused. It is owned by the frame, so it is destroyed along
    // with it, and Close forgets the handle. It opens 8 pixels right of the frame, clear of what
    // the frame shows.
    if (!tool_ && main_) {
        RECT frame;
        GetWindowRect(main_, &frame);
        tool_ = CreateWindowExA(WS_EX_TOOLWINDOW, ToolClass, "Output",
                                WS_POPUP | WS_CAPTION | WS_VISIBLE, frame.right + 8, frame.top, 150,
                                100, main_, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    return tool_;
}

void Ide::FocusToolWindow()
{
    if (const HWND tool = ToolWindow()) {
        SetActiveWindow(tool);
        SetFocus(tool);
    }
}

void Ide::CloseWindow(HWND child)
{
    SendMessageA(client_, WM_MDIDESTROY, (WPARAM)child, 0);
}

void Ide::Activate(HWND child)
{
    SendMessageA(client_, WM_MDIACTIVATE, (WPARAM)child, 0);
}

HWND Ide::ActiveChild() const
{
    return (HWND)SendMessageA(client_, WM_MDIGETACTIVE, 0, 0);
}

// Both children of a switch get the message. Going from A to B, the call for A tells the add-in
// while A's editor is still the current one and clears activeChild_; the call for B makes B's
// editor current, then tells the add-in and stores B. Closing the last window has no gaining side,
// and the current editor becomes null.
void Ide::OnChildActivate(HWND child, HWND losing, HWND gaining)
{
    // The losing window is told while its editor is still the current one;
    // the gaining window once its editor has become it.
    // Wine's MDI repeats WM_MDIACTIVATE around maximized windows; a switch is
    // told once to each side.
    if (child == losing && losing != activeChild_)
        return;
    if (child == gaining && gaining == activeChild_)
        return;
    if (child == gaining)
        handles_.EditWindow = EditorOf(gaining);
    Notify(child, ADDIN_ACTIVATE, (WPARAM)losing, (LPARAM)gaining);
    if (child == gaining)
        activeChild_ = gaining;
    if (child == losing) {
        activeChild_ = nullptr;  // told; no repeat until it gains again
        if (!gaining)
            handles_.EditWindow = nullptr;
    }
}

void Ide::OnSelChange(HWND, const SelChangeRecord* sel)
{
    // Lives on the stack, so the add-in can use it just during the notice.
    SelChangeSource source;
    FillJunk(source);
    source.Editor = sel->From;
    Editor* ed = Editor::From(sel->From);
    if (ed && status_) {
        char where[48];
        const LONG line = ed->LineFromChar(sel->CpMax);
        // Both numbers count from 1: an end at 12 in a line starting at 10 gives Col 3. This
        // counts characters, not display cells, so a tab is one.
        wsprintfA(where, "Ln %ld, Col %ld", line + 1, sel->CpMax - ed->LineStart(line) + 1);
        HostSetText(0, where);
    }
    if (LateSelections) {
        // Stores a copy, since `sel` points into the message being handled. The status text above
        // is updated at once; the add-in hears of it when TellLateSelections runs.
        lateSelections_.push_back(*sel);
        return;
    }
    for (int i = 0; i < SelectionTells; ++i)
        Notify(main_, ADDIN_SELCHANGE, (WPARAM)&source, (LPARAM)sel);
}

void Ide::TellLateSelections()
{
    std::vector<SelChangeRecord> kept;
    // Swapped out first, because a notice may cause a new selection that is pushed onto
    // lateSelections_ while this loop runs. Such a selection waits for the next call.
    kept.swap(lateSelections_);
    for (const SelChangeRecord& sel : kept) {
        SelChangeSource source;
        FillJunk(source);
        source.Editor = sel.From;
        for (int i = 0; i < SelectionTells; ++i)
            Notify(main_, ADDIN_SELCHANGE, (WPARAM)&source, (LPARAM)&sel);
    }
}

LRESULT CALLBACK Ide::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Ide* self = (Ide*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    // main_ is set here because OnFrame uses it during creation, before CreateWindowExA has
    // returned. Messages that come even earlier find no Ide and get the default handling.
    if (message == WM_NCCREATE) {
        self = (Ide*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        self->main_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)self);
    }
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->OnFrame(message, wParam, lParam);
}

LRESULT Ide::OnFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const HINSTANCE inst = GetModuleHandleA(nullptr);
        status_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP,
                                  0, 0, 0, 0, main_, (HMENU)StatusId, inst, nullptr);
        // The property comes first, as BarProc looks up its Ide through it. The texts come after
        // barProc_ is known, since ToBar does nothing without it.
        SetPropA(status_, BarOwner, (HANDLE)this);
        barProc_ = (WNDPROC)SetWindowLongPtrA(status_, GWLP_WNDPROC, (LONG_PTR)BarProc);
        HostSetParts(std::vector<int>(HostParts, HostParts + 4));
        HostSetText(0, "Ln 1, Col 1");
        HostSetText(1, "INS");
        HostSetText(2, "stand-in");
        CLIENTCREATESTRUCT ccs = {GetSubMenu(handles_.MainMenu, 3), FirstChildId};
        client_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                  0, 0, 0, 0, main_, (HMENU)ClientId, inst, &ccs);
        return 0;
    }
    case WM_SIZE: {
        // The bar places itself at the bottom on this message, whatever the parameters, so its
        // height can be read afterwards and taken off the client's.
        SendMessageA(status_, WM_SIZE, 0, 0);
        RECT bar;
        GetWindowRect(status_, &bar);
        MoveWindow(client_, 0, 0, LOWORD(lParam), HIWORD(lParam) - (bar.bottom - bar.top), TRUE);
        // Passing this on to DefFrameProcA would stretch the MDI client over the whole frame,
        // status bar included.
        return 0;
    }
    case HOST_GETHANDLES:
    case HOST_GETDATA:
    case HOST_GETMENUID: {
        const size_t at = recorder_.Start(Channel::Query, main_, message, wParam, lParam);
        // The first two answers are addresses of members, so an add-in that keeps one sees later
        // changes such as a new current editor. The counter advances only when MenuIdAnswer isn't
        // set.
        const LRESULT result = message == HOST_GETHANDLES ? (LRESULT)&handles_
                               : message == HOST_GETDATA  ? (LRESULT)&data_
                               : MenuIdAnswer             ? (LRESULT)MenuIdAnswer()
                                                          : (LRESULT)nextMenuId_++;
        if (message == HOST_GETMENUID)
            lastMenuId_ = (UINT)result;
        if (OnQuery)
            OnQuery(message);
        recorder_.Finish(at, result);
        return result;
    }
    case WM_COMMAND: {
        // Every command goes to the add-in first, its own included.
        if (Notify(main_, ADDIN_COMMAND, wParam, lParam))
            return 0;
        const HWND child = ActiveChild();
        switch (LOWORD(wParam)) {
        // Posted, so the window isn't destroyed while this command is still being handled.
        case CMD_EXIT: PostMessageA(main_, WM_CLOSE, 0, 0); return 0;
        case CMD_SPLIT:
            if (Editor* ed = child ? Editor::From(EditorOf(child)) : nullptr)
                ed->SetSplit(!ed->Split());
            return 0;
        case CMD_NEXTWINDOW: SendMessageA(client_, WM_MDINEXT, 0, 0); return 0;
        case CMD_ABOUT:
        case CMD_ADDINMANAGER: return 0;
        }
        // Other commands go on to DefFrameProcA, which handles the entries of the window list.
        break;
    }
    case WM_CLOSE: Close(); return 0;
    case WM_DESTROY:
        // When the frame is destroyed without Close, the add-in still has to be told and unloaded;
        // through Close this has already happened.
        if (!closing_)
            UnloadAddin();
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(main_, client_, message, wParam, lParam);
}

LRESULT Ide::ToBar(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the bar's original procedure directly, so these calls pass neither BarProc with its
    // refusals and observers nor a procedure that an add-in has put on top.
    return status_ && barProc_ ? CallWindowProcA(barProc_, status_, message, wParam, lParam) : 0;
}

LRESULT Ide::HostSetParts(const std::vector<int>& edges)
{
    return ToBar(SB_SETPARTS, edges.size(), (LPARAM)edges.data());
}

LRESULT Ide::HostSetText(int part, const std::string& text, int type)
{
    // The part number is in the low byte and the drawing type in the bits above it, so both fit in
    // one parameter.
    return ToBar(SB_SETTEXTA, (WPARAM)(part | type), (LPARAM)text.c_str());
}

LRESULT Ide::HostSetOwnerDrawn(int part, DWORD value, int type)
{
    // For an owner-drawn part the bar doesn't read the value as text but hands it to whoever draws
    // the part.
    return ToBar(SB_SETTEXTA, (WPARAM)(part | type | SBT_OWNERDRAW), (LPARAM)value);
}

void Ide::HostSimple(bool on, const std::string& text)
{
    ToBar(SB_SIMPLE, on, 0);
    // In simple mode the bar shows one text across its width, kept apart from the texts of the
    // parts, which return when the mode ends.
    if (on)
        ToBar(SB_SETTEXTA, SB_SIMPLEID, (LPARAM)text.c_str());
}

bool Ide::Simple() const
{
    return status_ && barProc_ && CallWindowProcA(barProc_, status_, SB_ISSIMPLE, 0, 0);
}

LRESULT Ide::BarMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    Ide* owner = (Ide*)GetPropA(bar, BarOwner);
    // A bar that isn't the owner's status bar gets the message in the ordinary way, through
    // whatever procedures it has.
    if (!owner || owner->status_ != bar)
        return SendMessageA(bar, message, wParam, lParam);
    return owner->ToBar(message, wParam, lParam);
}

void Ide::SetSettingsField(const char (&bytes)[MAX_PATH])
{
    // Copies the whole field as it is, with or without a NUL, unlike Create, which always ends the
    // path.
    memcpy(data_.SettingsFile, bytes, MAX_PATH);
}

LRESULT CALLBACK Ide::BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    Ide* self = (Ide*)GetPropA(bar, BarOwner);
    // `self` was read before the property goes, so this last message still reaches the original
    // procedure.
    if (message == WM_NCDESTROY)
        RemovePropA(bar, BarOwner);
    if (!self || !self->barProc_)
        return DefWindowProcA(bar, message, wParam, lParam);
    LRESULT answer = 0;
    // A true result ends the message here with the answer given; neither the bar nor BarAfter sees
    // it.
    if (self->BarBefore && self->BarBefore(message, wParam, lParam, answer))
        return answer;
    // A refusal answers FALSE and leaves the bar as it was. BarAfter still hears of it.
    if ((message == SB_SETPARTS && self->RefuseSetParts) ||
        (message == SB_SETTEXTA && self->RefuseSetText))
        answer = FALSE;
    else
        answer = CallWindowProcA(self->barProc_, bar, message, wParam, lParam);
    if (self->BarAfter)
        self->BarAfter(message, wParam, lParam, answer);
    return answer;
}

LRESULT CALLBACK Ide::ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Ide* ide = CurrentIde;
    switch (message) {
    case WM_CREATE: {
        // For an MDI child the creation parameter is the MDICREATESTRUCT, whose lParam holds what
        // OpenWindow passed.
        const MDICREATESTRUCTA* mcs =
            (const MDICREATESTRUCTA*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        const ChildArgs* args = (const ChildArgs*)mcs->lParam;
        const HWND editor = Editor::Create(hwnd, args->Code ? CODE_EDITOR_ID : TEXT_EDITOR_ID,
                                           ide->font_, &ide->recorder_, ide->OwnDcPanes);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)editor);
        Editor::From(editor)->SetText(*args->Text);
        break;
    }
    case WM_SIZE: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        MoveWindow(EditorOf(hwnd), 0, 0, rc.right, rc.bottom, TRUE);
        // Goes on to DefMDIChildProcA, which needs WM_SIZE to keep maximized children in order.
        break;
    }
    // The focus belongs in the editor, so the child passes it on when it is activated.
    case WM_SETFOCUS: SetFocus(EditorOf(hwnd)); return 0;
    case WM_NOTIFY: {
        const SelChangeRecord* sel = (const SelChangeRecord*)lParam;
        // The record starts with the same three fields as the standard notification header, so
        // Code can be read before the kind of notice is known.
        if (ide && sel->Code == EDITOR_SELCHANGE)
            ide->OnSelChange(hwnd, sel);
        return 0;
    }
    // wParam is the child being deactivated and lParam the one being activated; either can be
    // null.
    case WM_MDIACTIVATE:
        if (ide)
            ide->OnChildActivate(hwnd, (HWND)wParam, (HWND)lParam);
        break;
    }
    return DefMDIChildProcA(hwnd, message, wParam, lParam);
}

}  // namespace standin
