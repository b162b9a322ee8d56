// Orders of notices told inside one of the add-in's own calls: once all has returned and the
// editors have painted, what is left (the word on screen, the hooks, the menu items, the settings
// file, the bar) is what the same notices leave told one after another outside any call.
#include "fixture.h"
#include "generator.h"
#include "pixels.h"
#include "bar_reading.h"
#include "fresh_screen.h"
#include <commctrl.h>
#include <sstream>

using namespace standin;

namespace {

enum Kind {
    Word,       // a text selection of a word in editor `Arg`
    Blank,      // a text selection holding a blank: no word, a repaint
    Long,       // a text selection of 70 characters: no word, no repaint
    OtherType,  // a selection notice of another type: nothing
    Gain,       // the switch to window `Arg`: the loss of the current one, then the gain
    GainFirst,  // the same switch told gain first
    Loss,       // the loss of window `Arg` alone
    MenuBuild,
    Close,
    Install,  // again, without an unload; no menu build after it
    OthersCommand,
    Command,        // the add-in's command as the first installation was given it
    NestedInstall,  // an installation with the notices of World::Plans[Arg] told inside a query
    Rebuild,        // the host's menu destroyed and built anew, and the menu build told
    HostInsert,     // the host puts an item of its own at the top of its Add-ins submenu
    HostDelete,     // the host deletes the first of its own items there
};
const char* const KindNames[] = {"word",
                                 "blank",
                                 "long",
                                 "other type",
                                 "gain",
                                 "gain first",
                                 "loss",
                                 "menu build",
                                 "close",
                                 "install",
                                 "others' command",
                                 "command",
                                 "nested install",
                                 "rebuild",
                                 "host insert",
                                 "host delete"};

struct Op;
// Notices told inside the query `Query` of an installation.
struct Plan {
    UINT Query;
    std::vector<Op> Ops;
};

struct Op {
    Kind What;
    int Arg;
};

std::string Show(const std::vector<Op>& ops)
{
    std::ostringstream s;
    for (size_t i = 0; i < ops.size(); ++i)
        s << (i ? ", " : "") << KindNames[ops[i].What] << (ops[i].Arg ? " " : "")
          << (ops[i].Arg ? std::to_string(ops[i].Arg) : "");
    return s.str();
}

const char* const Texts[] = {
    "mov eax, ebx\rxor eax, eax\rpush ebx\r",
    "add ebx, 1\rmov [eax], ebx\rpop ecx\r",
    "notes about eax\r",
};

// What a run leaves, as a fresh look at the screen, the chains, the menu and the file finds it.
struct Outcome {
    std::vector<std::string> Lines;
    bool operator==(const Outcome& o) const { return Lines == o.Lines; }
};
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    for (const std::string& l : o.Lines)
        os << "\n  " << l;
    return os;
}

