// The host's side: its records, queries, menu and the notices it sends,
// checked with a probe add-in of the stand-in's own (mask chosen per case).
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "sequence.h"
#include "fresh_screen.h"
#include <commctrl.h>
#include <ostream>

using namespace standin;

namespace {

// What a selection notice's two records held: the editor at +4 of the
// first, the range and type of the second.
struct Told {
    HWND Editor;
    LONG Min, Max;
    WORD Type;
    bool operator==(const Told& o) const
    {
        return Editor == o.Editor && Min == o.Min && Max == o.Max && Type == o.Type;
    }
};

std::ostream& operator<<(std::ostream& s, const Told& t)
{
    return s << "editor " << (const void*)t.Editor << " " << t.Min << "," << t.Max << " type "
             << t.Type;
}

// The probe: asks nothing at install, returns a chosen mask, and copies what
// the selection notice's records hold while they are valid (during the call).
struct ProbeState {
    HookRecord Hook;
    LRESULT Result = 7;
    std::vector<Told> Sels;  // each selection notice's
    // At ADDIN_CLOSE: whether the main window and the current editor were still there.
    BOOL MainAtClose = -1, EditorAtClose = -1;
} Probe;

HookRecord* WINAPI ProbeInstall(HWND)
{
    return &Probe.Hook;
}

LRESULT WINAPI ProbeProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ADDIN_SELCHANGE) {
        const BYTE* source = (const BYTE*)wParam;
        const BYTE* sel = (const BYTE*)lParam;
        Probe.Sels.push_back({*(const HWND*)(source + 4), *(const LONG*)(sel + 12),
                              *(const LONG*)(sel + 16), *(const WORD*)(sel + 20)});
    }
    if (message == ADDIN_CLOSE) {
        const HostHandles& h = Ide::Current()->Handles();
        Probe.MainAtClose = IsWindow(h.MainWindow);
        Probe.EditorAtClose = IsWindow(h.EditWindow);
    }
    return Probe.Result;
}

void InstallProbe(Ide& ide, uint32_t mask)
{
    Probe = ProbeState();
    Probe.Hook = HookRecord{{mask, 0, 0, 0}};
    ide.InstallAddin(ProbeInstall, ProbeProc);
}

template <class T> T At(const void* record, size_t offset)
{
    return *(const T*)((const BYTE*)record + offset);
}

}  // namespace

// The three queries and the fields at their offsets
TEST(StandinHost, ThreeQueriesAndFieldOffsets)
{
    Fixture f(NoAddin());
    const HWND main = f.ide.Main();
    const void* handles = (const void*)SendMessageA(main, HOST_GETHANDLES, 0, 0);
    const void* data = (const void*)SendMessageA(main, HOST_GETDATA, 0, 0);
    ASSERT_TRUE(handles && data);
    EXPECT_EQ((const void*)SendMessageA(main, HOST_GETHANDLES, 0, 0),
              handles);  // one record for life
    EXPECT_EQ(At<HWND>(handles, 0x04), main);
    EXPECT_EQ(At<HMENU>(handles, 0x14), GetMenu(main));
    EXPECT_EQ(At<HWND>(handles, 0x10), (HWND) nullptr);  // no editor open yet

    const HWND bar = At<HWND>(handles, 0x64);
    char cls[64] = "";
    GetClassNameA(bar, cls, sizeof cls);
    EXPECT_EQ(lstrcmpiA(cls, STATUSCLASSNAMEA), 0);
    EXPECT_EQ(StatusParts(bar), (std::vector<int>{100, 200, 300, -1}));

    // The edit font is fixed-pitch: every glyph as wide as the editor's cell.
    const HFONT font = At<HFONT>(handles, 0x90);
    HDC dc = GetDC(main);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE narrow, wide;
    GetTextExtentPoint32A(dc, "i", 1, &narrow);
    GetTextExtentPoint32A(dc, "W", 1, &wide);
    SelectObject(dc, old);
    ReleaseDC(main, dc);
    EXPECT_EQ(narrow.cx, wide.cx);

    EXPECT_EQ(std::string(At<const char*>(&data, 0) + 0x21C), f.SettingsFile);

    const UINT id1 = (UINT)SendMessageA(main, HOST_GETMENUID, 0, 0);
    const UINT id2 = (UINT)SendMessageA(main, HOST_GETMENUID, 0, 0);
    EXPECT_NE(id1, 0u);
    EXPECT_NE(id2, 0u);
    EXPECT_NE(id1, id2);

    // EditWindow follows the active window; its control identifier tells code (1) from text.
    const HWND code = f.OpenCode("mov eax, 1\r\n");
    EXPECT_EQ(At<HWND>(handles, 0x10), code);
    EXPECT_EQ(GetWindowLongA(code, GWL_ID), 1L);
    EXPECT_EQ(Ide::EditorOf(Fixture::ChildOf(code)), code);
    EXPECT_EQ((HWND)GetWindowLongPtrA(Fixture::ChildOf(code), GWLP_USERDATA), code);
    const HWND text = f.OpenText("notes\r\n");
    EXPECT_EQ(At<HWND>(handles, 0x10), text);
    EXPECT_NE(GetWindowLongA(text, GWL_ID), 1L);
    EXPECT_GT(Ed(code).CharWidth(), 0);
    EXPECT_EQ((HFONT)SendMessageA(code, WM_GETFONT, 0, 0), font);
}

