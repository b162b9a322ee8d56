// The settings dialog: its controls, its samples, picks, OK and CANCEL, and
// its end however the host or the user ends it.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "import_spy.h"
#include "settings_view.h"
#include <algorithm>
#include <map>

using namespace standin;

namespace {

const char* const PickerTitle = "Color";
enum { PickerRed = 706, PickerGreen = 707, PickerBlue = 708 };

// Presses a pick button; in the colour picker that opens, notes the colour it
// starts from, then enters `colour` and presses OK, or cancels.
struct PickSeen {
    int Shown = 0;  // times the picker showed
    COLORREF Start = CLR_INVALID;
};

PickSeen Pick(HWND dialog, int button, COLORREF colour, bool ok = true)
{
    PickSeen seen;
    DialogDriver picker(PickerTitle, [&](HWND p) {
        ++seen.Shown;
        seen.Start = RGB(GetDlgItemInt(p, PickerRed, nullptr, FALSE),
                         GetDlgItemInt(p, PickerGreen, nullptr, FALSE),
                         GetDlgItemInt(p, PickerBlue, nullptr, FALSE));
        if (ok) {
            SetDlgItemInt(p, PickerRed, GetRValue(colour), FALSE);
            SetDlgItemInt(p, PickerGreen, GetGValue(colour), FALSE);
            SetDlgItemInt(p, PickerBlue, GetBValue(colour), FALSE);
        }
        const int id = ok ? IDOK : IDCANCEL;
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(p, id));
    });
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, button));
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
    struct Cell {
        const char* Style;
        LONG Index;
    } cells[] = {{"Word", 9}, {"String", 18}, {"Case", 23}, {"Select", 4}};
    std::vector<std::string> shown;
    const Editor& e = Ed(ed);
    for (int k = 0; k < 4; ++k) {
        const POINTL p = PosFromChar(ed, cells[k].Index);
        const RECT cell = {p.x, p.y, p.x + 3 * e.CharWidth(), p.y + e.LineHeight()};
        const bool text = shot.Count(colours[2 * k], cell) > 0;
        const bool back = shot.Count(colours[2 * k + 1], cell) > 0;
        shown.push_back(std::string(cells[k].Style) + (text ? " text" : "") +
                        (back ? " back" : ""));
    }
    return shown;
}

const std::vector<std::string> AllStylesShown = {"Word text back", "String text back",
                                                 "Case text back", "Select text back"};

}  // namespace

// Its 18 controls in tab order, with their ids, classes and texts
TEST(SettingsDialog, EighteenControlsInTabOrderWithIdsClassesAndTexts)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    struct Control {
        int Id;
        const char* Class;
        const char* Text;
    } want[] = {
        {1, "Button", "OK"},          {2, "Button", "CANCEL"},  {1001, "Button", "Colors:"},
        {10, "Static", "Whole Word"}, {11, "Static", "String"}, {12, "Static", "No Case"},
        {-1, "Static", "Text"},       {-1, "Static", "Back"},   {101, "Button", ""},
        {102, "Button", ""},          {103, "Button", ""},      {104, "Button", ""},
        {105, "Button", ""},          {106, "Button", ""},      {-1, "Static", "Sample"},
        {107, "Button", ""},          {108, "Button", ""},      {13, "Static", "Select"},
    };
    std::vector<std::string> got, wanted;
    std::string title;
    std::vector<int> notFound;  // ids GetDlgItem does not find
    const bool shown = WithDialog(f, [&](HWND dialog) {
        char text[64] = "";
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = "", text[64] = "";
            GetClassNameA(c, cls, sizeof cls);
            GetWindowTextA(c, text, sizeof text);
            CharLowerA(cls);
            got.push_back(std::to_string(GetDlgCtrlID(c)) + " " + cls + " \"" + text + "\"");
        }
        for (const Control& c : want)
            if (c.Id != -1 && !GetDlgItem(dialog, c.Id))
                notFound.push_back(c.Id);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(shown);
    for (const Control& c : want) {
        std::string cls = c.Class;
        CharLowerA(&cls[0]);
        wanted.push_back(std::to_string(c.Id) + " " + cls + " \"" + c.Text + "\"");
    }
    EXPECT_EQ(title, std::string(DialogTitle));
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(notFound, std::vector<int>());
}