// Each settings dialog cancelled as soon as it shows, and counted; `InsideDialog`, if set, runs
// in the first one's modal loop before it is cancelled.
int DialogsSeen = 0;
std::function<void()> InsideDialog;
void CALLBACK CancelDialog(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND dialog = FindWindowA(nullptr, "Wordglint settings");
    if (dialog && IsWindowVisible(dialog)) {
        ++DialogsSeen;
        if (InsideDialog) {
            const std::function<void()> act = InsideDialog;
            InsideDialog = nullptr;
            act();
        }
        if (IsWindow(dialog))
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// How the host answers HOST_GETMENUID: a new command at each installation, the same one, or after
// the first a command it uses itself, its item beside the add-in's.
enum class Commands { Fresh, Same, HostsOwn };

struct World {
    Fixture F;
    HWND Editors[3];  // two code windows side by side, and a text window
    UINT FirstCommand;
    UINT_PTR Timer;
    std::vector<Plan> Plans;
    std::vector<std::pair<const Plan*, bool>> Asking;  // nested installations, told yet or not
    std::function<void(UINT query)> HostQuery;         // the host's own doings at each query
    explicit World(const FixtureOptions& options, Commands commands = Commands::Fresh)
        : F(options), FirstCommand(F.ide.LastMenuId())
    {
        DialogsSeen = 0;
        Timer = SetTimer(nullptr, 0, 20, CancelDialog);
        if (commands == Commands::Same)
            F.ide.MenuIdAnswer = [this] { return FirstCommand; };
        if (commands == Commands::HostsOwn)
            F.ide.MenuIdAnswer = [] { return (UINT)10044; };
        Editors[2] = F.OpenText(Texts[2], "notes.txt");
        Editors[1] = F.OpenCode(std::string(Texts[1]) + std::string(80, 'q') + "\r", "two.asm");
        Editors[0] = F.OpenCode(std::string(Texts[0]) + std::string(80, 'q') + "\r", "one.asm");
        F.ide.Activate(Fixture::ChildOf(Editors[0]));
        NotifySelection(F.ide, Editors[0], 4, 7);  // eax
        ParkFocus(F.ide);
        PumpMessages();
        PaintNow(F.ide.Main());
    }
    ~World() { KillTimer(nullptr, Timer); }
    HWND Child(int k) const { return Fixture::ChildOf(Editors[k]); }

    void Tell(const Op& op)
    {
        Ide& ide = F.ide;
        const HWND ed = Editors[op.Arg];
        switch (op.What) {
        case Word: NotifySelection(ide, ed, op.Arg == 1 ? 4 : 9, op.Arg == 1 ? 7 : 12); break;
        case Blank: NotifySelection(ide, ed, 3, 4); break;
        case Long: NotifySelection(ide, ed, 35, 105); break;
        case OtherType: NotifySelection(ide, ed, 0, 3, 2); break;
        case Gain:
        case GainFirst: {
            const HWND from = Fixture::ChildOf(ide.Handles().EditWindow), to = Child(op.Arg);
            if (op.What == Gain)
                ide.Notify(from, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
            ide.Handles().EditWindow = ed;
            ide.Notify(to, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
            if (op.What == GainFirst)
                ide.Notify(from, ADDIN_ACTIVATE, (WPARAM)from, (LPARAM)to);
            break;
        }
        case Loss: ide.Notify(Child(op.Arg), ADDIN_ACTIVATE, (WPARAM)Child(op.Arg), 0); break;
        case MenuBuild: ide.SendMenuBuild(); break;
        case Close: ide.Notify(ide.Main(), ADDIN_CLOSE, 0, 0); break;
        case Install:
            ide.InstallAddin((InstallAddinFn)(void*)GetProcAddress(ide.Module(), "InstallAddin"),
                             (AddinProcFn)(void*)GetProcAddress(ide.Module(), "AddinProc"), false);
            break;
        case OthersCommand: ide.Notify(ide.Main(), ADDIN_COMMAND, 40001, 0); break;
        case Command: ide.Notify(ide.Main(), ADDIN_COMMAND, FirstCommand, 0); break;
        case Rebuild: ide.RebuildMenu(); break;
        case HostInsert:
            if (HMENU sub = SubmenuOf(ide.Menu(), ADDIN_MENUITEM))
                InsertMenuA(sub, 0, MF_BYPOSITION | MF_STRING, 40200, "Host top");
            break;
        case HostDelete:
            if (HMENU sub = SubmenuOf(ide.Menu(), ADDIN_MENUITEM)) {
                const std::vector<MenuItem> items = MenuItems(sub);
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].Id == 40200 || items[i].Id == 10044 || items[i].Id == 0) {
                        DeleteMenu(sub, (UINT)i, MF_BYPOSITION);
                        break;
                    }
            }
            break;
        case NestedInstall:
            Asking.push_back({&Plans[op.Arg], false});
            ide.OnQuery = [this](UINT query) {
                if (HostQuery)
                    HostQuery(query);
                if (Asking.empty() || Asking.back().second || Asking.back().first->Query != query)
                    return;
                Asking.back().second = true;
                for (const Op& inner : Asking.back().first->Ops)
                    Tell(inner);
            };
            Tell({Install, 0});
            Asking.pop_back();
            if (Asking.empty())
                ide.OnQuery = HostQuery;
            break;
        }
    }

    Outcome Look()
    {
        PumpMessages();
        Outcome o;
        const char* const names[] = {"one", "two", "notes"};
        for (int k = 0; k < 3; ++k) {
            std::ostringstream line;
            line << names[k] << ": " << HighlightPixels(Editors[k]);
            for (int p = 0; p < 2; ++p)
                line << (ProcOf(Ed(Editors[k]).Pane(p)) == Ed(Editors[k]).OwnPaneProc()
                             ? ", own procedure"
                             : ", hooked");
            o.Lines.push_back(line.str());
        }
        const HWND bar = F.ide.StatusBar();
        o.Lines.push_back("bar " + ShowEdges(StatusParts(bar)));
        for (int part = 0; part < 6; ++part)
            o.Lines.push_back("part " + std::to_string(part) + " \"" + StatusText(bar, part) +
                              "\"");
        std::string items = "menu:";
        if (HMENU sub = SubmenuOf(F.ide.Menu(), ADDIN_MENUITEM))
            for (const MenuItem& item : MenuItems(sub))
                items += " " + std::to_string(item.Id) + ":" + item.Text;
        o.Lines.push_back(items);
        o.Lines.push_back("dialogs: " + std::to_string(DialogsSeen));
        o.Lines.push_back("settings file: " + ReadFile(F.SettingsFile));
        for (const std::string& stale : StaleScreen(F.ide))
            o.Lines.push_back("stale: " + stale);
        return o;
    }
};

FixtureOptions Tiled()
{
    FixtureOptions options;
    options.Tiled = true;
    options.DllPath = PrivateDllCopy("orders");  // a close inside a pass may pin it
    return options;
}

// The notices told one after another, outside any call of the add-in's: the screen fresh there
// too, or a stale screen inside a call would pass for the same.
Outcome InOrder(const std::vector<Op>& ops, Commands commands = Commands::Fresh)
{
    World w(Tiled(), commands);
    for (const Op& op : ops)
        w.Tell(op);
    const Outcome o = w.Look();
    for (const std::string& line : o.Lines)
        EXPECT_NE(line.rfind("stale:", 0), 0u) << "told in order: " << line << "\n" << Show(ops);
    return o;
}

// The same told from inside the pass's first position request, in the editor painting.
Outcome InsidePass(const std::vector<Op>& ops, bool& told, Commands commands = Commands::Fresh,
                   const std::vector<Plan>& plans = {})
{
    World w(Tiled(), commands);
    w.Plans = plans;
    Editor& e = Ed(w.Editors[0]);
    told = false;
    e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
        if (message == EM_POSFROMCHAR && !told) {
            told = true;
            for (const Op& op : ops)
                w.Tell(op);
        }
        return answer;
    };
    InvalidateRect(e.Pane(1), nullptr, FALSE);
    UpdateWindow(e.Pane(1));
    e.AnswerFilter = nullptr;
    return w.Look();
}

void ExpectSameAsInOrder(const std::vector<Op>& ops, const std::string& name)
{
    bool told = false;
    const Outcome inside = InsidePass(ops, told);
    ASSERT_TRUE(told) << name;
    EXPECT_EQ(inside, InOrder(ops)) << name << ": " << Show(ops);
}

}  // namespace

