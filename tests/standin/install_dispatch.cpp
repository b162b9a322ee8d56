// Installation and the dispatch of the host's notices: the queries and the
// hook mask, the answers to notices, and the fetch of a selection.
#include "fixture.h"
#include "pixels.h"
#include "bar_reading.h"
#include "test_data.h"
#include "send_spy.h"
#include "sequence.h"

using namespace standin;

// The add-in asks the three queries and returns the hook mask 0x000C0016
TEST(Install, AsksTheThreeQueriesAndReturnsHookMask000C0016)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // The queries during installation; the menu build notice after it, answered 0.
    const Expected installation[] = {
        {Channel::Query, HOST_GETHANDLES, "main", 0, 0, CompareW | CompareL},
        {Channel::Query, HOST_GETDATA, "main", 0, 0, CompareW | CompareL},
        {Channel::Query, HOST_GETMENUID, "main", 0, 0, CompareW | CompareL},
        {Channel::Notice, ADDIN_MENUBUILD, "main", 0, 0, CompareW | CompareL | CompareResult, 0},
    };
    EXPECT_SEQUENCE(Logged(f.ide.Rec().Entries()), installation, (Roles{{"main", f.ide.Main()}}));
    const HookRecord* hook = f.ide.Hook();
    ASSERT_TRUE(hook != nullptr);
    EXPECT_EQ(hook->Masks[0], 0x000C0016u);
    EXPECT_EQ(hook->Masks[1] | hook->Masks[2] | hook->Masks[3], 0u);
}

// A selection notice gets 1 and an EDITOR_REFRESH; an empty selection's clears the highlight
TEST(Dispatch, SelectionNoticeGetsOneAndRefreshEmptySelectionClears)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, hWnd\r\nxor eax, eax\r\n");
    Recorder& rec = f.ide.Rec();
    // The editor tells an empty selection (a caret move) with type 1 too.
    struct Case {
        LONG Min, Max;
        size_t Refreshes, StatusParts;
    } cases[] = {{4, 7, 1, 5}, {9, 9, 1, 4}, {18, 21, 1, 5}};
    for (const Case& c : cases) {
        rec.Clear();
        Select(ed, c.Min, c.Max);
        const std::string at = std::to_string(c.Min) + ".." + std::to_string(c.Max);
        // The notice answered 1; the editor refreshed while it was handled.
        std::vector<Expected> want = {
            {Channel::Notice, ADDIN_SELCHANGE, "main", 0, 0, CompareResult, 1}};
        for (size_t i = 0; i < c.Refreshes; ++i)
            want.push_back({Channel::Editor, EDITOR_REFRESH, "editor", 1, 0, CompareW | CompareL});
        EXPECT_SEQUENCE(Logged(rec.Entries(), {ADDIN_SELCHANGE, EDITOR_REFRESH}), want,
                        (Roles{{"main", f.ide.Main()}, {"editor", ed}}))
            << at;
        PaintNow(ed);
        EXPECT_EQ(StatusParts(f.ide.StatusBar()).size(), c.StatusParts) << at;
    }
}

// Notices the add-in does not handle answer 0 and do nothing
TEST(Dispatch, UnhandledNoticesAnswerZeroAndDoNothing)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r\n");
    const HWND child = Fixture::ChildOf(ed);
    const WNDPROC hooked = ProcOf(PaneA(ed));
    const auto proc = (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc");
    ASSERT_TRUE(proc != nullptr);
    const std::vector<std::string> menu = MenuTree(f.ide.Menu());
    const UINT id = f.ide.LastMenuId();
    DialogDriver driver(
        "Wordglint settings", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); },
        2);
    const UINT others[] = {0,      WM_COMMAND, WM_CLOSE, 0x0464, 0x0467, 0x0469,
                           0x0475, 0x0478,     0x0483,   0x0485, 0x0565};
    f.ide.Rec().Clear();
    for (UINT m : others) {
        char note[16];
        snprintf(note, sizeof note, "0x%04X", m);
        // Arguments that would mean something to the notices it does handle.
        EXPECT_EQ(proc(child, m, id, (LPARAM)child), (LRESULT)0) << note;
        EXPECT_EQ(proc(child, m, (WPARAM)child, 0), (LRESULT)0) << note;
    }
    PumpMessages();
    EXPECT_EQ(driver.Found(), false);
    const std::vector<Expected> nothing;
    EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Editor)), nothing, (Roles{{"editor", ed}}));
    EXPECT_EQ(ProcOf(PaneA(ed)), hooked);
    EXPECT_EQ(ProcOf(PaneB(ed)), hooked);
    EXPECT_EQ(MenuTree(f.ide.Menu()), menu);
}