// The samples show the colours in use; the headings and the group frame keep the system's colours
TEST(SettingsDialog, SamplesShowColoursInUseHeadingsKeepSystemColours)
{
    FixtureOptions o;
    o.IniContent = IniOf(Picks);
    Fixture f(o);
    ASSERT_TRUE(f.Ready);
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
            plain.push_back(name + (bt.first == face ? " face" : " not-face") +
                            (shot.Count(ink, area) > 0 ? " ink" : " no-ink") +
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
    ASSERT_TRUE(shown);
    EXPECT_EQ(samples, Picks);
    EXPECT_EQ(plain, (std::vector<std::string>{"Text face ink", "Back face ink", "Sample face ink",
                                               "Colors: face ink"}));
}

// A pick shows at once on its sample; CANCEL, Esc, the close box and a cancelled picker change
// nothing
TEST(SettingsDialog, PickShowsAtOnceCancelEscCloseBoxAndCancelledPickerChangeNothing)
{
    enum Closer { CancelButton, EscKey, CloseBox, OkButton };
    struct Case {
        const char* Name;
        bool PickerOk;
        Closer How;
    } cases[] = {
        {"CANCEL after a pick", true, CancelButton},
        {"Esc after a pick", true, EscKey},
        {"close box after a pick", true, CloseBox},
        {"picker cancelled, then OK", false, OkButton},
    };
    Fixture f;
    ASSERT_TRUE(f.Ready);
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
            case CancelButton: SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); break;
            case EscKey: {
                HWND focus = GetFocus();
                if (!focus || !IsChild(dialog, focus))
                    focus = GetDlgItem(dialog, IDOK);
                PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
                break;
            }
            case CloseBox: PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
            case OkButton: SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); break;
            }
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(IsWindow(seenDialog), FALSE) << c.Name;
        EXPECT_EQ(first.Shown, 1) << c.Name << ": the first picker";
        EXPECT_EQ(second.Shown, 1) << c.Name << ": the second picker";
        // The picker starts from the working colour.
        EXPECT_EQ(first.Start, Defaults[3]) << c.Name;
        EXPECT_EQ(second.Start, Defaults[6]) << c.Name;
        std::vector<COLORREF> want = Defaults;
        if (c.PickerOk) {
            want[3] = Picks[3];
            want[6] = Picks[6];
        }
        EXPECT_EQ(after, want) << c.Name << ": samples before closing";
        EXPECT_EQ(InUse(f), Defaults) << c.Name << ": in use afterwards";
    }
}

// OK puts all eight picks into use at once; the file is not rewritten, and a reload brings its
// values back
TEST(SettingsDialog, OkPutsAllEightPicksIntoUseFileNotRewrittenReloadBringsThemBack)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = OpenStyles(f);
    const std::string file = ReadFile(f.SettingsFile);
    ASSERT_TRUE(StylesShown(f, ed, Defaults) == AllStylesShown);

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
    ASSERT_TRUE(shown);
    EXPECT_EQ(samples, Picks);
    EXPECT_EQ(whileOpen, AllStylesShown);
    EXPECT_EQ(StylesShown(f, ed, Picks), AllStylesShown);
    EXPECT_EQ(InUse(f), Picks);
    EXPECT_EQ(ReadFile(f.SettingsFile), file);

    // A fresh load reads the file again: the dialog's colours are gone.
    f.ide.UnloadAddin();
    ASSERT_TRUE(f.ide.LoadAddin(Settings().DllPath));
    EXPECT_EQ(InUse(f), Defaults);
    EXPECT_EQ(ReadFile(f.SettingsFile), file);
}

