// The colours: the settings file at installation, and the settings dialog
// driven as a user would, the system colour picker included. The colours the
// add-in has in use are read off the dialog's samples, or off a painted pane.
#include "scenario.h"
#include "import_spy.h"
#include <map>

using namespace standin;

namespace {

const char* const DialogTitle = "Wordglint settings";
const char* const PickerTitle = "Color";
enum { PickerRed = 706, PickerGreen = 707, PickerBlue = 708 };

const char* const Keys[8] = {"WordText", "WordBack", "StringText", "StringBack",
                             "CaseText", "CaseBack", "SelectText", "SelectBack"};
const std::vector<COLORREF> Defaults = {0x000000FE, 0x0000FF00, 0x00FFFF80, 0x00404080,
                                        0x0080FFFF, 0x00400040, 0x00000000, 0x00C8E01F};
// Eight colours apart from the defaults, the editor's and the system's; text dark, backgrounds light.
const std::vector<COLORREF> Picks = {RGB(200, 30, 40),  RGB(250, 240, 110), RGB(20, 90, 160),
                                     RGB(170, 230, 200), RGB(120, 40, 130),  RGB(240, 190, 150),
                                     RGB(60, 100, 20),   RGB(190, 200, 250)};

std::string IniOf(const std::vector<COLORREF>& colours)
{
    std::string s = "[WORDGLINT]\r\n";
    for (int i = 0; i < 8; ++i)
        s += std::string(Keys[i]) + "=" + std::to_string(colours[i]) + "\r\n";
    return s;
}

// The two colours a small label is drawn in: the most common one is its
// background, the next its text.
std::pair<COLORREF, COLORREF> BackAndText(const Snapshot& shot, RECT area)
{
    std::map<COLORREF, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ++counts[shot.At(x, y)];
    std::pair<COLORREF, int> first{CLR_INVALID, 0}, second{CLR_INVALID, 0};
    for (const auto& c : counts) {
        if (c.second > first.second) {
            second = first;
            first = c;
        } else if (c.second > second.second) {
            second = c;
        }
    }
    return {first.first, second.first};
}

std::pair<COLORREF, COLORREF> BackAndText(HWND control)
{
    const Snapshot shot = Capture(control);
    return BackAndText(shot, RECT{0, 0, shot.Width, shot.Height});
}

// The eight colours the four samples (IDs 10..13) show, in slot order.
std::vector<COLORREF> SampleColours(HWND dialog)
{
    PaintNow(dialog);
    std::vector<COLORREF> colours;
    for (int k = 0; k < 4; ++k) {
        const auto bt = BackAndText(GetDlgItem(dialog, 10 + k));
        colours.push_back(bt.second);
        colours.push_back(bt.first);
    }
    return colours;
}

// Opens the settings dialog with the add-in's menu command and runs `act`
// inside it; `act` must close it. False when it never showed.
bool WithDialog(Fixture& f, std::function<void(HWND)> act)
{
    DialogDriver driver(DialogTitle, std::move(act));
    const LRESULT result = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, f.ide.LastMenuId(), 0);
    PumpMessages();
    return driver.Found() && result == 1;
}

