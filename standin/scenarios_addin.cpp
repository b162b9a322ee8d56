// The add-in under test as the host sees it: installation, settings file,
// menu item, and its answer to a selection.
#include "scenario.h"

using namespace standin;

namespace {

// Index i here pairs with Defaults[i]. The order is also the one expected on disk when the add-in
// writes a file from nothing, so reordering these breaks the slot order check.
const char* const Keys[8] = {"WordText", "WordBack", "StringText", "StringBack",
                             "CaseText", "CaseBack", "SelectText", "SelectBack"};
// Decimal text of COLORREF values: 65280 is 0x0000FF00 and 4210816 is 0x00404080. The highlight
// scenario below looks for the same background colours as pixels, so the two must change together.
const char* const Defaults[8] = {"254", "65280", "16777088", "4210816",
                                 "8454143", "4194368", "0", "13164575"};

// Builds a new list on each call, so a case can alter one slot without touching another's
// expectation.
std::vector<std::pair<std::string, std::string>> DefaultKeys()
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < 8; ++i)
        keys.emplace_back(Keys[i], Defaults[i]);
    return keys;
}

// Gives one "text#id" string per matching item, so an item added twice shows up as two equal
// entries. The host's own items in that submenu are filtered out by text.
std::vector<std::string> AddinItems(const Ide& ide)
{
    std::vector<std::string> texts;
    for (const MenuItem& item : MenuItems(SubmenuOf(const_cast<Ide&>(ide).Menu(), ADDIN_MENUITEM)))
        if (item.Text == "Wordglint")
            texts.push_back(item.Text + "#" + std::to_string(item.Id));
    return texts;
}

}  // namespace

SCENARIO("add-in: install asks the three queries and returns the hook mask 0x000C0016")
{
    Fixture f;
    REQUIRE(f.Ready);
    // The fixture has already loaded the add-in, so the recorder holds the install's traffic.
    // Comparing whole vectors makes an extra, repeated or reordered query fail.
    CHECK_EQ(f.ide.Rec().Messages(Channel::Query),
             (std::vector<UINT>{HOST_GETHANDLES, HOST_GETDATA, HOST_GETMENUID}));
    const HookRecord* hook = f.ide.Hook();
    REQUIRE(hook != nullptr);
    CHECK_EQ(hook->Masks[0], 0x000C0016u);
    // The OR is zero only when all three remaining masks are zero.
    CHECK_EQ(hook->Masks[1] | hook->Masks[2] | hook->Masks[3], 0u);
    // The menu build notice came after installation and was answered 0.
    const std::vector<Entry> builds = f.ide.Rec().Select(Channel::Notice, nullptr, {ADDIN_MENUBUILD});
    REQUIRE(builds.size() == 1);
    CHECK_EQ(builds[0].Result, (LRESULT)0);
}

SCENARIO("add-in: install writes the eight colour keys to the settings file")
{
    struct Case {
        const char* Name;
        std::string Before;
        std::vector<std::pair<std::string, std::string>> After;
    };
    // Slot 3 is StringBack. 255 differs from its default 4210816, so an install that overwrites a
    // stored value is caught.
    auto withStringBack = DefaultKeys();
    withStringBack[3].second = "255";
    const Case cases[] = {
        {"no settings file", "", DefaultKeys()},
        {"only StringBack=255 stored", "[Other]\r\nKeep=1\r\n[WORDGLINT]\r\nStringBack=255\r\n", withStringBack},
    };
    for (const Case& c : cases) {
        FixtureOptions o;
        o.IniContent = c.Before;
        // Built inside the loop so that each case gets its own settings file and a newly loaded
        // add-in.
        Fixture f(o);
        REQUIRE(f.Ready);
        std::vector<std::pair<std::string, std::string>> after = IniSection(f.SettingsFile, "WORDGLINT");
        // Stored keys keep their place; the rest follow in slot order.
        std::sort(after.begin(), after.end());
        auto want = c.After;
        std::sort(want.begin(), want.end());
        CHECK_EQ_AT(after.size(), (size_t)8, c.Name);
        // Compared down to a bool because Show has no form for a pair; the size check before it at
        // least tells a missing key from a wrong value.
        CHECK_EQ_AT(after == want, true, c.Name);
        // The file is read again here because `after` has been sorted and no longer tells the
        // order on disk. With earlier content, the check is instead that the foreign section keeps
        // its single key.
        if (c.Before.empty())
            CHECK_EQ_AT(IniSection(f.SettingsFile, "WORDGLINT") == DefaultKeys(), true, std::string(c.Name) + ": slot order");
        else
            CHECK_EQ_AT(IniSection(f.SettingsFile, "Other").size(), (size_t)1, c.Name);
    }
}