// Orders where the order decides: installations and closes either way round, the menu builds
// after the last of them, a gain told before the older window's loss, a loss of another window
// than the hooked one, a repaint asked for and then a selection that asks for none
TEST(Orders, NoticesInsideAPassLeaveWhatTheyLeaveInOrder)
{
    struct Row {
        const char* Name;
        std::vector<Op> Ops;
    } rows[] = {
        {"close, then install", {{Close, 0}, {Install, 0}, {MenuBuild, 0}}},
        {"install, then close", {{Install, 0}, {MenuBuild, 0}, {Close, 0}}},
        {"menu builds before and after an installation",
         {{MenuBuild, 0}, {MenuBuild, 0}, {Install, 0}, {MenuBuild, 0}}},
        {"two installations, builds between",
         {{Install, 0}, {MenuBuild, 0}, {MenuBuild, 0}, {Install, 0}, {MenuBuild, 0}}},
        {"close, a gain after it", {{Close, 0}, {Gain, 1}}},
        {"gain told before the older window's loss", {{GainFirst, 1}}},
        {"gain, then the gained window's loss", {{Gain, 1}, {Loss, 1}}},
        {"loss of a window not hooked", {{Loss, 1}}},
        {"a word, then a long selection", {{Word, 0}, {Long, 0}}},
        {"a long selection, then a word", {{Long, 0}, {Word, 0}}},
        {"a word in the other editor, then a switch to it", {{Word, 1}, {Gain, 1}}},
        {"a switch to the text window, then back", {{Gain, 2}, {Gain, 0}}},
        {"a blank, a selection of another type", {{Blank, 0}, {OtherType, 0}}},
        {"install with a word held, then a gain", {{Install, 0}, {Gain, 1}, {Word, 1}}},
    };
    for (const Row& row : rows)
        ExpectSameAsInOrder(row.Ops, row.Name);
}

// Hundreds of mixed notices inside one pass, drawn from a seed, against the same told in order
TEST(Orders, HundredsOfMixedNoticesInsideAPass)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Random r(seed * 7919u);
        std::vector<Op> ops;
        const int count = 200 + r.Below(200);
        for (int i = 0; i < count; ++i) {
            const Kind kinds[] = {Word, Word,      Blank, Long, OtherType, Gain,  Gain,
                                  Gain, GainFirst, Loss,  Loss, MenuBuild, Close, OthersCommand};
            Op op = {r.Pick(kinds), r.Below(3)};
            if (op.What == Close && r.OneIn(2))
                op.What = Install;
            if ((op.What == Word || op.What == Blank || op.What == Long) && op.Arg == 2)
                op.Arg = r.Below(2);
            ops.push_back(op);
        }
        ExpectSameAsInOrder(ops, "seed " + std::to_string(seed));
    }
}