// The colours in use, as the dialog's samples show them when it opens.
std::vector<COLORREF> InUse(Fixture& f)
{
    std::vector<COLORREF> seen;
    WithDialog(f, [&](HWND dialog) {
        seen = SampleColours(dialog);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    return seen;
}

// Presses a pick button; in the colour picker that opens, notes the colour it
// starts from, then enters `colour` and presses OK, or cancels.
struct PickSeen {
    bool Shown = false;
    COLORREF Start = CLR_INVALID;
};

PickSeen Pick(HWND dialog, int button, COLORREF colour, bool ok = true)
{
    PickSeen seen;
    DialogDriver picker(PickerTitle, [&](HWND p) {
        seen.Shown = true;
        seen.Start = RGB(GetDlgItemInt(p, PickerRed, nullptr, FALSE), GetDlgItemInt(p, PickerGreen, nullptr, FALSE),
                         GetDlgItemInt(p, PickerBlue, nullptr, FALSE));
        if (ok) {
            SetDlgItemInt(p, PickerRed, GetRValue(colour), FALSE);
            SetDlgItemInt(p, PickerGreen, GetGValue(colour), FALSE);
            SetDlgItemInt(p, PickerBlue, GetBValue(colour), FALSE);
        }
        const int id = ok ? IDOK : IDCANCEL;
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(p, id));
    });
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
    return seen;
}

// Opens a code window whose text shows each style once; selects the Select one.
HWND OpenStyles(Fixture& f)
{
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    Select(ed, 4, 7);
    return ed;
}

// Whether the view (pane B, unsplit) shows each style in the given colours (text and background).
std::vector<std::string> StylesShown(Fixture& f, HWND ed, const std::vector<COLORREF>& colours)
{
    ParkFocus(f.ide);
    PaintNow(f.ide.Main());
    const Snapshot shot = Capture(PaneB(ed));
    struct Cell { const char* Style; LONG Index; } cells[] = {{"Word", 9}, {"String", 18}, {"Case", 23}, {"Select", 4}};
    std::vector<std::string> shown;
    const Editor& e = Ed(ed);
    for (int k = 0; k < 4; ++k) {
        const POINTL p = PosFromChar(ed, cells[k].Index);
        const RECT cell = {p.x, p.y, p.x + 3 * e.CharWidth(), p.y + e.LineHeight()};
        const bool text = shot.Count(colours[2 * k], cell) > 0;
        const bool back = shot.Count(colours[2 * k + 1], cell) > 0;
        shown.push_back(std::string(cells[k].Style) + (text ? " text" : "") + (back ? " back" : ""));
    }
    return shown;
}

const std::vector<std::string> AllStylesShown = {"Word text back", "String text back", "Case text back",
                                                 "Select text back"};

// The lines of a file, trimmed, without blank ones.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

}  // namespace

SCENARIO("settings file: each stored value is read as the profile reads integers and written back as a signed decimal")
{
    struct Case { const char* Key; const char* Stored; const char* Written; } cases[] = {
        {"WordText", "4294967295", "-1"},
        {"WordBack", "-1", "-1"},
        {"StringText", "2147483648", "-2147483648"},
        {"StringBack", "abc", "0"},
        {"CaseText", "12abc", "12"},
        {"CaseBack", "16777215", "16777215"},
        {"SelectText", "", "0"},  // an empty value gives the default, 0 here
        {"SelectBack", "  077  ", "77"},
    };
    std::string ini = "[WORDGLINT]\r\n";
    for (const Case& c : cases)
        ini += std::string(c.Key) + "=" + c.Stored + "\r\n";
    FixtureOptions o;
    o.IniContent = ini;
    Fixture f(o);
    REQUIRE(f.Ready);
    const auto keys = IniSection(f.SettingsFile, "WORDGLINT");
    REQUIRE(keys.size() == 8);
    for (size_t i = 0; i < 8; ++i) {
        CHECK_EQ_AT(keys[i].first, std::string(cases[i].Key), cases[i].Stored);
        CHECK_EQ_AT(keys[i].second, std::string(cases[i].Written), std::string(cases[i].Key) + "=" + cases[i].Stored);
    }
}

SCENARIO("settings file: the stored colours are the ones in use, even when the file cannot be written; no file there gives the defaults")
{
    // Locked: held open without write sharing, which holds even for an
    // administrator (a read-only attribute does not stop root under Wine).
    enum Kind { Plain, Locked, MissingFolder };
    struct Case { const char* Name; Kind What; } cases[] = {
        {"a writable file", Plain},
        {"a file locked against writing", Locked},
        {"a path in a missing folder", MissingFolder},
    };
    // Spaces and leading zeros, so that a rewrite shows.
    std::string stored = "[WORDGLINT]\r\n";
    for (int i = 0; i < 8; ++i)
        stored += std::string(Keys[i]) + " = 0" + std::to_string(Picks[i]) + "\r\n";
    for (const Case& c : cases) {
        FixtureOptions o;
        o.LoadAddin = false;
        Fixture f(o);
        REQUIRE(f.Ready);
        std::string path = f.SettingsFile;
        if (c.What == MissingFolder)
            path = Settings().TempDir + "wordglint-missing-folder\\settings.ini";
        else
            REQUIRE(WriteFile(path, stored));
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.What == Locked) {
            lock = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            REQUIRE(lock != INVALID_HANDLE_VALUE);
        }
        lstrcpynA(f.ide.Data().SettingsFile, path.c_str(), MAX_PATH);
        REQUIRE(f.ide.LoadAddin(Settings().DllPath));

        CHECK_EQ_AT(InUse(f), c.What == MissingFolder ? Defaults : Picks, c.Name);
        switch (c.What) {
        case Plain:
            CHECK_EQ_AT(IniSection(path, "WORDGLINT")[0].second, std::to_string(Picks[0]), c.Name);
            break;
        case Locked:
            CloseHandle(lock);
            CHECK_EQ_AT(ReadFile(path), stored, c.Name);
            break;
        case MissingFolder:
            CHECK_EQ_AT(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES, c.Name);
            break;
        }
    }
}