// A selection is fetched by a bounded EM_GETTEXTRANGE of the notice's editor; 64 characters fetch
// nothing
TEST(Dispatch, SelectionFetchedByBoundedTextRangeOf64FetchesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    // The notice names the first editor while the second one is current.
    const std::string x63(63, 'x'), y64(64, 'y');
    const HWND named = f.OpenCode("mov eax, " + x63 + " " + y64 + "\r\n", "named.asm");
    const HWND current = f.OpenCode("mov ebx, 2\r\n", "current.asm");
    ASSERT_TRUE(f.ide.Handles().EditWindow == current);
    struct Case {
        const char* Name;
        WORD Type;
        LONG Min, Max;
        CHARRANGE Fetch;
        size_t Refreshes;
    } cases[] = {
        {"forward", SELTYPE_TEXT, 4, 7, {4, 7}, 1},
        {"backward", SELTYPE_TEXT, 7, 4, {4, 7}, 1},
        {"63 characters", SELTYPE_TEXT, 9, 72, {9, 72}, 1},
        {"64 characters", SELTYPE_TEXT, 73, 137, {-1, -1}, 0},
        {"64 characters backward", SELTYPE_TEXT, 137, 73, {-1, -1}, 0},
        {"empty, text type", SELTYPE_TEXT, 5, 5, {5, 5}, 1},
        {"type 0", SELTYPE_EMPTY, 4, 7, {-1, -1}, 0},
        {"type 2", 2, 4, 7, {-1, -1}, 0},
    };
    for (const Case& c : cases) {
        SendSpy spy({EM_GETTEXTRANGE, EM_GETSELTEXT});
        ASSERT_TRUE(spy.Active());
        f.ide.Rec().Clear();
        EXPECT_EQ(NotifySelection(f.ide, named, c.Min, c.Max, c.Type), (LRESULT)1) << c.Name;
        const bool fetched = c.Fetch.cpMin >= 0;
        std::vector<Expected> want;
        if (fetched)
            want.push_back({Channel::Sent, EM_GETTEXTRANGE, "named", 0, 0, CompareW});
        EXPECT_SEQUENCE(Logged(spy.Log), want, (Roles{{"named", named}, {"current", current}}))
            << c.Name;
        // The range is in the record lParam points to, copied while it was valid.
        if (fetched && spy.Log.size() == 1) {
            EXPECT_EQ(spy.Log[0].Range.cpMin, c.Fetch.cpMin) << c.Name;
            EXPECT_EQ(spy.Log[0].Range.cpMax, c.Fetch.cpMax) << c.Name;
        }
        EXPECT_EQ(f.ide.Rec().Count(Channel::Editor, EDITOR_REFRESH, named), c.Refreshes) << c.Name;
        EXPECT_EQ(f.ide.Rec().Count(Channel::Editor, EDITOR_REFRESH, current), (size_t)0) << c.Name;
    }
}

// A selection the editor refuses or gives short highlights nothing; the status bar gets its four
// parts back
TEST(Dispatch, SelectionRefusedOrShortHighlightsNothingStatusPartsBack)
{
    // Runs of spaces: a word of NULs would match each of them up to case.
    const std::string page = "mov  eax,    ebx\r    push    eax\r        ret\r";
    enum Kind { BeforeText, PastText, Short, Failing };
    struct Case {
        const char* Name;
        Kind What;
        LONG Min, Max;
    } cases[] = {
        {"a start before the text", BeforeText, -4, -1},
        {"a range past the text's end", PastText, 5000, 5003},
        {"the editor delivers one byte of three", Short, 2, 5},
        {"the editor answers -1 and writes nothing", Failing, 5, 7},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HWND ed = f.OpenCode(page);
        Ed(ed).SetSplit(true);
        ParkFocus(f.ide);
        Select(ed, 5, 8);  // "eax": the bar shows the add-in's part
        PaintNow(f.ide.Main());
        ASSERT_TRUE(StatusParts(f.ide.StatusBar()).size() == 5);
        ASSERT_TRUE(HighlightPixels(ed) > 0);

        const LONG asked = c.Max - c.Min;
        Editor& e = Ed(ed);
        if (c.What == Short || c.What == Failing) {
            // Only the selection's fetch is spoilt, not the paint pass's page.
            e.AnswerFilter = [&c, asked](UINT message, WPARAM, LPARAM lParam,
                                         LRESULT answer) -> LRESULT {
                if (message != EM_GETTEXTRANGE)
                    return answer;
                TEXTRANGEA* range = (TEXTRANGEA*)lParam;
                if (range->chrg.cpMax - range->chrg.cpMin != asked)
                    return answer;
                const LONG kept = c.What == Short ? 1 : 0;
                for (LONG i = kept; i <= asked; ++i)
                    range->lpstrText[i] = 0;
                return c.What == Short ? 1 : -1;
            };
        }
        EXPECT_EQ(NotifySelection(f.ide, ed, c.Min, c.Max), (LRESULT)1) << c.Name;
        e.AnswerFilter = nullptr;
        PaintNow(f.ide.Main());
        EXPECT_EQ(HighlightPixels(ed), 0) << c.Name;
        EXPECT_EQ(StatusParts(f.ide.StatusBar()).size(), (size_t)4) << c.Name;
    }
}

