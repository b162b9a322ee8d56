#include "fixture.h"
#include <cstring>
#include <fstream>

namespace standin {

// ---- fixture ---------------------------------------------------------------------

std::string FreshSettingsPath()
{
    static int counter = 0;
    char name[64];
    // The process id keeps parallel runs apart, the counter the fixtures within one run. The name
    // is appended to TempDir as it is, so TempDir has to end in a separator.
    snprintf(name, sizeof name, "wordglint-%lu-%d.ini", (unsigned long)GetCurrentProcessId(),
             ++counter);
    std::string path = Settings().TempDir + name;
    // Process ids come round again, so an old file may have this name; a fixture without
    // IniContent must start with no file at all.
    DeleteFileA(path.c_str());
    return path;
}

Fixture::Fixture(const FixtureOptions& options)
{
    SettingsFile = FreshSettingsPath();
    if (options.UnterminatedSettingsPath) {
        // The same folder, a name padded to make the path 259 characters long.
        const size_t dot = SettingsFile.rfind('.');
        // MAX_PATH is 260, so a 60-character path gets 199 letters before its dot and ends up 259
        // long. The count is unsigned: the path must not exceed 259 beforehand.
        SettingsFile.insert(dot, std::string(MAX_PATH - 1 - SettingsFile.size(), 'p'));
    }
    if (!options.IniContent.empty())
        WriteFile(SettingsFile, options.IniContent);
    if (!ide.Create(SettingsFile, options.Width, options.Height)) {
        // Returning here still leaves a constructed object, so the destructor runs as usual; Ready
        // staying false is what tells the scenario.
        ADD_FAILURE() << "IDE not created: " << ide.Error();
        return;
    }
    if (options.UnterminatedSettingsPath) {
        char field[MAX_PATH];
        memcpy(field, SettingsFile.c_str(), MAX_PATH - 1);
        field[MAX_PATH - 1] = 'X';
        // Set between Create and LoadAddin, so that the field already lacks its NUL when the
        // add-in is loaded.
        ide.SetSettingsField(field);
    }
    ide.SetTiled(options.Tiled);
    const std::string dll = options.DllPath.empty() ? Settings().DllPath : options.DllPath;
    if (options.LoadAddin && !ide.LoadAddin(dll)) {
        ADD_FAILURE() << "add-in not loaded: " << ide.Error();
        return;
    }
    PumpMessages();
    Ready = true;
}

FixtureOptions NoAddin()
{
    FixtureOptions o;
    o.LoadAddin = false;
    return o;
}

std::string PrivateDllCopy(const std::string& tag)
{
    char name[96];
    // A second call with the same tag in one process aims at the same file. An empty result passed
    // on as DllPath would select the usual add-in, so test it first.
    snprintf(name, sizeof name, "Wordglint-%lu-%s.dll", (unsigned long)GetCurrentProcessId(),
             tag.c_str());
    const std::string path = Settings().TempDir + name;
    // A copy pinned by an earlier run of the same name stays; a fresh name is made then.
    if (!CopyFileA(Settings().DllPath.c_str(), path.c_str(), FALSE))
        return std::string();
    return path;
}

Fixture::~Fixture()
{
    // A scenario's bar hooks capture its locals, gone by now; the unload
    // still writes to the bar.
    ide.BarBefore = nullptr;
    ide.BarAfter = nullptr;
    ide.Close();
    PumpMessages();
    DeleteFileA(SettingsFile.c_str());
}

HWND Fixture::OpenCode(const std::string& text, const std::string& title)
{
    const HWND child = ide.OpenWindow(title, text, true);
    PumpMessages();
    return Ide::EditorOf(child);
}

HWND Fixture::OpenText(const std::string& text, const std::string& title)
{
    const HWND child = ide.OpenWindow(title, text, false);
    PumpMessages();
    return Ide::EditorOf(child);
}

// ---- editor helpers ----------------------------------------------------------------

Editor& Ed(HWND editor)
{
    return *Editor::From(editor);
}

void SetText(HWND editor, const std::string& text)
{
    SendMessageA(editor, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

void Select(HWND editor, LONG cpMin, LONG cpMax)
{
    CHARRANGE range = {cpMin, cpMax};
    SendMessageA(editor, EM_EXSETSEL, 0, (LPARAM)&range);
}

void ScrollTo(HWND editor, int pane, int topLine, int leftCol)
{
    Ed(editor).ScrollTo(pane, topLine, leftCol);
}

static const EditorRecord* RecordOf(HWND editor)
{
    // The window's extra bytes hold the record's address at offset 0. PaneA and PaneB dereference
    // it unchecked, so pass them editor controls only.
    return (const EditorRecord*)GetWindowLongPtrA(editor, 0);
}

HWND PaneA(HWND editor)
{
    return RecordOf(editor)->PaneA;
}
HWND PaneB(HWND editor)
{
    return RecordOf(editor)->PaneB;
}

POINTL PosFromChar(HWND editor, LONG index)
{
    // An unlikely starting value shows when the control wrote nothing, which a zeroed point would
    // hide.
    POINTL pt = {-12345, -12345};
    SendMessageA(editor, EM_POSFROMCHAR, (WPARAM)&pt, index);
    return pt;
}

LONG CharFromPos(HWND editor, LONG x, LONG y)
{
    POINTL pt = {x, y};
    return (LONG)SendMessageA(editor, EM_CHARFROMPOS, 0, (LPARAM)&pt);
}

RECT EditorRect(HWND editor)
{
    RECT rc = {-1, -1, -1, -1};
    SendMessageA(editor, EM_GETRECT, 0, (LPARAM)&rc);
    return rc;
}

LONG TextRange(HWND editor, LONG cpMin, LONG cpMax, std::string& out)
{
    // The whole buffer is handed back, not just the text, so that a caller can see how far the
    // control wrote. After three characters and a NUL, out[4] onward still reads '#'.
    std::vector<char> buffer(Ed(editor).Text().size() + 64, '#');
    TEXTRANGEA range;
    range.chrg.cpMin = cpMin;
    range.chrg.cpMax = cpMax;
    range.lpstrText = buffer.data();
    const LONG n = (LONG)SendMessageA(editor, EM_GETTEXTRANGE, 0, (LPARAM)&range);
    out.assign(buffer.data(), buffer.size());
    return n;
}

static LPARAM PointIn(HWND pane, LONG index)
{
    Editor& ed = Ed(GetParent(pane));
    const POINT pt = ed.PosFromChar(ed.PaneIndex(pane), index);
    // One pixel in from the character's top left corner, to hit the character itself and not its
    // border with a neighbour.
    return MAKELPARAM(pt.x + 1, pt.y + 1);
}

void ClickChar(HWND pane, LONG index, bool shift)
{
    const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
    SendMessageA(pane, WM_LBUTTONDOWN, keys, PointIn(pane, index));
    // The button is already up in this message, so only the shift flag remains: 5 becomes 4.
    // PointIn is evaluated again because the press may have scrolled the pane.
    SendMessageA(pane, WM_LBUTTONUP, keys & ~MK_LBUTTON, PointIn(pane, index));
}

void DoubleClickChar(HWND pane, LONG index)
{
    ClickChar(pane, index);
    SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, PointIn(pane, index));
    SendMessageA(pane, WM_LBUTTONUP, 0, PointIn(pane, index));
}

void DragChars(HWND pane, LONG fromIndex, LONG toIndex)
{
    SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, PointIn(pane, fromIndex));
    SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, PointIn(pane, toIndex));
    SendMessageA(pane, WM_LBUTTONUP, 0, PointIn(pane, toIndex));
}