SCENARIO("settings file: other sections, comments and keys survive; keys of the same name elsewhere are not read")
{
    const std::string before =
        "; the host's settings\r\n"
        "[Editor]\r\n"
        "WordText=5\r\n"
        "TabSize=8\r\n"
        "[WORDGLINT]\r\n"
        "Extra=keep me\r\n"
        "StringBack=255\r\n"
        "[Zebra]\r\n"
        "; a comment\r\n"
        "CaseBack=7\r\n";
    FixtureOptions o;
    o.IniContent = before;
    Fixture f(o);
    REQUIRE(f.Ready);
    const std::vector<std::string> lines = Lines(ReadFile(f.SettingsFile));
    // Everything outside the section, in order, as it was.
    std::vector<std::string> outside, wanted;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line[0] == '[')
            inside = line == "[WORDGLINT]";
        if (!inside)
            outside.push_back(line);
    }
    inside = false;
    for (const std::string& line : Lines(before)) {
        if (line[0] == '[')
            inside = line == "[WORDGLINT]";
        if (!inside)
            wanted.push_back(line);
    }
    CHECK_EQ(outside, wanted);
    const auto keys = IniSection(f.SettingsFile, "WORDGLINT");
    std::map<std::string, std::string> got(keys.begin(), keys.end());
    CHECK_EQ(got.size(), (size_t)9);
    CHECK_EQ(got["Extra"], std::string("keep me"));
    CHECK_EQ(got["StringBack"], std::string("255"));
    CHECK_EQ(got["WordText"], std::string("254"));      // not the Editor section's 5
    CHECK_EQ(got["CaseBack"], std::string("4194368"));  // not the Zebra section's 7
}

SCENARIO("settings dialog: its 18 controls in tab order, with their ids, classes and texts")
{
    Fixture f;
    REQUIRE(f.Ready);
    struct Control { int Id; const char* Class; const char* Text; } want[] = {
        {1, "Button", "OK"},         {2, "Button", "CANCEL"},  {1001, "Button", "Colors:"},
        {10, "Static", "Whole Word"}, {11, "Static", "String"}, {12, "Static", "No Case"},
        {-1, "Static", "Text"},      {-1, "Static", "Back"},   {101, "Button", ""},
        {102, "Button", ""},         {103, "Button", ""},      {104, "Button", ""},
        {105, "Button", ""},         {106, "Button", ""},      {-1, "Static", "Sample"},
        {107, "Button", ""},         {108, "Button", ""},      {13, "Static", "Select"},
    };
    std::vector<std::string> got, wanted;
    bool titled = false, lookedUp = true;
    const bool shown = WithDialog(f, [&](HWND dialog) {
        char title[64] = "";
        GetWindowTextA(dialog, title, sizeof title);
        titled = std::string(title) == DialogTitle;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = "", text[64] = "";
            GetClassNameA(c, cls, sizeof cls);
            GetWindowTextA(c, text, sizeof text);
            CharLowerA(cls);
            got.push_back(std::to_string(GetDlgCtrlID(c)) + " " + cls + " \"" + text + "\"");
        }
        for (const Control& c : want)
            if (c.Id != -1 && !GetDlgItem(dialog, c.Id))
                lookedUp = false;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    REQUIRE(shown);
    for (const Control& c : want) {
        std::string cls = c.Class;
        CharLowerA(&cls[0]);
        wanted.push_back(std::to_string(c.Id) + " " + cls + " \"" + c.Text + "\"");
    }
    CHECK(titled);
    CHECK_EQ(got, wanted);
    CHECK(lookedUp);
}

SCENARIO("settings dialog: the samples show the colours in use; the headings and the group frame keep the system's colours")
{
    FixtureOptions o;
    o.IniContent = IniOf(Picks);
    Fixture f(o);
    REQUIRE(f.Ready);
    std::vector<COLORREF> samples;
    std::vector<std::string> plain;  // per label: its colours, and whether a pick shows in it
    const bool shown = WithDialog(f, [&](HWND dialog) {
        samples = SampleColours(dialog);
        const COLORREF face = GetSysColor(COLOR_3DFACE), ink = GetSysColor(COLOR_WINDOWTEXT);
        auto note = [&](const std::string& name, const Snapshot& shot, RECT area) {
            const auto bt = BackAndText(shot, area);
            int picked = 0;
            for (COLORREF c : Picks)
                picked += shot.Count(c, area);
            plain.push_back(name + (bt.first == face ? " face" : " not-face") + (shot.Count(ink, area) > 0 ? " ink" : " no-ink") +
                            (picked ? " picked" : ""));
        };
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[32] = "";
            GetWindowTextA(c, text, sizeof text);
            if (GetDlgCtrlID(c) == -1) {
                const Snapshot shot = Capture(c);
                note(text, shot, RECT{0, 0, shot.Width, shot.Height});
            }
        }
        // The frame's label: the top strip of its left half.
        const Snapshot frame = Capture(GetDlgItem(dialog, 1001));
        RECT label = {0, 0, frame.Width / 2, 0};
        SIZE size = {};
        HDC dc = GetDC(dialog);
        const HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0));
        GetTextExtentPoint32A(dc, "Colors:", 7, &size);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        label.bottom = size.cy;
        note("Colors:", frame, label);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    REQUIRE(shown);
    CHECK_EQ(samples, Picks);
    CHECK_EQ(plain, (std::vector<std::string>{"Text face ink", "Back face ink", "Sample face ink", "Colors: face ink"}));
}

