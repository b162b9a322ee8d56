// The add-in's menu item in the host's menu, as menus are built, rebuilt and
// closed, and its command.
#include "fixture.h"
#include "sequence.h"

using namespace standin;

namespace {

std::vector<std::string> AddinItems(const Ide& ide)
{
    std::vector<std::string> texts;
    for (const MenuItem& item : MenuItems(SubmenuOf(const_cast<Ide&>(ide).Menu(), ADDIN_MENUITEM)))
        if (item.Text == "Wordglint")
            texts.push_back(item.Text + "#" + std::to_string(item.Id));
    return texts;
}

size_t CountItems(const std::vector<std::string>& tree, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : tree)
        n += line.size() >= text.size() &&
             line.compare(line.size() - text.size(), text.size(), text) == 0;
    return n;
}

}  // namespace

// The add-in's item goes into 10043's submenu on each build; close removes one
TEST(Menu, ItemGoesIntoSubmenuOnEachBuildCloseRemovesOne)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::string item = "Wordglint#" + std::to_string(f.ide.LastMenuId());
    EXPECT_EQ(AddinItems(f.ide), (std::vector<std::string>{item}));
    // Appended after the host's own items.
    const std::vector<MenuItem> items = MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM));
    EXPECT_EQ(items.back().Text, std::string("Wordglint"));

    f.ide.SendMenuBuild();  // a second build notice without a new menu
    EXPECT_EQ(AddinItems(f.ide), (std::vector<std::string>{item, item}));

    f.ide.UnloadAddin();  // ADDIN_CLOSE
    EXPECT_EQ(AddinItems(f.ide), (std::vector<std::string>{item}));
    EXPECT_EQ(MenuItems(SubmenuOf(f.ide.Menu(), ADDIN_MENUITEM)).size(),
              (size_t)3);  // the host's own are kept
}

// The add-in's command opens the settings dialog modally; other commands do not
TEST(Menu, CommandOpensSettingsDialogModallyOthersDoNot)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const UINT id = f.ide.LastMenuId();
    struct Case {
        const char* Name;
        WPARAM W;
        LRESULT Result;
        bool Dialog;
    } cases[] = {
        {"its item", id, 1, true},
        {"its id with high word 1", MAKEWPARAM(id, 1), 0, false},
        {"another command", CMD_ABOUT, 0, false},
    };
    for (const Case& c : cases) {
        // Cancel the dialog from inside its own modal loop once it shows.
        DialogDriver driver(
            "Wordglint settings",
            [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }, c.Dialog ? 20 : 1);
        const LRESULT result = f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, c.W, 0);
        PumpMessages();
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ(driver.Found(), c.Dialog) << c.Name;
    }
}

// A second ADDIN_CLOSE leaves the host's menu, separators included, as it was
TEST(Menu, SecondCloseLeavesHostMenuAsItWas)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    const std::vector<std::string> with = MenuTree(f.ide.Menu());
    ASSERT_TRUE(CountItems(with, ":Wordglint") == 1);
    EXPECT_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
    const std::vector<std::string> without = MenuTree(f.ide.Menu());
    EXPECT_EQ(without.size(), with.size() - 1);
    EXPECT_EQ(CountItems(without, ":Wordglint"), (size_t)0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0), (LRESULT)0);
        EXPECT_EQ(MenuTree(f.ide.Menu()), without);
    }
}