void PressKey(HWND pane, UINT key, bool shift)
{
    BYTE state[256];
    GetKeyboardState(state);
    const BYTE saved = state[VK_SHIFT];
    // WM_KEYDOWN carries no shift flag; a handler asks the thread's key state, where 0x80 means
    // down. The state has to stay set until both messages are handled, and is put back after. Sent
    // directly, the key bypasses TranslateMessage and so produces no WM_CHAR.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageA(pane, WM_KEYDOWN, key, 1);
    SendMessageA(pane, WM_KEYUP, key, 0xC0000001);
    state[VK_SHIFT] = saved;
    SetKeyboardState(state);
}

// ---- the host's notices and the message queue ----------------------------------------

LRESULT NotifySelection(Ide& ide, HWND editor, LONG cpMin, LONG cpMax, WORD type)
{
    SelChangeSource source;
    FillJunk(source);
    // Assigned after FillJunk, which would otherwise overwrite it. Both records live on this stack
    // frame, so they are valid only during the Notify call.
    source.Editor = editor;
    SelChangeRecord sel = {};
    sel.From = editor;
    sel.Code = EDITOR_SELCHANGE;
    sel.CpMin = cpMin;
    sel.CpMax = cpMax;
    sel.SelType = type;
    return ide.Notify(ide.Main(), ADDIN_SELCHANGE, (WPARAM)&source, (LPARAM)&sel);
}

void ParkFocus(Ide& ide)
{
    SetFocus(ide.StatusBar());
}

void TellSwitch(Ide& ide, HWND from, HWND to)
{
    // The handle comes first, so that an add-in reading it during either notice already sees the
    // new editor. Both notices carry the same pair; the window notified tells loss from gain.
    ide.Handles().EditWindow = Ide::EditorOf(to);
    ide.Notify(from, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
    ide.Notify(to, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
}

WNDPROC TellInsidePaneMessage::below_;
UINT TellInsidePaneMessage::message_;
std::function<void()> TellInsidePaneMessage::tell_;

TellInsidePaneMessage::TellInsidePaneMessage(HWND pane, UINT message, std::function<void()> tell)
    : pane_(pane)
{
    message_ = message;
    tell_ = std::move(tell);
    // Installed last, since Proc needs message_ and tell_ in place. below_ is shared and can serve
    // only one hooked pane at a time.
    below_ = (WNDPROC)SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)Proc);
}