SCENARIO("settings dialog: a pick shows at once on its sample; CANCEL, Esc, the close box and a cancelled picker change nothing")
{
    enum Closer { CancelButton, EscKey, CloseBox, OkButton };
    struct Case { const char* Name; bool PickerOk; Closer How; } cases[] = {
        {"CANCEL after a pick", true, CancelButton},
        {"Esc after a pick", true, EscKey},
        {"close box after a pick", true, CloseBox},
        {"picker cancelled, then OK", false, OkButton},
    };
    Fixture f;
    REQUIRE(f.Ready);
    for (const Case& c : cases) {
        // Pick StringBack (button 104, slot 3) and then SelectText (107, slot 6).
        std::vector<COLORREF> after;
        PickSeen first, second;
        HWND seenDialog = nullptr;
        const bool shown = WithDialog(f, [&](HWND dialog) {
            seenDialog = dialog;
            first = Pick(dialog, 104, Picks[3], c.PickerOk);
            second = Pick(dialog, 107, Picks[6], c.PickerOk);
            after = SampleColours(dialog);
            switch (c.How) {
            case CancelButton:
                SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
                break;
            case EscKey: {
                HWND focus = GetFocus();
                if (!focus || !IsChild(dialog, focus))
                    focus = GetDlgItem(dialog, IDOK);
                PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
                break;
            }
            case CloseBox:
                PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case OkButton:
                SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                break;
            }
        });
        REQUIRE(shown);
        CHECK_EQ_AT(IsWindow(seenDialog), FALSE, c.Name);
        CHECK_EQ_AT(first.Shown && second.Shown, true, c.Name);
        // The picker starts from the working colour.
        CHECK_EQ_AT(first.Start, Defaults[3], c.Name);
        CHECK_EQ_AT(second.Start, Defaults[6], c.Name);
        std::vector<COLORREF> want = Defaults;
        if (c.PickerOk) {
            want[3] = Picks[3];
            want[6] = Picks[6];
        }
        CHECK_EQ_AT(after, want, std::string(c.Name) + ": samples before closing");
        CHECK_EQ_AT(InUse(f), Defaults, std::string(c.Name) + ": in use afterwards");
    }
}