namespace {

const UINT Queries[] = {HOST_GETHANDLES, HOST_GETDATA, HOST_GETMENUID};
const char* QueryName(UINT query)
{
    return query == HOST_GETHANDLES ? "HOST_GETHANDLES"
           : query == HOST_GETDATA  ? "HOST_GETDATA"
                                    : "HOST_GETMENUID";
}

// An installation, and the same notices told while the host answers one of its queries.
Outcome InsideInstallation(const std::vector<Op>& pre, const std::vector<Op>& ops, UINT query,
                           Commands commands, bool& told)
{
    World w(Tiled(), commands);
    for (const Op& op : pre)
        w.Tell(op);
    told = false;
    w.F.ide.OnQuery = [&](UINT message) {
        if (message == query && !told) {
            told = true;
            for (const Op& op : ops)
                w.Tell(op);
        }
    };
    w.Tell({Install, 0});
    w.F.ide.OnQuery = nullptr;
    return w.Look();
}

// The outcome without its count of dialogs, for orders where a command came before a close or
// installation: told in order its dialog ran before them, told inside a call it opens none.
Outcome WithoutDialogs(Outcome outcome)
{
    std::vector<std::string>& lines = outcome.Lines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("dialogs: ", 0) == 0)
            lines.erase(lines.begin() + i--);
    return outcome;
}

// `dialogs` < 0: as many as in order.
void ExpectSameInsideInstallation(const std::vector<Op>& pre, const std::vector<Op>& ops,
                                  Commands commands, int dialogs, const std::string& name)
{
    std::vector<Op> inOrder = pre;
    inOrder.push_back({Install, 0});
    inOrder.insert(inOrder.end(), ops.begin(), ops.end());
    const Outcome expected = InOrder(inOrder, commands);
    for (const UINT query : Queries) {
        // A host answering a new command each time answers an installation told inside the
        // first two queries before the one they are told inside; the host answering one
        // command tries those.
        if (commands == Commands::Fresh && query != HOST_GETMENUID)
            continue;
        const std::string where =
            name + ", told inside " + QueryName(query) + ": " + Show(inOrder) +
            (commands == Commands::Same ? " (the host answers one command)" : "");
        bool told = false;
        const Outcome inside = InsideInstallation(pre, ops, query, commands, told);
        const int seen = DialogsSeen;
        ASSERT_TRUE(told) << name;
        if (dialogs < 0) {
            EXPECT_EQ(inside, expected) << where;
        } else {
            EXPECT_EQ(WithoutDialogs(inside), WithoutDialogs(expected)) << where;
            EXPECT_EQ(seen, dialogs) << where;
        }
    }
}

}  // namespace

// Notices told while the host answers an installation's queries come after the installation,
// whose command is not known yet: the close or installation told next removes an item of that
// command, the menu builds until then append items of it in their place, and a command of the
// item held opens the dialog if the host answers that command again
TEST(Orders, NoticesInsideAnInstallationsQueriesLeaveWhatTheyLeaveInOrder)
{
    struct Row {
        const char* Name;
        std::vector<Op> Pre, Ops;
        int Dialogs;  // -1: as in order
    } rows[] = {
        {"a close, two items before", {{MenuBuild, 0}, {MenuBuild, 0}}, {{Close, 0}}, -1},
        {"an installation, two items before", {{MenuBuild, 0}, {MenuBuild, 0}}, {{Install, 0}}, -1},
        {"close, install, build", {}, {{Close, 0}, {Install, 0}, {MenuBuild, 0}}, -1},
        {"build, close, install, build",
         {},
         {{MenuBuild, 0}, {Close, 0}, {Install, 0}, {MenuBuild, 0}},
         -1},
        {"builds, then an installation and more builds",
         {{MenuBuild, 0}},
         {{MenuBuild, 0}, {MenuBuild, 0}, {Install, 0}, {MenuBuild, 0}, {MenuBuild, 0}},
         -1},
        {"build, install, close, build",
         {},
         {{MenuBuild, 0}, {Install, 0}, {Close, 0}, {MenuBuild, 0}},
         -1},
        {"a command", {}, {{Command, 0}}, -1},
        {"a build and commands",
         {},
         {{MenuBuild, 0}, {Command, 0}, {OthersCommand, 0}, {Command, 0}},
         -1},
        {"a command, then a close", {}, {{Command, 0}, {Close, 0}}, 0},
        {"a gain and a word", {}, {{Gain, 1}, {Word, 1}, {MenuBuild, 0}}, -1},
    };
    for (const Row& row : rows)
        for (const Commands commands : {Commands::Fresh, Commands::Same})
            ExpectSameInsideInstallation(row.Pre, row.Ops, commands, row.Dialogs, row.Name);
}