// The menu has item 10043 with a submenu, and separators
TEST(StandinHost, MenuHasItem10043WithSubmenuAndSeparators)
{
    Fixture f(NoAddin());
    const HMENU menu = f.ide.Menu();
    const HMENU sub = SubmenuOf(menu, ADDIN_MENUITEM);
    ASSERT_TRUE(sub != nullptr);
    const std::vector<MenuItem> items = MenuItems(sub);
    ASSERT_TRUE(items.size() == 2);
    EXPECT_EQ(items[0].Text, std::string("Add-in &Manager..."));
    EXPECT_EQ((UINT)(items[1].Type & MFT_SEPARATOR), (UINT)MFT_SEPARATOR);
    // The system's own lookup by command finds it too, as an add-in's would.
    MENUITEMINFOA info = {};
    info.cbSize = 44;
    info.fMask = MIIM_SUBMENU;
    EXPECT_NE(GetMenuItemInfoA(menu, ADDIN_MENUITEM, FALSE, &info), FALSE);
    EXPECT_EQ(info.hSubMenu, sub);
    // Rebuilding gives a new menu with the same shape.
    f.ide.RebuildMenu();
    EXPECT_NE(f.ide.Menu(), menu);
    EXPECT_EQ(GetMenu(f.ide.Main()), f.ide.Menu());
    EXPECT_EQ(MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM)).size(), (size_t)2);
}

// Notices follow the hook mask; ADDIN_PROCCHANGE goes whatever the mask
TEST(StandinHost, NoticesFollowHookMaskProcChangeAlways)
{
    const UINT notices[] = {ADDIN_COMMAND, ADDIN_CLOSE, ADDIN_MENUBUILD, ADDIN_SELCHANGE,
                            ADDIN_ACTIVATE};
    const uint32_t masks[] = {0, 1u << 18, 1u << 19 | 1u << 2, 0x000C0016, 0xFFFFFFFF};
    for (uint32_t mask : masks) {
        Fixture f(NoAddin());
        InstallProbe(f.ide, mask);
        const HWND ed = f.OpenCode("mov eax, 1\r\n");  // activation
        Select(ed, 4, 7);                              // selection
        f.ide.RebuildMenu();                           // menu build
        SendMessageA(f.ide.Main(), WM_COMMAND, CMD_ABOUT, 0);
        const HWND pane = PaneA(ed);
        f.ide.ReplacePaneProc(pane, ProcOf(pane), ProcOf(pane));
        f.ide.Close();
        char hex[16];
        snprintf(hex, sizeof hex, "0x%08X", mask);
        for (UINT n : notices) {
            const size_t told = f.ide.Rec().Count(Channel::Notice, n);
            const std::string note = std::string("mask ") + hex + ", " + MessageName(n);
            if ((mask >> (n - ADDIN_NOTICEBASE)) & 1)
                EXPECT_GT(told, (size_t)0) << note;
            else
                EXPECT_EQ(told, (size_t)0) << note;
        }
        EXPECT_EQ(f.ide.Rec().Count(Channel::Notice, ADDIN_PROCCHANGE), (size_t)1)
            << "mask " << hex;
        if ((mask >> (ADDIN_CLOSE - ADDIN_NOTICEBASE)) & 1) {
            const std::string note =
                std::string("mask ") + hex + ": ADDIN_CLOSE before the windows go";
            EXPECT_EQ(Probe.MainAtClose, TRUE) << note << ", the main window";
            EXPECT_EQ(Probe.EditorAtClose, TRUE) << note << ", the current editor";
        }
        // The add-in's answer is what the host got.
        for (const Entry& e : f.ide.Rec().Select(Channel::Notice))
            EXPECT_EQ(e.Result, (LRESULT)7) << MessageName(e.Message);
    }
}