SCENARIO("settings dialog: OK puts all eight picks into use at once; the file is not rewritten, and a reload brings its values back")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = OpenStyles(f);
    const std::string file = ReadFile(f.SettingsFile);
    REQUIRE(StylesShown(f, ed, Defaults) == AllStylesShown);

    std::vector<COLORREF> samples;
    std::vector<std::string> whileOpen;
    const bool shown = WithDialog(f, [&](HWND dialog) {
        for (int slot = 0; slot < 8; ++slot)
            Pick(dialog, 101 + slot, Picks[slot]);
        samples = SampleColours(dialog);
        // A paint while the dialog is open still uses the colours in use.
        whileOpen = StylesShown(f, ed, Defaults);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    REQUIRE(shown);
    CHECK_EQ(samples, Picks);
    CHECK_EQ(whileOpen, AllStylesShown);
    CHECK_EQ(StylesShown(f, ed, Picks), AllStylesShown);
    CHECK_EQ(InUse(f), Picks);
    CHECK(ReadFile(f.SettingsFile) == file);

    // A fresh load reads the file again: the dialog's colours are gone.
    f.ide.UnloadAddin();
    REQUIRE(f.ide.LoadAddin(Settings().DllPath));
    CHECK_EQ(InUse(f), Defaults);
    CHECK(ReadFile(f.SettingsFile) == file);
}

SCENARIO("settings dialog: no sample brush outlives the dialog, closed while the picker is open or destroyed without WM_CLOSE")
{
    enum Way { CloseDuringPick, Destroyed, DestroyedDuringPick, OpenedAgain };
    struct Case {
        const char* Name;
        Way How;
        int BrushCalls;  // -1: as many as the add-in likes
    } cases[] = {
        {"WM_CLOSE while the picker is open", CloseDuringPick, 8},
        {"destroyed without WM_CLOSE, as with its owner", Destroyed, 4},
        // The picker goes with its owner; the pick then returns to a dialog that is gone.
        {"destroyed while the picker is open", DestroyedDuringPick, -1},
        // Notices still come in the dialog's modal loop, the menu command too.
        {"opened again from inside its own modal loop", OpenedAgain, -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        REQUIRE(f.Ready);
        ImportSpy spy("Wordglint.dll", &f.ide.Rec());
        REQUIRE(spy.Installed());
        bool acted = false;
        const bool shown = WithDialog(f, [&](HWND dialog) {
            switch (c.How) {
            case Destroyed:
                DestroyWindow(dialog);
                acted = true;
                return;
            case OpenedAgain: {
                // One dialog at a time: the command is taken and opens no second one.
                int others = 0;
                DialogDriver second(DialogTitle, [&](HWND d) {
                    others += d != dialog;
                    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                }, 1);
                ShowWindow(dialog, SW_HIDE);  // so that the driver would find a second one
                const LRESULT answer = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, f.ide.LastMenuId(), 0);
                const DWORD until = GetTickCount() + 1500;
                while (!second.TimedOut() && GetTickCount() < until) {
                    PumpMessages();
                    Sleep(20);
                }
                acted = answer == 1 && others == 0;
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            default:
                break;
            }
            // The close or the destruction arrives inside the picker's modal loop; the pick then returns.
            DialogDriver picker(PickerTitle, [&](HWND p) {
                acted = true;
                if (c.How == CloseDuringPick)
                    SendMessageA(dialog, WM_CLOSE, 0, 0);
                else
                    DestroyWindow(dialog);
                if (IsWindow(p))
                    SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(p, IDCANCEL));
            });
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(104, BN_CLICKED), (LPARAM)GetDlgItem(dialog, 104));
        });
        EnableWindow(f.ide.Main(), TRUE);  // a destroyed modal dialog does not give its owner back
        PumpMessages();
        REQUIRE(shown);
        CHECK_EQ_AT(acted, true, c.Name);
        const GdiLedger ledger = spy.Live();
        if (c.BrushCalls >= 0)
            CHECK_EQ_AT(ledger.BrushCalls, c.BrushCalls, c.Name);
        CHECK_EQ_AT(ledger.Brushes, 0, c.Name);
    }
}

namespace {

// The host closes and unloads the add-in from inside the dialog's modal loop,
// where its notices still come: the dialog's procedure and the call that
// opened it are still to run, so the module must stay mapped.
void UnloadUnderDialog()
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("dialog-unload");  // it may stay pinned
    REQUIRE(!options.DllPath.empty());
    Fixture f(options);
    REQUIRE(f.Ready);
    bool unloaded = false;
    const bool shown = WithDialog(f, [&](HWND dialog) {
        f.ide.UnloadAddin();
        unloaded = true;
        // Said before the dialog's next message runs into whatever is left.
        const std::string base = options.DllPath.substr(options.DllPath.find_last_of('\\') + 1);
        CHECK(GetModuleHandleA(base.c_str()) != nullptr);
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EnableWindow(f.ide.Main(), TRUE);
    PumpMessages();
    CHECK(shown);
    CHECK(unloaded);
}

}  // namespace

SCENARIO("settings dialog: the host closes and unloads the add-in while the dialog is open; the process goes on")
{
    // In a process of its own: a module unmapped under its dialog crashes.
    RunInChild("dialog unload row", 0, "unloaded under the open dialog", 40000);
}

SCENARIO("dialog unload row: the scenario above, when run as its child")
{
    if (Settings().Row == 0)
        UnloadUnderDialog();
}