namespace {

// A host answering HOST_GETHANDLES with a new record, a copy of its own: the old one stays valid
// but is no longer kept up to date.
HostHandles NewRecord;
WNDPROC MainBelow = nullptr;
LRESULT CALLBACK NewRecordMain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT answer = CallWindowProcA(MainBelow, hwnd, message, wParam, lParam);
    return message == HOST_GETHANDLES ? (LRESULT)&NewRecord : answer;
}

// An installation given the new record, then the switch to the second code window, told inside
// the query `query` (0: after the installation); the old record names the text window current.
Outcome SwitchWithANewRecord(UINT query)
{
    World w(Tiled());
    NewRecord = w.F.ide.Handles();
    MainBelow = (WNDPROC)SetWindowLongPtrA(w.F.ide.Main(), GWLP_WNDPROC, (LONG_PTR)NewRecordMain);
    const auto switchToTwo = [&] {
        w.F.ide.Handles().EditWindow = w.Editors[2];
        NewRecord.EditWindow = w.Editors[1];
        w.F.ide.Notify(w.Child(0), ADDIN_ACTIVATE, (WPARAM)w.Child(0), (LPARAM)w.Child(1));
        w.F.ide.Notify(w.Child(1), ADDIN_ACTIVATE, (WPARAM)w.Child(0), (LPARAM)w.Child(1));
    };
    bool told = false;
    w.F.ide.OnQuery = [&](UINT asked) {
        if (asked == query && !told) {
            told = true;
            switchToTwo();
        }
    };
    w.Tell({Install, 0});
    w.F.ide.OnQuery = nullptr;
    if (!query)
        switchToTwo();
    const Outcome o = w.Look();
    SetWindowLongPtrA(w.F.ide.Main(), GWLP_WNDPROC, (LONG_PTR)MainBelow);
    return o;
}

}  // namespace

// A switch told inside an installation's queries, the host answering its HOST_GETHANDLES with a
// new record: judged by the new record, as told after the installation (inside HOST_GETHANDLES
// the gain waits for the answer)
TEST(Orders, SwitchInsideAnInstallationsQueriesIsJudgedByItsRecord)
{
    const Outcome inOrder = SwitchWithANewRecord(0);
    for (const UINT query : Queries)
        EXPECT_EQ(SwitchWithANewRecord(query), inOrder) << QueryName(query);
}

// Commands told inside one pass open their dialogs one after another, as told in order; those
// told before a close open none (told in order, each ran before it)
TEST(Orders, CommandsInsideAPassOpenADialogEach)
{
    struct Row {
        const char* Name;
        std::vector<Op> Ops;
        int Dialogs;
    } rows[] = {
        {"one command", {{Command, 0}}, 1},
        {"two commands", {{Command, 0}, {Command, 0}}, 2},
        {"three, another's among them",
         {{Command, 0}, {OthersCommand, 0}, {Command, 0}, {Command, 0}},
         3},
        {"two, then a close", {{Command, 0}, {Command, 0}, {Close, 0}}, 0},
        {"two, a close, an installation, a build, one more",
         {{Command, 0}, {Command, 0}, {Close, 0}, {Install, 0}, {MenuBuild, 0}, {Command, 0}},
         0},
    };
    for (const Row& row : rows) {
        bool told = false;
        const Outcome inside = InsidePass(row.Ops, told);
        const int seen = DialogsSeen;
        ASSERT_TRUE(told) << row.Name;
        EXPECT_EQ(seen, row.Dialogs) << row.Name;
        EXPECT_EQ(WithoutDialogs(inside), WithoutDialogs(InOrder(row.Ops)))
            << row.Name << ": " << Show(row.Ops);
    }
}