// Switching windows tells the losing window, then the gaining one
TEST(StandinHost, SwitchingTellsLosingThenGaining)
{
    Fixture f(NoAddin());
    InstallProbe(f.ide, 1u << 19);
    Recorder& rec = f.ide.Rec();
    const HWND e1 = f.OpenCode("one\r\n", "one.asm");
    const HWND c1 = Fixture::ChildOf(e1);
    const unsigned wl = CompareW | CompareL;
    std::vector<Entry> n = rec.Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
    // The current editor when the host sent the i-th notice (not a parameter).
    auto editWindowAt = [&n](size_t i) {
        return i < n.size() ? n[i].EditWindowAtCall : (HWND) nullptr;
    };
    const Expected opened[] = {{Channel::Notice, ADDIN_ACTIVATE, "one", 0, (LPARAM)c1, wl}};
    EXPECT_SEQUENCE(Logged(n), opened, (Roles{{"one", c1}}));
    EXPECT_EQ(editWindowAt(0), e1);

    const HWND e2 = f.OpenText("two\r\n", "two.txt");
    const HWND c2 = Fixture::ChildOf(e2);
    const Roles windows = {{"one", c1}, {"two", c2}};
    rec.Clear();
    f.ide.Activate(c1);
    n = rec.Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
    // Losing: hWin is the window losing; gaining: hWin the window gaining.
    const Expected switched[] = {
        {Channel::Notice, ADDIN_ACTIVATE, "two", (WPARAM)c2, (LPARAM)c1, wl},
        {Channel::Notice, ADDIN_ACTIVATE, "one", (WPARAM)c2, (LPARAM)c1, wl},
    };
    EXPECT_SEQUENCE(Logged(n), switched, windows);
    EXPECT_EQ(editWindowAt(0), e2);  // the losing window's editor still the current one
    EXPECT_EQ(editWindowAt(1), e1);  // the gaining window's editor now the current one
    EXPECT_EQ(f.ide.Handles().EditWindow, e1);

    // Closing the windows: the last one loses to nobody, and no editor is current.
    f.ide.CloseWindow(c2);
    rec.Clear();
    f.ide.CloseWindow(c1);
    n = rec.Select(Channel::Notice, nullptr, {ADDIN_ACTIVATE});
    const Expected closed[] = {{Channel::Notice, ADDIN_ACTIVATE, "one", (WPARAM)c1, 0, wl}};
    EXPECT_SEQUENCE(Logged(n), closed, windows);
    EXPECT_EQ(f.ide.Handles().EditWindow, (HWND) nullptr);
}