SCENARIO("add-in: its menu item goes into 10043's submenu on each build; close removes one")
{
    Fixture f;
    REQUIRE(f.Ready);
    const std::string item = "Wordglint#" + std::to_string(f.ide.LastMenuId());
    CHECK_EQ(AddinItems(f.ide), (std::vector<std::string>{item}));
    // Appended after the host's own items.
    const std::vector<MenuItem> items = MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM));
    CHECK_EQ(items.back().Text, std::string("Wordglint"));

    f.ide.SendMenuBuild();  // a second build notice without a new menu
    // Both entries carry the same id: a build notice appends without looking for an item that is
    // already there.
    CHECK_EQ(AddinItems(f.ide), (std::vector<std::string>{item, item}));

    f.ide.UnloadAddin();  // ADDIN_CLOSE
    CHECK_EQ(AddinItems(f.ide), (std::vector<std::string>{item}));
    // Three is the one Wordglint item left by the close plus two others.
    CHECK_EQ(MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM)).size(), (size_t)3);  // the host's own are kept
}

SCENARIO("add-in: a selection notice gets 1 and an EDITOR_REFRESH; an empty selection's clears the highlight")
{
    Fixture f;
    REQUIRE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, hWnd\r\nxor eax, eax\r\n");
    Recorder& rec = f.ide.Rec();
    // The editor tells an empty selection (a caret move) with type 1 too.
    struct Case { LONG Min, Max; size_t Refreshes, StatusParts; } cases[] = {
        {4, 7, 1, 5}, {9, 9, 1, 4}, {18, 21, 1, 5}};
    for (const Case& c : cases) {
        // Cleared for each case so that the counts below belong to this selection alone.
        rec.Clear();
        Select(ed, c.Min, c.Max);
        const std::string at = std::to_string(c.Min) + ".." + std::to_string(c.Max);
        const std::vector<Entry> notices = rec.Select(Channel::Notice, nullptr, {ADDIN_SELCHANGE});
        REQUIRE(notices.size() == 1);
        CHECK_EQ_AT(notices[0].Result, (LRESULT)1, at);
        const std::vector<Entry> refresh = rec.Select(Channel::Editor, ed, {EDITOR_REFRESH});
        CHECK_EQ_AT(refresh.size(), c.Refreshes, at);
        for (const Entry& e : refresh)
            CHECK_EQ_AT(e.WParam == 1 && e.LParam == 0, true, at);
        // The parts are read after a forced paint, so whatever the add-in does to the status bar
        // while painting is included. The empty selection at 9 sits between two real ones: the bar
        // must go from 5 parts to 4 and back to 5.
        PaintNow(ed);
        CHECK_EQ_AT(StatusParts(f.ide.StatusBar()).size(), c.StatusParts, at);
    }
}

SCENARIO("add-in: after a selection the view shows the occurrences in their four colours, counted in a fifth part")
{
    Fixture f;
    REQUIRE(f.Ready);
    // eax selected at 4 (Select); eax at 9 and EAX whole words (Word);
    // xeaxy a substring (String); Eaxy a case-only substring (Case).
    const HWND ed = f.OpenCode("mov eax, eax\rEAX\rxeaxy\rEaxy\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(f.ide.Main());
    struct Case { LONG Index; COLORREF Back; const char* Style; } cases[] = {
        {4, 0x00C8E01F, "Select"}, {9, 0x0000FF00, "Word"}, {13, 0x0000FF00, "Word (case-only)"},
        {18, 0x00404080, "String"}, {23, 0x00400040, "Case"},
    };
    const Editor& e = Ed(ed);
    const Snapshot shot = Capture(PaneB(ed));  // unsplit, pane B is the whole view
    for (const Case& c : cases) {
        const POINTL p = PosFromChar(ed, c.Index);
        // Covers just the three characters of the match: for xeaxy, index 18 starts after the x
        // and the cell ends before the y. One pixel of the background is enough, since the glyphs
        // cover part of the cell.
        const RECT cell = {p.x, p.y, p.x + 3 * e.CharWidth(), p.y + e.LineHeight()};
        CHECK_EQ_AT(shot.Count(c.Back, cell) > 0, true, c.Style);
    }
    // The figures fit overlapping counts: whole words at 4, 9 and 13, exact-case matches at 4, 9
    // and 18, and matches differing in case at 13 and 23.
    CHECK_EQ(StatusText(f.ide.StatusBar(), 4), std::string("On Page: Words 3 / Strings 3 / No case 2"));
    CHECK_EQ(StatusParts(f.ide.StatusBar()).size(), (size_t)5);
}

SCENARIO("add-in: its menu command opens the settings dialog modally; other commands do not")
{
    Fixture f;
    REQUIRE(f.Ready);
    const UINT id = f.ide.LastMenuId();
    // The second case sends id + 0x10000, so an add-in that compares only the low word would
    // wrongly open its dialog.
    struct Case { const char* Name; WPARAM W; LRESULT Result; bool Dialog; } cases[] = {
        {"its item", id, 1, true},
        {"its id with high word 1", MAKEWPARAM(id, 1), 0, false},
        {"another command", CMD_ABOUT, 0, false},
    };
    for (const Case& c : cases) {
        // Cancel the dialog from inside its own modal loop once it shows.
        DialogDriver driver("Wordglint settings", [](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }, c.Dialog ? 20 : 1);
        // For the first case this call returns only after the dialog has closed, which is why the
        // driver must already be running. Without its cancel the scenario would hang here.
        const LRESULT result = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, c.W, 0);
        PumpMessages();
        CHECK_EQ_AT(result, c.Result, c.Name);
        CHECK_EQ_AT(driver.Found(), c.Dialog, c.Name);
    }
}