namespace {

// A second InstallAddin while a code window is hooked, as a host that loads
// its add-ins again without unloading them calls it; then closed and unloaded.
void InstallAgain()
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("install-again");
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    const HWND panes[2] = {PaneA(ed), PaneB(ed)};
    ASSERT_TRUE(ProcOf(panes[1]) != Ed(ed).OwnPaneProc());  // hooked
    auto install = (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin");
    auto proc = (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc");
    ASSERT_TRUE(install && proc);
    f.ide.InstallAddin(install, proc);
    // Given back first: the editor's own procedure gets every pane message.
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(ProcOf(panes[p]), Ed(ed).OwnPaneProc()) << "pane "
                                                          << "AB"[p];
    ASSERT_TRUE(ProcOf(panes[1]) == Ed(ed).OwnPaneProc());
    // Hooked again by the next activation, and highlighting.
    f.ide.Notify(Fixture::ChildOf(ed), ADDIN_ACTIVATE, 0, (LPARAM)Fixture::ChildOf(ed));
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    EXPECT_GT(HighlightPixels(ed), 0);
    // The close gives them back; the unloaded module is then truly gone.
    f.ide.UnloadAddin();
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(ProcOf(panes[p]), Ed(ed).OwnPaneProc()) << "after the unload, pane "
                                                          << "AB"[p];
    PaintNow(ed);
    SendMessageA(panes[1], WM_CLOSE, 0, 0);
}

}  // namespace

// A second installation while a code window is hooked gives its panes back first; after the close
// and unload nothing calls into the module
TEST(Install, SecondInstallationWhileHookedGivesPanesBackFirst)
{
    // In a process of its own: the panes of an add-in at fault call into the
    // unloaded module.
    RunInChild(0, "installed again", InstallAgain);
}

// A second installation without a close leaves one Wordglint item, the new one
TEST(Install, SecondInstallationWithoutCloseLeavesOneItem)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    auto items = [&f] {
        std::vector<UINT> ids;
        for (const MenuItem& item : MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM)))
            if (item.Text == "Wordglint")
                ids.push_back(item.Id);
        return ids;
    };
    ASSERT_TRUE(items().size() == 1);
    auto install = (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin");
    auto proc = (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc");
    ASSERT_TRUE(install && proc);
    f.ide.InstallAddin(install, proc);  // the host's menu build follows it
    EXPECT_EQ(items(), std::vector<UINT>{f.ide.LastMenuId()});
}

namespace {

// The host closes and unloads the add-in while the editor answers a pass's
// page fetch (an editor's notice that makes the host reload its add-ins):
// the pass returns into the module, which must still be mapped.
void UnloadDuringPass()
{
    FixtureOptions options;
    options.DllPath = PrivateDllCopy("unload-in-pass");
    ASSERT_TRUE(!options.DllPath.empty());
    Fixture f(options);
    ASSERT_TRUE(f.Ready);
    const HWND ed = f.OpenCode("mov eax, eax\r");
    Select(ed, 4, 7);
    ParkFocus(f.ide);
    PaintNow(ed);
    Editor& e = Ed(ed);
    const std::string base = options.DllPath.substr(options.DllPath.find_last_of("\\/") + 1);
    bool told = false, stillMapped = false;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_GETTEXTRANGE && !told) {
            told = true;
            f.ide.UnloadAddin(true);
            stillMapped = GetModuleHandleA(base.c_str()) != nullptr;
        }
        return answer;
    };
    InvalidateRect(e.Pane(1), nullptr, FALSE);
    UpdateWindow(e.Pane(1));
    e.AnswerFilter = nullptr;
    ASSERT_TRUE(told);
    EXPECT_TRUE(stillMapped) << "the close came from inside the pass";
    Recorder& log = f.ide.Rec();
    log.Clear();
    SendMessageA(e.Pane(1), WM_APP + 0x62, 0, 0);
    EXPECT_EQ(log.Count(Channel::Pane, WM_APP + 0x62, e.Pane(1)), (size_t)1);
}

}  // namespace

// The host closes and unloads the add-in from inside a pass (while the editor answers the page
// fetch): the module stays mapped for the pass to return into, and the pane keeps its messages
TEST(Install, CloseAndUnloadFromInsideAPassKeepsTheModule)
{
    RunInChild(0, "unloaded inside the pass", UnloadDuringPass);
}