// Every selection notice, a caret move's too, sends ADDIN_SELCHANGE of type 1 with the editor at +4
TEST(StandinHost, EverySelectionNoticeSendsSelChangeOfType1)
{
    Fixture f(NoAddin());
    InstallProbe(f.ide, 1u << 18);
    // "mov eax, hWnd" CR "push Buffer" CR: Buffer is 19..25.
    const HWND ed = f.OpenCode("mov eax, hWnd\r\npush Buffer\r\n");
    const HWND pane = PaneB(ed);  // the whole view
    ParkFocus(f.ide);
    struct Case {
        const char* How;
        std::function<void()> Act;
        std::vector<CHARRANGE> Told;  // the range of each notice
    } cases[] = {
        {"script", [&] { Select(ed, 4, 7); }, {{4, 7}}},
        {"script, reversed", [&] { Select(ed, 13, 9); }, {{9, 13}}},
        {"the same selection by script", [&] { Select(ed, 13, 9); }, {}},
        {"the pane gains the focus", [&] { SetFocus(pane); }, {{9, 13}}},
        {"click", [&] { ClickChar(pane, 5); }, {{5, 5}}},
        {"click where the caret is", [&] { ClickChar(pane, 5); }, {{5, 5}}},
        {"shift+right", [&] { PressKey(pane, VK_RIGHT, true); }, {{5, 6}}},
        {"right", [&] { PressKey(pane, VK_RIGHT); }, {{7, 7}}},
        {"drag", [&] { DragChars(pane, 15, 19); }, {{15, 15}, {15, 19}}},
        {"double-click in a word",
         [&] { DoubleClickChar(pane, 21); },
         {{21, 21}, {21, 21}, {19, 25}}},
    };
    for (const Case& c : cases) {
        Probe.Sels.clear();
        f.ide.Rec().Clear();
        c.Act();
        // The notices to the main window; what their records held, as the
        // probe copied them during each call.
        std::vector<Expected> notices;
        std::vector<Told> told;
        for (const CHARRANGE& r : c.Told) {
            notices.push_back({Channel::Notice, ADDIN_SELCHANGE, "main", 0, 0, 0});
            told.push_back({ed, r.cpMin, r.cpMax, SELTYPE_TEXT});
        }
        EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Notice)), notices,
                        (Roles{{"main", f.ide.Main()}}))
            << c.How;
        EXPECT_EQ(Probe.Sels, told) << c.How;
    }
}

// The host's bar as others meet it: refusals change nothing, the hooks see each message and may
// answer it, long texts answer only their length's low word, owner-drawn parts a 32-bit value; the
// host's own writes go past all of it
TEST(StandinHost, StatusBarRefusesHooksLongTextsAndOwnerDrawnParts)
{
    Fixture f(NoAddin());
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    const int five[5] = {80, 160, 240, 320, -1};
    f.ide.RefuseSetParts = f.ide.RefuseSetText = true;
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)five), (LRESULT)FALSE);
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, 1, (LPARAM) "refused"), (LRESULT)FALSE);
    EXPECT_EQ(StatusParts(bar), four);
    EXPECT_EQ(StatusText(bar, 1), "INS");
    EXPECT_EQ(f.ide.HostSetParts(std::vector<int>(five, five + 5)), (LRESULT)TRUE);
    EXPECT_EQ(StatusParts(bar), std::vector<int>(five, five + 5));
    f.ide.RefuseSetParts = f.ide.RefuseSetText = false;

    const std::string text(65546, 'h');
    EXPECT_EQ(f.ide.HostSetText(4, text, SBT_POPOUT), (LRESULT)TRUE);
    // The common-controls bar of this platform ORs the type over the whole
    // length: only the low word is the length's; the type is in the flags' byte.
    const DWORD answer = (DWORD)SendMessageA(bar, SB_GETTEXTLENGTHA, 4, 0);
    EXPECT_EQ(LOWORD(answer), 10);
    EXPECT_EQ(HIWORD(answer) & 0xFF00, SBT_POPOUT);
    EXPECT_EQ(StatusType(bar, 4), SBT_POPOUT);
    // Given no buffer, the text answer copies nothing (and does not fault).
    const DWORD got = (DWORD)SendMessageA(bar, SB_GETTEXTA, 4, 0);
    EXPECT_EQ(LOWORD(got), 10);
    EXPECT_EQ(HIWORD(got) & 0xFF00, SBT_POPOUT);
    EXPECT_EQ(StatusText(bar, 4), text);
    f.ide.HostSetOwnerDrawn(3, 0xC0DE1234u);
    EXPECT_EQ(StatusType(bar, 3), SBT_OWNERDRAW);
    EXPECT_EQ(StatusValue(bar, 3), 0xC0DE1234u);

    std::vector<UINT> before, after;
    f.ide.BarBefore = [&](UINT message, WPARAM, LPARAM, LRESULT& answer) {
        before.push_back(message);
        answer = 77;
        return message == SB_GETPARTS;  // taken: the bar is not asked
    };
    f.ide.BarAfter = [&](UINT message, WPARAM, LPARAM, LRESULT& answer) {
        after.push_back(message);
        answer = 5;
    };
    int edges[6] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 6, (LPARAM)edges), (LRESULT)77);
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), (LRESULT)5);
    EXPECT_EQ(before, (std::vector<UINT>{SB_GETPARTS, SB_GETTEXTLENGTHA}));
    EXPECT_EQ(after, (std::vector<UINT>{SB_GETTEXTLENGTHA}));
    f.ide.BarBefore = nullptr;
    f.ide.BarAfter = nullptr;
}