// A host menu without item 10043, or whose 10043 has no submenu, gains nothing
TEST(Menu, HostMenuWithoutItemOrSubmenuGainsNothing)
{
    enum Change { Renumbered, NoSubmenu };
    struct Case {
        const char* Name;
        Change What;
    } cases[] = {
        {"10043 renumbered 10045", Renumbered},
        {"10043 without its submenu", NoSubmenu},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Ready);
        const HMENU menu = f.ide.Menu();
        const HMENU addins = SubmenuOf(menu, ADDIN_MENUITEM);
        ASSERT_TRUE(addins != nullptr);
        // The item sits in the first item of Tools.
        const HMENU tools = GetSubMenu(menu, 2);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        if (c.What == Renumbered) {
            info.fMask = MIIM_ID;
            info.wID = ADDIN_MENUITEM + 2;
        } else {
            info.fMask = MIIM_SUBMENU;
            info.hSubMenu = nullptr;
        }
        ASSERT_TRUE(SetMenuItemInfoA(tools, 0, TRUE, &info));
        MENUITEMINFOA probe = {};
        probe.cbSize = sizeof probe;
        probe.fMask = MIIM_SUBMENU;
        const bool found = GetMenuItemInfoA(menu, ADDIN_MENUITEM, FALSE, &probe);
        ASSERT_TRUE(c.What == Renumbered ? !found : found && !probe.hSubMenu);

        const std::vector<std::string> before = MenuTree(menu);
        const int addinsBefore = GetMenuItemCount(addins);
        f.ide.Rec().Clear();
        f.ide.SendMenuBuild();
        const Expected told[] = {
            {Channel::Notice, ADDIN_MENUBUILD, "main", 0, 0, CompareW | CompareL | CompareResult,
             0},
        };
        EXPECT_SEQUENCE(Logged(f.ide.Rec().Select(Channel::Notice)), told,
                        (Roles{{"main", f.ide.Main()}}))
            << c.Name;
        EXPECT_EQ(MenuTree(menu), before) << c.Name;
        EXPECT_EQ(GetMenuItemCount(addins), addinsBefore) << c.Name;
        if (c.What == NoSubmenu)
            DestroyMenu(addins);
    }
}