// While the dialog is open, the add-in's command told again, inside a pass and outside any call:
// no other dialog opens, then or after, as a command told outside any call while it is open
// opens none
TEST(Orders, CommandToldWhileTheDialogIsOpenOpensNoOther)
{
    World w(Tiled());
    Editor& e = Ed(w.Editors[0]);
    bool told = false;
    InsideDialog = [&] {
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_POSFROMCHAR && !told) {
                told = true;
                w.Tell({Command, 0});
            }
            return answer;
        };
        InvalidateRect(e.Pane(1), nullptr, FALSE);
        UpdateWindow(e.Pane(1));
        e.AnswerFilter = nullptr;
        w.Tell({Command, 0});
    };
    w.Tell({Command, 0});
    for (int i = 0; i < 10; ++i) {
        PumpMessages();
        Sleep(20);
    }
    InsideDialog = nullptr;
    EXPECT_TRUE(told);
    EXPECT_EQ(DialogsSeen, 1);
}

namespace {

// The dialogs a run inside one call opens: those of the add-in's commands told after the last
// close or installation, when the command is still the one the host answered first.
int DialogsInsideOneCall(const std::vector<Op>& ops, Commands commands, bool afterAnInstallation)
{
    int dialogs = 0;
    bool installed = true, firstCommand = !afterAnInstallation || commands == Commands::Same;
    for (const Op& op : ops) {
        if (op.What == Close || op.What == Install) {
            dialogs = 0;
            installed = op.What == Install;
            firstCommand = commands == Commands::Same;
        } else if (op.What == Command && installed && firstCommand) {
            ++dialogs;
        }
    }
    return dialogs;
}

std::vector<Op> MixedNotices(Random& r, int count)
{
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        const Kind kinds[] = {Word,  Word,    Blank,         Long,    OtherType, Gain,
                              Gain,  Gain,    GainFirst,     Loss,    Loss,      MenuBuild,
                              Close, Install, OthersCommand, Command, MenuBuild, Rebuild};
        Op op = {r.Pick(kinds), r.Below(3)};
        if ((op.What == Word || op.What == Blank || op.What == Long) && op.Arg == 2)
            op.Arg = r.Below(2);
        ops.push_back(op);
    }
    return ops;
}

}  // namespace

// Hundreds of mixed notices, the add-in's commands, closes and installations among them, told
// inside one pass or inside one of an installation's queries, drawn from a seed: the same as told
// in order, but for the dialogs of commands told before a close or installation
TEST(Orders, HundredsOfMixedNoticesInsideAPassOrAnInstallation)
{
    for (uint32_t seed : {21u, 22u, 23u}) {
        Random r(seed * 7919u);
        const std::vector<Op> ops = MixedNotices(r, 150 + r.Below(150));
        const std::string name = "seed " + std::to_string(seed);
        bool told = false;
        const Outcome inside = InsidePass(ops, told);
        const int seen = DialogsSeen;
        ASSERT_TRUE(told) << name;
        EXPECT_EQ(seen, DialogsInsideOneCall(ops, Commands::Fresh, false)) << name;
        EXPECT_EQ(WithoutDialogs(inside), WithoutDialogs(InOrder(ops)))
            << name << ": " << Show(ops);
        for (const Commands commands : {Commands::Fresh, Commands::Same}) {
            std::vector<Op> inOrder = {{Install, 0}};
            inOrder.insert(inOrder.end(), ops.begin(), ops.end());
            const Outcome expected = WithoutDialogs(InOrder(inOrder, commands));
            for (const UINT query : Queries) {
                if (commands == Commands::Fresh && query != HOST_GETMENUID)
                    continue;  // the host's answers would come in another order
                const Outcome inQuery = InsideInstallation({}, ops, query, commands, told);
                const int dialogs = DialogsSeen;
                ASSERT_TRUE(told) << name;
                const std::string where = name + " inside " + QueryName(query) +
                                          (commands == Commands::Same ? ", one command" : "");
                EXPECT_EQ(dialogs, DialogsInsideOneCall(ops, commands, true)) << where;
                EXPECT_EQ(WithoutDialogs(inQuery), expected) << where << ": " << Show(inOrder);
            }
        }
    }
}