// HOST_GETMENUID answers what the host chooses, 0 included; the settings path field can be filled
// with no NUL
TEST(StandinHost, ChosenMenuIdAndUnterminatedSettingsPath)
{
    FixtureOptions options = NoAddin();
    options.UnterminatedSettingsPath = true;
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const UINT answers[] = {0, CMD_ADDINMANAGER};
    for (UINT answer : answers) {
        f.ide.MenuIdAnswer = [answer] { return answer; };
        EXPECT_EQ(SendMessageA(f.ide.Main(), HOST_GETMENUID, 0, 0), (LRESULT)answer);
        EXPECT_EQ(f.ide.LastMenuId(), answer);
    }
    const HostData& data = f.ide.Data();
    EXPECT_EQ(f.SettingsFile.size(), (size_t)MAX_PATH - 1);
    EXPECT_EQ(std::string(data.SettingsFile, MAX_PATH - 1), f.SettingsFile);
    EXPECT_EQ(data.SettingsFile[MAX_PATH - 1], 'X');
}

// The bar in simple mode, entered and left by the host, as Wine's bar answers: the add-in's layout
// and a part's text take effect (TRUE) and SB_GETPARTS answers the parts, while every part's text
// and length are the simple text's; what was written shows once simple mode ends
TEST(StandinHost, BarInSimpleModeTakesWritesAndAnswersTheSimpleText)
{
    Fixture f(NoAddin());
    ASSERT_TRUE(f.Ready);
    const HWND bar = f.ide.StatusBar();
    const std::vector<int> four(Ide::HostParts, Ide::HostParts + 4);
    const std::vector<int> five = {80, 160, 240, 320, -1};
    f.ide.HostSimple(true, "Opens a file");
    EXPECT_TRUE(f.ide.Simple());
    EXPECT_EQ(StatusParts(bar), four);
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)five.data()), (LRESULT)TRUE);
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM) "On Page: Words 1"), (LRESULT)TRUE);
    EXPECT_EQ(StatusParts(bar), five);
    for (int part : {1, 4}) {
        EXPECT_EQ(StatusText(bar, part), "Opens a file") << "part " << part;
        EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0)), 12) << "part " << part;
    }
    f.ide.HostSimple(false);
    EXPECT_FALSE(f.ide.Simple());
    EXPECT_EQ(StatusParts(bar), five);
    EXPECT_EQ(StatusText(bar, 1), "INS");
    EXPECT_EQ(StatusText(bar, 4), "On Page: Words 1");
}