TellInsidePaneMessage::~TellInsidePaneMessage()
{
    tell_ = nullptr;
}

void TellInsidePaneMessage::PutBack()
{
    // Overwrites whatever procedure the pane has now, so call it only while Proc is on top; a
    // later subclass would be cut out of the chain.
    SetWindowLongPtrA(pane_, GWLP_WNDPROC, (LONG_PTR)below_);
}

LRESULT CALLBACK TellInsidePaneMessage::Proc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == message_ && tell_) {
        const std::function<void()> tell = tell_;
        // Cleared before the call: if tell makes the pane get the same message again, the nested
        // Proc finds it empty and just passes on. The local copy keeps the function alive
        // meanwhile.
        tell_ = nullptr;
        tell();
    }
    return CallWindowProcA(below_, pane, message, wParam, lParam);
}

// ---- menus and files -----------------------------------------------------------------

std::vector<MenuItem> MenuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    // For an invalid menu the count is -1, so the loop is skipped and the list comes back empty.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        items.push_back(
            {info.wID, info.fType, (info.fType & MFT_SEPARATOR) ? "" : text, info.hSubMenu});
    }
    return items;
}

HMENU SubmenuOf(HMENU menu, UINT commandId)
{
    for (const MenuItem& item : MenuItems(menu)) {
        // An item with the right command but no submenu does not end the search. Popups are
        // searched depth first, so the first match in menu order wins.
        if (item.Id == commandId && item.Submenu)
            return item.Submenu;
        if (item.Submenu)
            if (HMENU found = SubmenuOf(item.Submenu, commandId))
                return found;
    }
    return nullptr;
}

static void DescribeMenu(HMENU menu, const std::string& path, std::vector<std::string>& out)
{
    for (const MenuItem& item : MenuItems(menu)) {
        // A popup appended without an identifier of its own has its handle for one: that
        // changes with every rebuilt menu.
        const bool handleId = item.Submenu && item.Id == (UINT)(UINT_PTR)item.Submenu;
        // A separator with identifier 0 at the top level gives "/0:2048:". Nested paths are built
        // from captions, not identifiers, so they too survive a rebuilt menu.
        out.push_back(path + "/" + (handleId ? std::string("popup") : std::to_string(item.Id)) +
                      ":" + std::to_string(item.Type) + ":" + item.Text);
        if (item.Submenu)
            DescribeMenu(item.Submenu, path + "/" + item.Text, out);
    }
}

std::vector<std::string> MenuTree(HMENU menu)
{
    std::vector<std::string> out;
    DescribeMenu(menu, "", out);
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return (bool)out;
}

static std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::pair<std::string, std::string>> IniSection(const std::string& path,
                                                            const std::string& section)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream in(ReadFile(path));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && line[0] == '[') {
            // The whole trimmed line must match, in either case. A section that occurs twice
            // contributes the keys of both; a line such as a=b=c splits at its first equals sign.
            inside = lstrcmpiA(line.c_str(), ("[" + section + "]").c_str()) == 0;
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return keys;
}

// ---- dialogs --------------------------------------------------------------------------

static std::vector<DialogDriver*> Drivers;

DialogDriver::DialogDriver(const std::string& title, std::function<void(HWND)> act, double seconds)
    : title_(title), act_(std::move(act)), deadline_(GetTickCount() + (DWORD)(seconds * 1000))
{
    // Without a window the timer gets an identifier chosen by Windows; OnTimer looks it up in
    // Drivers to find its object.
    timer_ = SetTimer(nullptr, 0, 50, OnTimer);
    Drivers.push_back(this);
}

DialogDriver::~DialogDriver()
{
    if (timer_)
        KillTimer(nullptr, timer_);
    for (size_t i = 0; i < Drivers.size(); ++i)
        if (Drivers[i] == this)
            Drivers.erase(Drivers.begin() + i);
}

struct FindArgs {
    const std::string* Title;
    HWND Found;
};

static BOOL CALLBACK FindTitled(HWND window, LPARAM lParam)
{
    FindArgs* args = (FindArgs*)lParam;
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && *args->Title == text) {
        args->Found = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    for (DialogDriver* d : Drivers) {
        if (d->timer_ != id)
            continue;
        FindArgs args{&d->title_, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), FindTitled, (LPARAM)&args);
        if (args.Found) {
            // Stopped before act_ runs, because act_ may pump messages and a further tick would
            // call it again. The return below leaves the loop at once, so act_ may add drivers to
            // the list.
            KillTimer(nullptr, d->timer_);
            d->timer_ = 0;
            d->found_ = true;
            d->act_(args.Found);
        } else if ((LONG)(GetTickCount() - d->deadline_) > 0) {
            // The signed difference holds across the tick counter's wrap: with the deadline at 100
            // and the counter at 0xFFFFFF00 it is -356, so not yet due.
            KillTimer(nullptr, d->timer_);
            d->timer_ = 0;
            d->timedOut_ = true;
        }
        return;
    }
}

}  // namespace standin