namespace {

// A nested installation told in order: the installation, then what its plan tells.
void Flatten(const std::vector<Plan>& plans, const std::vector<Op>& ops, std::vector<Op>& out)
{
    for (const Op& op : ops) {
        if (op.What != NestedInstall) {
            out.push_back(op);
            continue;
        }
        out.push_back({Install, 0});
        Flatten(plans, plans[op.Arg].Ops, out);
    }
}

// Notices with installations among them that tell notices from inside their queries, three deep.
std::vector<Op> NestedNotices(Random& r, std::vector<Plan>& plans, int depth, bool anyQuery)
{
    std::vector<Op> ops = MixedNotices(r, depth ? 4 + r.Below(12) : 40 + r.Below(60));
    for (Op& op : ops)
        if (op.What == Install && depth < 3 && !r.OneIn(4)) {
            Plan plan = {anyQuery ? r.Pick(Queries) : (UINT)HOST_GETMENUID, {}};
            plan.Ops = NestedNotices(r, plans, depth + 1, anyQuery);
            plans.push_back(plan);
            op = {NestedInstall, (int)plans.size() - 1};
        }
    return ops;
}

// Nested installations drawn from each seed, outside any other call and inside a pass, against
// the same told in order; `hostEdits`: the host changes its submenu among them.
void ExpectNestedAsInOrder(std::initializer_list<uint32_t> seeds, bool hostEdits)
{
    for (uint32_t seed : seeds) {
        for (const Commands commands : {Commands::Fresh, Commands::Same, Commands::HostsOwn}) {
            Random r(seed * 104729u);
            std::vector<Plan> plans;
            std::vector<Op> ops = NestedNotices(r, plans, 0, commands != Commands::Fresh);
            const auto edit = [&](std::vector<Op>& v) {
                for (Op& op : v)
                    if (op.What == OthersCommand || op.What == Rebuild || op.What == OtherType)
                        op.What = r.OneIn(2) ? HostInsert : HostDelete;
            };
            if (hostEdits) {
                edit(ops);
                for (Plan& plan : plans)
                    edit(plan.Ops);
            }
            std::vector<Op> inOrder;
            Flatten(plans, ops, inOrder);
            Outcome nested;
            {
                World w(Tiled(), commands);
                w.Plans = plans;
                for (const Op& op : ops)
                    w.Tell(op);
                nested = w.Look();
            }
            bool told = false;
            const Outcome inPass = InsidePass(ops, told, commands, plans);
            const Outcome expected = WithoutDialogs(InOrder(inOrder, commands));
            const std::string name = "seed " + std::to_string(seed) +
                                     (commands == Commands::Same       ? ", one command"
                                      : commands == Commands::HostsOwn ? ", the host's command"
                                                                       : "") +
                                     ": " + std::to_string(plans.size()) +
                                     " installations told notices inside a query";
            EXPECT_EQ(WithoutDialogs(nested), expected) << name << "; in order " << Show(inOrder);
            EXPECT_EQ(WithoutDialogs(inPass), expected)
                << name << ", all inside a pass; in order " << Show(inOrder);
        }
    }
}

}  // namespace

// Installations told inside the queries of installations told inside those of others, three
// deep, with every other notice among them, drawn from a seed, outside any other call and inside
// a pass: the same as told in order, but for the dialogs of commands told before a close or
// installation
TEST(Orders, InstallationsToldInsideTheQueriesOfOthers)
{
    ExpectNestedAsInOrder({31u, 32u, 33u, 34u}, false);
}

// The same with the host inserting items of its own above the add-in's and deleting them among
// the notices: the add-in's items are found by what marks them, never by a position taken earlier
TEST(Orders, InstallationsToldInsideTheQueriesOfOthersWithTheHostChangingItsSubmenu)
{
    ExpectNestedAsInOrder({120u, 121u, 122u, 123u, 124u, 125u}, true);
}

// A close told while an installation waits for its command, the host then putting an item of its
// own at the top of the Add-ins submenu before it answers: the close removes the add-in's item
TEST(Orders, HostInsertingAboveWhileACloseWaitsForTheCommand)
{
    for (const Commands commands : {Commands::Same, Commands::Fresh})
        for (const UINT query : Queries) {
            const std::vector<Plan> plans = {{query, {{Close, 0}, {HostInsert, 0}}}};
            const std::vector<Op> ops = {{MenuBuild, 0}, {NestedInstall, 0}};
            std::vector<Op> inOrder;
            Flatten(plans, ops, inOrder);
            World w(Tiled(), commands);
            w.Plans = plans;
            for (const Op& op : ops)
                w.Tell(op);
            EXPECT_EQ(WithoutDialogs(w.Look()), WithoutDialogs(InOrder(inOrder, commands)))
                << QueryName(query) << (commands == Commands::Same ? ", one command" : "");
        }
}