// No sample brush outlives the dialog, closed while the picker is open or destroyed without
// WM_CLOSE
TEST(SettingsDialog, NoSampleBrushOutlivesTheDialog)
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
        ASSERT_TRUE(f.Ready);
        ImportSpy spy(f.ide.Module(), &f.ide.Rec());
        ASSERT_TRUE(spy.Installed());
        int acted = 0;        // times the case did what it is about
        LRESULT answer = -1;  // to the command sent again from inside the modal loop
        int others = -1;      // dialogs that command opened
        const bool shown = WithDialog(f, [&](HWND dialog) {
            switch (c.How) {
            case Destroyed:
                DestroyWindow(dialog);
                ++acted;
                return;
            case OpenedAgain: {
                // One dialog at a time: the command is taken and opens no second one.
                others = 0;
                DialogDriver second(
                    DialogTitle,
                    [&](HWND d) {
                        others += d != dialog;
                        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                    },
                    1);
                ShowWindow(dialog, SW_HIDE);  // so that the driver would find a second one
                answer = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, f.ide.LastMenuId(), 0);
                const DWORD until = GetTickCount() + 1500;
                while (!second.TimedOut() && GetTickCount() < until) {
                    PumpMessages();
                    Sleep(20);
                }
                ++acted;
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            default: break;
            }
            // The close or the destruction arrives inside the picker's modal loop; the pick then
            // returns.
            DialogDriver picker(PickerTitle, [&](HWND p) {
                ++acted;
                if (c.How == CloseDuringPick)
                    SendMessageA(dialog, WM_CLOSE, 0, 0);
                else
                    DestroyWindow(dialog);
                if (IsWindow(p))
                    SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                 (LPARAM)GetDlgItem(p, IDCANCEL));
            });
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(104, BN_CLICKED),
                         (LPARAM)GetDlgItem(dialog, 104));
        });
        EnableWindow(f.ide.Main(), TRUE);  // a destroyed modal dialog does not give its owner back
        PumpMessages();
        ASSERT_TRUE(shown);
        EXPECT_EQ(acted, 1) << c.Name;
        if (c.How == OpenedAgain) {
            EXPECT_EQ(answer, (LRESULT)1) << c.Name;
            EXPECT_EQ(others, 0) << c.Name;
        }
        const GdiLedger ledger = spy.Live();
        if (c.BrushCalls >= 0) {
            EXPECT_EQ(ledger.BrushCalls, c.BrushCalls) << c.Name;
        }
        EXPECT_EQ(ledger.Brushes, 0) << c.Name;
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
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    bool unloaded = false;
    const bool shown = WithDialog(f, [&](HWND dialog) {
        f.ide.UnloadAddin();
        unloaded = true;
        // Said before the dialog's next message runs into whatever is left.
        const std::string base = options.DllPath.substr(options.DllPath.find_last_of('\\') + 1);
        EXPECT_NE(GetModuleHandleA(base.c_str()), (HMODULE) nullptr);
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EnableWindow(f.ide.Main(), TRUE);
    PumpMessages();
    EXPECT_EQ(shown, true);
    EXPECT_EQ(unloaded, true);
}

}  // namespace

// The host closes and unloads the add-in while the dialog is open; the process goes on
TEST(SettingsDialog, HostUnloadsTheAddinUnderTheOpenDialogProcessGoesOn)
{
    // In a process of its own: a module unmapped under its dialog crashes.
    RunInChild(0, "unloaded under the open dialog", UnloadUnderDialog, 40000);
}

namespace {

struct TitleCount {
    const char* Title;
    int Count;
};

BOOL CALLBACK CountTitled(HWND w, LPARAM l)
{
    TitleCount& f = *(TitleCount*)l;
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    f.Count += lstrcmpA(text, f.Title) == 0;
    return TRUE;
}

// The thread's top-level windows with that title.
int WindowsTitled(const char* title)
{
    TitleCount find = {title, 0};
    EnumThreadWindows(GetCurrentThreadId(), CountTitled, (LPARAM)&find);
    return find.Count;
}

// The host closes and unloads the add-in while the colour picker is up, from inside the picker's
// own modal loop, then installs it again and chooses its command.
void CloseUnderPicker()
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("picker-close");  // it may stay pinned
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    int pickers = 0;
    bool openedAgain = false;
    const bool shown = WithDialog(f, [&](HWND dialog) {
        DialogDriver picker(PickerTitle, [&](HWND p) {
            ++pickers;
            f.ide.UnloadAddin();  // ADDIN_CLOSE, then FreeLibrary
            EXPECT_FALSE(IsWindow(p)) << "the picker after the close";
            EXPECT_FALSE(IsWindow(dialog)) << "the dialog after the close";
            EXPECT_EQ(WindowsTitled(PickerTitle), 0);
            EXPECT_EQ(WindowsTitled("Wordglint settings"), 0);
            EXPECT_TRUE(IsWindowEnabled(f.ide.Main()));
            // Installed again while the call that opened the first dialog is still on the stack.
            ASSERT_TRUE(f.ide.LoadAddin(options.DllPath)) << f.ide.Error();
            openedAgain =
                WithDialog(f, [](HWND again) { SendMessageA(again, WM_COMMAND, IDCANCEL, 0); });
            if (IsWindow(p))  // the fault: dismissed here, so that the run goes on
                SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             (LPARAM)GetDlgItem(p, IDCANCEL));
        });
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, 101));
    });
    EnableWindow(f.ide.Main(), TRUE);
    PumpMessages();
    EXPECT_TRUE(shown);
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(openedAgain) << "the command of the add-in installed again";
    // Once all has unwound, the command opens the dialog as before.
    EXPECT_TRUE(WithDialog(f, [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); }));
}

}  // namespace

// The host closes the add-in while the colour picker is up: no window of the add-in is left, and
// the add-in installed again opens its dialog
TEST(SettingsDialog, CloseUnderThePickerLeavesNoWindowReinstalledCommandOpensTheDialog)
{
    // In a process of its own: the module stays pinned, and a dialog of a closed add-in may crash.
    RunInChild(0, "closed under the picker", CloseUnderPicker, 60000);
}