// Tiled windows are on screen side by side; from the host's tool window, which keeps the keyboard
// focus, a switch tells the loss and the gain and no selection
TEST(StandinHost, TiledWindowsAndASwitchFromTheToolWindowTellNoSelection)
{
    Fixture f(NoAddin());
    InstallProbe(f.ide, (1u << 19) | (1u << 18));
    const HWND e1 = f.OpenCode("one\r\n", "one.asm");
    const HWND e2 = f.OpenCode("two\r\n", "two.asm");
    f.ide.SetTiled(true);
    PumpMessages();
    for (HWND ed : {e1, e2}) {
        const HDC dc = GetDC(PaneB(ed));
        RECT seen;
        EXPECT_NE(GetClipBox(dc, &seen), NULLREGION) << "pane B of " << (ed == e1 ? "one" : "two");
        ReleaseDC(PaneB(ed), dc);
    }
    const HWND opened = f.OpenCode("three\r\n", "three.asm");  // tiled with the others
    EXPECT_FALSE(IsZoomed(Fixture::ChildOf(opened)));
    f.ide.CloseWindow(Fixture::ChildOf(opened));
    f.ide.FocusToolWindow();
    const HWND tool = f.ide.ToolWindow();
    ASSERT_EQ(GetFocus(), tool);
    Recorder& rec = f.ide.Rec();
    for (HWND ed : {e1, e2}) {
        rec.Clear();
        f.ide.Activate(Fixture::ChildOf(ed));
        PumpMessages();
        EXPECT_EQ(rec.Count(Channel::Notice, ADDIN_ACTIVATE), (size_t)2);
        EXPECT_EQ(rec.Count(Channel::Notice, ADDIN_SELCHANGE), (size_t)0);
        EXPECT_EQ(f.ide.Handles().EditWindow, ed);
        EXPECT_EQ(GetFocus(), tool);
    }
    f.ide.SetTiled(false);
    EXPECT_TRUE(IsZoomed(f.ide.ActiveChild()));
}

// The comparison with a fresh repaint names the window, the pane, the pixel count and the colours
// of what a repaint changes, and the bar's part; a screen as fresh gives nothing
TEST(StandinHost, StaleScreenNamesWhatAFreshRepaintChanges)
{
    FixtureOptions tiled = NoAddin();
    tiled.Tiled = true;
    Fixture f(tiled);
    ASSERT_TRUE(f.Ready);
    const HWND e1 = f.OpenCode("one\r\n", "one.asm");
    f.OpenCode("two\r\n", "two.asm");
    PumpMessages();
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
    // Pixels left on the window behind, with nothing in its update region.
    const HWND pane = PaneB(e1);
    const HDC dc = GetDC(pane);
    const int x = Ed(e1).TextLeft() + 20, y = Ed(e1).LineHeight() + 2;  // on the empty line
    const RECT blot = {x, y, x + 4, y + 5};
    const HBRUSH brush = CreateSolidBrush(WordStyle.Back);
    FillRect(dc, &blot, brush);
    DeleteObject(brush);
    ReleaseDC(pane, dc);
    FreshCheck check;
    check.Editors = {{e1, "one"}};
    check.Quiet = [&f](bool quiet) {
        if (quiet)
            f.ide.HostSetText(2, "written during the repaint");
    };
    const std::vector<std::string> stale = StaleAgainstFresh(f.ide, check);
    ASSERT_EQ(stale.size(), (size_t)2) << Show(stale);
    const std::string first = "one, pane B: 20 pixels differ from a fresh repaint, the first at (" +
                              std::to_string(x) + ", " + std::to_string(y) +
                              "): Word background 0x";
    EXPECT_EQ(stale[0].find(first), (size_t)0) << stale[0];
    EXPECT_NE(stale[0].find("0xFFFFFF after it"), std::string::npos) << stale[0];
    EXPECT_EQ(stale[1],
              "the status bar: part 2 \"stand-in\" (8 bytes, type 0x0000) shown, "
              "\"written during the repaint\" (26 bytes, type 0x0000) after a fresh repaint");
    EXPECT_EQ(StaleScreen(f.ide), std::vector<std::string>());
}