namespace {

std::string ItemsOf(HMENU menu)
{
    std::string items;
    if (HMENU sub = SubmenuOf(menu, ADDIN_MENUITEM))
        for (const MenuItem& item : MenuItems(sub))
            items += " " + std::to_string(item.Id) + ":" + item.Text;
    return items;
}

// A host that gives each installation its other main menu, both kept alive.
std::string SwappingMenus(const std::vector<Plan>& plans, const std::vector<Op>& ops,
                          Commands commands)
{
    World w(Tiled(), commands);
    w.Plans = plans;
    const HMENU other = CreateMenu(), addins = CreatePopupMenu();
    AppendMenuA(addins, MF_STRING, 40100, "Other host item");
    AppendMenuA(other, MF_POPUP | MF_STRING, (UINT_PTR)addins, "&Add-ins");
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID;
    item.wID = ADDIN_MENUITEM;
    SetMenuItemInfoA(other, 0, TRUE, &item);
    const HMENU menus[2] = {w.F.ide.Menu(), other};
    int next = 1;
    w.HostQuery = [&](UINT query) {
        if (query == HOST_GETHANDLES) {
            w.F.ide.Handles().MainMenu = menus[next];
            next ^= 1;
        }
    };
    w.F.ide.OnQuery = w.HostQuery;
    for (const Op& op : ops)
        w.Tell(op);
    std::ostringstream s;
    s << "first menu:" << ItemsOf(menus[0]) << "; second:" << ItemsOf(menus[1])
      << WithoutDialogs(w.Look());
    w.F.ide.OnQuery = nullptr;
    w.F.ide.Handles().MainMenu = menus[0];
    DestroyMenu(other);
    return s.str();
}

}  // namespace

// A host giving each installation another main menu (both kept): an installation told inside
// another's query, the outer one's items appended before it, are given their commands in their
// own menu, as told in order
TEST(Orders, EachInstallationInAnotherMenu)
{
    for (const Commands commands : {Commands::Fresh, Commands::Same}) {
        const std::vector<Plan> plans = {
            {HOST_GETMENUID, {{MenuBuild, 0}, {MenuBuild, 0}, {NestedInstall, 1}, {MenuBuild, 0}}},
            {HOST_GETMENUID, {}},
        };
        const std::vector<Op> ops = {{NestedInstall, 0}, {Install, 0}, {MenuBuild, 0}, {Close, 0}};
        std::vector<Op> inOrder;
        Flatten(plans, ops, inOrder);
        EXPECT_EQ(SwappingMenus(plans, ops, commands), SwappingMenus({}, inOrder, commands))
            << (commands == Commands::Same ? "one command: " : "") << Show(inOrder);
    }
}

// The add-in's command told while an installation waits for the host's answers is answered 0,
// whatever it turns out to be: its dialog opens once the answers are in, if the host answered the
// same command again
TEST(Orders, CommandToldWhileAnInstallationWaitsAnswersZero)
{
    for (const Commands commands : {Commands::Same, Commands::Fresh}) {
        World w(Tiled(), commands);
        LRESULT answer = -1;
        w.F.ide.OnQuery = [&](UINT query) {
            if (query == HOST_GETDATA && answer == -1)
                answer = w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, w.FirstCommand, 0);
        };
        w.Tell({Install, 0});
        w.F.ide.OnQuery = nullptr;
        PumpMessages();
        const bool same = commands == Commands::Same;
        EXPECT_EQ(answer, 0) << (same ? "the same command" : "a new command");
        EXPECT_EQ(DialogsSeen, same ? 1 : 0) << (same ? "the same command" : "a new command");
        // Told again now, it is judged at once.
        EXPECT_EQ(w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, w.F.ide.LastMenuId(), 0), 1);
    }
}

// Two commands told inside a pass, and a close or an installation told inside the first one's
// dialog: the second opens no dialog, as the one told in order after the close finds the add-in
// closed; after the installation, a command told before it opens none
TEST(Orders, CloseOrInstallationInsideTheFirstOfTwoDialogs)
{
    for (const Kind inside : {Close, Install}) {
        World w(Tiled(), Commands::Same);
        Editor& e = Ed(w.Editors[0]);
        bool told = false;
        InsideDialog = [&] { w.Tell({inside, 0}); };
        e.AnswerFilter = [&](UINT message, WPARAM, LPARAM, LRESULT answer) {
            if (message == EM_POSFROMCHAR && !told) {
                told = true;
                w.Tell({Command, 0});
                w.Tell({Command, 0});
            }
            return answer;
        };
        InvalidateRect(e.Pane(1), nullptr, FALSE);
        UpdateWindow(e.Pane(1));
        e.AnswerFilter = nullptr;
        for (int i = 0; i < 10; ++i) {
            PumpMessages();
            Sleep(20);
        }
        InsideDialog = nullptr;
        EXPECT_TRUE(told);
        EXPECT_EQ(DialogsSeen, 1) << KindNames[inside];
        EXPECT_EQ(FindWindowA(nullptr, "Wordglint settings"), (HWND) nullptr) << KindNames[inside];
    }
}