// After the close, a menu build adds no item and no command opens the dialog, until the add-in is
// installed again
TEST(Menu, AfterCloseNothingAddedUntilInstalledAgain)
{
    Fixture f;
    ASSERT_TRUE(f.Ready);
    f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0);
    EXPECT_EQ(AddinItems(f.ide), std::vector<std::string>());
    f.ide.SendMenuBuild();
    f.ide.RebuildMenu();
    EXPECT_EQ(AddinItems(f.ide), std::vector<std::string>());
    // The command identifier the add-in knows after its close is 0.
    const WPARAM commands[] = {0, f.ide.LastMenuId()};
    for (WPARAM command : commands) {
        DialogDriver cancel(
            "Wordglint settings",
            [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }, 2);
        EXPECT_EQ(f.ide.Notify(f.ide.Main(), ADDIN_COMMAND, command, 0), (LRESULT)0)
            << "command " << command;
        EXPECT_EQ(cancel.Found(), false) << "command " << command;
    }
    // Installed again, it takes part as before.
    auto install = (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin");
    auto proc = (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc");
    ASSERT_TRUE(install && proc);
    f.ide.InstallAddin(install, proc);
    EXPECT_EQ(AddinItems(f.ide),
              std::vector<std::string>{"Wordglint#" + std::to_string(f.ide.LastMenuId())});
}

// A host answering HOST_GETMENUID with 0, or with a command it uses itself (in the same submenu,
// elsewhere in its menu, or the item whose submenu the add-in's goes into): the close and a
// reinstallation remove exactly the item the add-in appended, never one of the host's; two builds
// of one menu still append two, a close removes one
TEST(Menu, CloseRemovesItsOwnItemWhateverTheCommand)
{
    struct Row {
        const char* Name;
        UINT Command;
    } rows[] = {
        {"command 0, as the host's separators", 0},
        {"the host's Add-in Manager, in the same submenu", CMD_ADDINMANAGER},
        {"the host's Exit, in another menu", CMD_EXIT},
        // A lookup by command searches a submenu before the item that holds
        // it: an item of the add-in's with this command hides the host's.
        {"the host's Add-ins item itself, whose submenu the item goes into", ADDIN_MENUITEM},
    };
    for (const Row& row : rows) {
        Fixture f(NoAddin());
        ASSERT_TRUE(f.Ready);
        const UINT command = row.Command;
        f.ide.MenuIdAnswer = [command] { return command; };
        const std::vector<std::string> host = MenuTree(f.ide.Menu());
        // The tree without the add-in's items, and how many of them there are.
        auto Without = [&f](size_t& items) {
            std::vector<std::string> rest;
            items = 0;
            for (const std::string& line : MenuTree(f.ide.Menu()))
                if (CountItems({line}, ":Wordglint"))
                    ++items;
                else
                    rest.push_back(line);
            return rest;
        };
        size_t items = 0;
        ASSERT_TRUE(f.ide.LoadAddin(Settings().DllPath)) << f.ide.Error();
        EXPECT_EQ(Without(items), host) << row.Name << ", installed";
        EXPECT_EQ(items, (size_t)1) << row.Name << ", installed";
        // Installed again without a close: the old item goes first.
        auto install = (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin");
        auto proc = (AddinProcFn)(void*)GetProcAddress(f.ide.Module(), "AddinProc");
        ASSERT_TRUE(install && proc);
        f.ide.InstallAddin(install, proc);
        EXPECT_EQ(Without(items), host) << row.Name << ", installed again";
        EXPECT_EQ(items, (size_t)1) << row.Name << ", installed again";
        f.ide.UnloadAddin();
        EXPECT_EQ(MenuTree(f.ide.Menu()), host) << row.Name << ", closed";

        // A menu rebuilt (the old one destroyed), then built twice: the close removes one copy
        // from the menu it went into.
        ASSERT_TRUE(f.ide.LoadAddin(Settings().DllPath)) << f.ide.Error();
        f.ide.RebuildMenu();
        f.ide.SendMenuBuild();
        EXPECT_EQ(Without(items), host) << row.Name << ", rebuilt and built again";
        EXPECT_EQ(items, (size_t)2) << row.Name << ", rebuilt and built again";
        f.ide.UnloadAddin();
        EXPECT_EQ(Without(items), host) << row.Name << ", closed after the rebuild";
        EXPECT_EQ(items, (size_t)1) << row.Name << ", closed after the rebuild";
    }
}

// Built twice, then installed again without a menu build to follow, the host answering the same
// command each time: the close still removes one of the items that command names, as each close
// and reinstallation does, so none is left once as many have been given back as were appended
TEST(Menu, InstalledAgainWithoutABuildTheCloseRemovesAnEarlierItem)
{
    enum Step { Build, Reinstall, Close };
    struct Row {
        const char* Name;
        std::vector<Step> Steps;
    } rows[] = {
        {"installed again, then closed", {Build, Reinstall, Close}},
        {"closed, installed again, closed", {Build, Close, Reinstall, Close}},
    };
    for (const Row& row : rows) {
        Fixture f(NoAddin());
        ASSERT_TRUE(f.Ready);
        f.ide.MenuIdAnswer = [] { return (UINT)20001; };
        const std::vector<std::string> host = MenuTree(f.ide.Menu());
        ASSERT_TRUE(f.ide.LoadAddin(Settings().DllPath)) << f.ide.Error();  // the first build
        auto install = (InstallAddinFn)(void*)GetProcAddress(f.ide.Module(), "InstallAddin");
        ASSERT_TRUE(install);
        for (Step step : row.Steps)
            switch (step) {
            case Build: f.ide.SendMenuBuild(); break;
            case Reinstall: ASSERT_TRUE(install(f.ide.Main())); break;
            case Close: f.ide.Notify(f.ide.Main(), ADDIN_CLOSE, 0, 0); break;
            }
        EXPECT_EQ(MenuTree(f.ide.Menu()), host) << row.Name;
        // A second close gives back nothing more.
        f.ide.UnloadAddin();
        EXPECT_EQ(MenuTree(f.ide.Menu()), host) << row.Name;
    }
}
