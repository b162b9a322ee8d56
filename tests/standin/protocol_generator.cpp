// Generated runs over the whole interface the add-in has with its host:
// installations (again, without an unload), every notice with arguments from
// their legal ranges in any order the interface allows (a gain before the
// loss, a non-code editor current, notices after the close), selection
// notices during a paint pass, other subclassers coming and going out of
// stack order and procedures set straight back, windows closed at any
// point, the bar's parts changed by the host, close and unload.
//
// A model of what the add-in should hold follows every notice the host
// delivers; after each step the invariants are checked against it. A
// failing run is shrunk, each try in a process of its own (an add-in at
// fault may crash the IDE), and the shortest failing sequence printed with
// the command that replays it.
#include "generator.h"
#include "import_spy.h"
#include "other_addins.h"
#include "pixels.h"
#include "progress.h"
#include "bar_reading.h"
#include <commctrl.h>
#include <cstdio>
#include <memory>
#include <algorithm>
#include <iterator>
#include <set>

using namespace standin;

namespace {

const UINT ProbeMessage = WM_APP + 0x58;

struct Window {
    HWND Child, Editor;
    HWND Panes[2];
    bool Code;
};

// What the add-in should hold, from what it is told.
struct Model {
    bool Loaded = false, Closed = false;
    UINT MenuId = 0;
    std::string Word;
    LONG SelStart = 0;
    HWND Hooked = nullptr;     // the editor whose panes it subclasses
    // Panes another program cut the add-in out of while it held a record of
    // them: with others hooked on top since, it cannot tell, and takes them
    // for chained until it sees their own procedure on top again.
    std::set<HWND> Lost;
    // Panes the add-in was cut out of: whoever sat above it may still hold
    // its address, so the add-in may keep the module while they live.
    std::set<HWND> Cut;
    bool StatusKnown = true;  // false: a pass that cannot run was due
    std::vector<UINT> MenuItems;  // commands of the "Wordglint" items in the menu
    bool StatusShown = false;
    std::string StatusText;
    std::vector<int> HostParts{Ide::HostParts, Ide::HostParts + 4};
    // The host's own texts of its parts, when it set them here (else none
    // checked); whether the add-in's part has covered them since.
    std::vector<std::string> HostTexts;
    std::vector<bool> Covered;
    std::vector<bool> MaybeCovered;  // while the status was not known

    void Release()
    {
        Hooked = nullptr;
        StatusShown = false;
        StatusKnown = true;
    }
};

// The longest host text the add-in's part can cover and give back is one
// byte shorter.
const size_t HostTextLimit = 512;

struct World;
struct Op {
    const char* Name;
    int Weight;
    void (*Run)(World&, Random&);
};

struct World {
    Fixture& F;
    std::string Dll;
    std::vector<Window> Windows;
    std::unique_ptr<ImportSpy> Spy;
    Model M;
    std::string Problem;  // the first invariant broken, empty while none is
    int NextTitle = 0;
    bool DialogWanted = false, DialogSeen = false;
    int Passes = 0, Draws = 0;
    bool Pinned = false;
    bool NestedClose = false;  // a close told from inside a pass: the module may stay

    explicit World(Fixture& f) : F(f) {}
    HWND Current() const { return F.ide.Handles().EditWindow; }
    void Fail(const std::string& what)
    {
        if (Problem.empty())
            Problem = what + " [" + State() + "]";
    }
    std::string Name(HWND editor) const
    {
        for (size_t i = 0; i < Windows.size(); ++i)
            if (Windows[i].Editor == editor)
                return std::string(Windows[i].Code ? "code " : "text ") + std::to_string(i);
        return editor ? "another window" : "none";
    }
    std::string State() const
    {
        return std::string(M.Loaded ? "loaded" : "unloaded") + (M.Closed ? ", closed" : "") +
               ", current " + Name(Current()) + ", hooked " + Name(M.Hooked) + ", word \"" +
               M.Word + "\"";
    }
    const Window* WindowOfEditor(HWND editor) const
    {
        for (const Window& w : Windows)
            if (w.Editor == editor)
                return &w;
        return nullptr;
    }
    static std::string TextOf(HWND editor)
    {
        const Editor* e = IsWindow(editor) ? Editor::From(editor) : nullptr;
        return e ? e->Text() : std::string();
    }

    // The counts on show stay only while the current code editor is the one
    // hooked: no other editor's page can be highlighted.
    void AfterActivation()
    {
        const HWND current = Current();
        if (!(M.Hooked && M.Hooked == current && GetWindowLongA(current, GWL_ID) == 1))
            M.StatusShown = false, M.StatusKnown = true;
    }

    // What the add-in sees when it gives panes back: a lost pane with its
    // own procedure on top again is known to be out of its chain. The pair
    // it holds hooked it looks at only when it releases them.
    void Sweep(bool hookedToo = false)
    {
        for (auto it = M.Lost.begin(); it != M.Lost.end();) {
            const Window* w = nullptr;
            for (const Window& win : Windows)
                if (win.Panes[0] == *it || win.Panes[1] == *it)
                    w = &win;
            if (!w || ((hookedToo || w->Editor != M.Hooked) &&
                       ProcOf(*it) == Ed(w->Editor).OwnPaneProc()))
                it = M.Lost.erase(it);
            else
                ++it;
        }
    }
    void Release()
    {
        Sweep(true);
        M.Release();
    }

    void Observe(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == ADDIN_CLOSE || (message == ADDIN_ACTIVATE && hWin))
            Sweep();
        switch (message) {
        case ADDIN_ACTIVATE: {
            if (!hWin)
                break;
            if ((HWND)wParam == hWin) {
                if (M.Hooked && M.Hooked == Ide::EditorOf(hWin))
                    Release();
                AfterActivation();
                break;
            }
            Release();
            const HWND current = Current();
            const HWND gaining = (HWND)lParam;
            const HWND editor = gaining ? Ide::EditorOf(gaining) : nullptr;
            // Any editor with a record: a window just opened is told of before
            // the world knows of it.
            if (!M.Closed && current && GetWindowLongA(current, GWL_ID) == 1 && editor &&
                IsWindow(editor) && GetWindowLongPtrA(editor, 0))
                M.Hooked = editor;
            AfterActivation();
            break;
        }
        case ADDIN_CLOSE:
            Release();
            M.Closed = true;
            for (size_t i = 0; M.MenuId && i < M.MenuItems.size(); ++i)
                if (M.MenuItems[i] == M.MenuId) {
                    M.MenuItems.erase(M.MenuItems.begin() + i);
                    break;
                }
            M.MenuId = 0;
            break;
        case ADDIN_MENUBUILD:
            if (!M.Closed)
                M.MenuItems.push_back(M.MenuId);
            break;
        case ADDIN_COMMAND:
            DialogWanted = !M.Closed && LOWORD(wParam) == M.MenuId && HIWORD(wParam) == 0;
            break;
        case ADDIN_SELCHANGE: {
            const SelChangeSource* source = (const SelChangeSource*)wParam;
            const SelChangeRecord* sel = (const SelChangeRecord*)lParam;
            const ModelSelection m =
                ModelNotice(TextOf(source->Editor), sel->SelType, sel->CpMin, sel->CpMax);
            if (m.Changed) {
                M.Word = m.Word;
                M.SelStart = m.SelStart;
            }
            break;
        }
        default: break;
        }
    }

    // ---- the add-in's life -----------------------------------------------------

    void Install()
    {
        // A second installation gives back whatever is hooked, as a close does.
        // ... and its menu item, as the close does.
        if (M.Loaded && !M.Closed)
            for (size_t i = 0; M.MenuId && i < M.MenuItems.size(); ++i)
                if (M.MenuItems[i] == M.MenuId) {
                    M.MenuItems.erase(M.MenuItems.begin() + i);
                    break;
                }
        Release();
        M.Closed = false;
        M.Loaded = true;
        M.MenuId = F.ide.LastMenuId() + 1;  // the host's next command identifier
    }

    bool Load()
    {
        const bool pinned = GetModuleHandleA(BaseName().c_str()) != nullptr;
        if (!pinned) {  // a fresh module: nothing held
            M.Word.clear();
            M.SelStart = 0;
            M.Lost.clear();
            M.Cut.clear();
            NestedClose = false;
        }
        Install();
        if (!F.ide.LoadAddin(Dll)) {
            Fail("the add-in did not load again: " + F.ide.Error());
            M.Loaded = false;
            return false;
        }
        Spy.reset(new ImportSpy(F.ide.Module(), &F.ide.Rec()));
        return true;
    }

    void Unload(bool close)
    {
        Spy.reset();
        F.ide.UnloadAddin(close);
        M.Loaded = false;
        M.Release();
        // Whatever is held is held no more once the module is gone; a pinned
        // one keeps its state, and is installed again by the next load.
        const bool chained = AnyChainHoldsAddin();
        const bool loaded = GetModuleHandleA(BaseName().c_str()) != nullptr;
        if (chained && !loaded)
            Fail("unloaded while a pane's chain still calls into it");
        bool othersAnywhere = false;
        for (const Window& w : Windows)
            for (HWND pane : w.Panes)
                othersAnywhere = othersAnywhere || AnyOtherHolds(pane);
        bool cutAlive = false;
        for (HWND pane : M.Cut)
            cutAlive = cutAlive || IsWindow(pane);
        // A pin lasts as long as the process: only the first one is judged.
        if (loaded && !chained && !othersAnywhere && !cutAlive && !NestedClose && !Pinned)
            Fail("still loaded after its unload, though no chain holds it");
        Pinned = Pinned || loaded;
    }

    std::string BaseName() const
    {
        const size_t slash = Dll.find_last_of("\\/");
        return slash == std::string::npos ? Dll : Dll.substr(slash + 1);
    }

    // ---- chains -------------------------------------------------------------------

    // The procedure beneath the other add-ins at the top of a pane's chain:
    // the pane's own, or something else (the add-in's).
    WNDPROC BeneathOthers(HWND pane) const
    {
        WNDPROC proc = ProcOf(pane);
        for (int hops = 0; hops < 8; ++hops) {
            int holder = -1;
            for (int k = 0; k < OtherAddinCount; ++k)
                if (proc == OtherProc(k) && OtherHolds(k, pane))
                    holder = k;
            if (holder < 0)
                break;
            proc = Other(holder).Below.at(pane);
        }
        return proc;
    }
    // A pane's chain from the top, for failure lines.
    std::string Chain(const Window& w, int p) const
    {
        const HWND pane = w.Panes[p];
        std::string text;
        WNDPROC proc = ProcOf(pane);
        for (int hops = 0; hops < 8; ++hops) {
            int holder = -1;
            for (int k = 0; k < OtherAddinCount; ++k)
                if (proc == OtherProc(k) && OtherHolds(k, pane))
                    holder = k;
            if (holder < 0)
                break;
            text += "other " + std::to_string(holder) + " > ";
            proc = Other(holder).Below.at(pane);
        }
        return text + (proc == Ed(w.Editor).OwnPaneProc() ? "own" : Show(proc));
    }
    bool ChainHoldsAddin(const Window& w, int p) const
    {
        return BeneathOthers(w.Panes[p]) != Ed(w.Editor).OwnPaneProc();
    }
    bool AnyChainHoldsAddin() const
    {
        for (const Window& w : Windows)
            for (int p = 0; p < 2; ++p)
                if (ChainHoldsAddin(w, p))
                    return true;
        return false;
    }

    // ---- windows --------------------------------------------------------------------

    void Open(bool code)
    {
        static const char* const lines[] = {"mov eax, ebx", "push hWnd", "xor EAX, eax",
                                            "lea esi, [eax+4]", "; eax holds the count",
                                            "xeaxy Eaxy", "mov a&b, 1", "hwnd HWND hWnd",
                                            "db \"eax\", 0", "a-b\ta*b A-B"};
        Random r(0x1234u + NextTitle);
        std::string text;
        const int n = NextTitle % 3 == 0 ? 420 : 40;
        for (int l = 0; l < n; ++l)
            text += std::string(lines[r.Below(10)]) + " " + lines[r.Below(10)] + "\r";
        const std::string title = (code ? "code" : "notes") + std::to_string(NextTitle++);
        const HWND child = F.ide.OpenWindow(code ? title + ".asm" : title + ".txt", text, code);
        PumpMessages();
        Window w = {child, Ide::EditorOf(child), {nullptr, nullptr}, code};
        w.Panes[0] = PaneA(w.Editor);
        w.Panes[1] = PaneB(w.Editor);
        Windows.push_back(w);
    }

    void Close(size_t index)
    {
        const Window w = Windows[index];
        // The add-in learns of its panes' end only through its procedure.
        bool told = true;
        for (int p = 0; p < 2; ++p)
            told = told && !M.Lost.count(w.Panes[p]) && ChainHoldsAddin(w, p);
        F.ide.CloseWindow(w.Child);
        PumpMessages();
        Windows.erase(Windows.begin() + index);
        // The others forget the panes that are gone.
        for (int k = 0; k < OtherAddinCount; ++k)
            for (HWND pane : w.Panes)
                Other(k).Below.erase(pane);
        if (M.Hooked == w.Editor) {
            M.Release();
            M.StatusKnown = told;
        }
        if (!IsWindow(Current()))
            F.ide.Handles().EditWindow = nullptr;
    }

    // ---- after every step ------------------------------------------------------------

    void PaintAndCheck()
    {
        if (!Problem.empty())
            return;
        const HWND current = Current();
        const GdiLedger before = Spy ? Spy->Live() : GdiLedger();
        if (current && WindowOfEditor(current)) {
            // The panes in view, now, and nothing else: the cheapest paint
            // that runs the passes the model follows.
            for (int p = 0; p < 2; ++p) {
                const HWND pane = Ed(current).Pane(p);
                InvalidateRect(pane, nullptr, FALSE);
                UpdateWindow(pane);
            }
            ExpectPaint(current);
        }
        if (Spy) {
            const GdiLedger after = Spy->Live();
            const int drew = after.DrawCalls - before.DrawCalls;
            Draws += drew;
            if (drew > 0 && !Drawable(current))
                Fail("drew on a page that is not to be highlighted");
            if (after.Dcs || after.Regions || after.Brushes)
                Fail("GDI objects held after the step");
            int hidden = 0;
            for (const CaretCall& c : Spy->CaretCalls()) {
                hidden += c.Show ? -1 : 1;
                Passes += !c.Show;
            }
            if (hidden)
                Fail("the caret hidden " + std::to_string(hidden) + " more times than shown");
            Spy->ClearCaretCalls();
        }
        CheckPanes();
        CheckStatus();
        CheckMenu();
        if (DialogSeen != DialogWanted)
            Fail(DialogSeen ? "a dialog opened outside the add-in's command"
                            : "the add-in's command opened no dialog");
        DialogSeen = DialogWanted = false;
    }

    // A pass over the current editor's panes can highlight them.
    bool Drawable(HWND current) const
    {
        return M.Loaded && !M.Closed && current && M.Hooked == current &&
               GetWindowLongA(current, GWL_ID) == 1 && !M.Word.empty();
    }

    void ExpectPaint(HWND current)
    {
        if (!M.Loaded || M.Closed || M.Hooked != current || GetWindowLongA(current, GWL_ID) != 1)
            return;
        const ModelPage page = PageOf(current);
        if (M.Lost.count(page.PaneWindow)) {
            M.StatusKnown = false;  // its pass never runs, or runs as a fresh hook
            return;
        }
        if (page.Rect.left >= page.Rect.right || page.Rect.top >= page.Rect.bottom) {
            // The active pane shows nothing: a pass in the other pane, if it
            // can be painted, says there is no page; else none runs.
            RECT other = {0, 0, 0, 0};
            const HWND otherPane = Ed(current).Pane(1 - page.Pane);
            GetClientRect(otherPane, &other);
            M.StatusKnown =
                Ed(current).Split() && !IsRectEmpty(&other) && !M.Lost.count(otherPane);
            M.StatusShown = false;
            return;
        }
        M.StatusKnown = true;
        if (M.Word.empty()) {
            M.StatusShown = false;
            return;
        }
        if (!page.Holdable()) {
            M.StatusShown = false;
            return;
        }
        std::string text;
        text.resize(std::max<LONG>(0, TextRange(current, page.First, page.Last, text)));
        M.StatusShown = true;
        M.StatusText = CountsText(ModelScan(text, page.First, (uint32_t)(page.Last - page.First),
                                            M.Word, M.SelStart));
    }

    void CheckPanes()
    {
        Recorder& log = F.ide.Rec();
        log.Clear();
        for (const Window& w : Windows)
            for (HWND pane : w.Panes) {
                if (!ProcOf(pane)) {
                    Fail("a pane without a procedure");
                    return;
                }
                SendMessageA(pane, ProbeMessage, 0, 0);
            }
        for (const Window& w : Windows)
            for (HWND pane : w.Panes) {
                const size_t arrived = log.Count(Channel::Pane, ProbeMessage, pane);
                if (arrived != 1) {
                    const int p = pane == w.Panes[0] ? 0 : 1;
                    Fail("a message to pane " + std::string(p ? "B" : "A") + " of " +
                         Name(w.Editor) + " reached its own procedure " +
                         std::to_string(arrived) + " times: " + Chain(w, p));
                }
            }
        log.Clear();
        for (int k = 0; k < OtherAddinCount; ++k) {
            if (Other(k).Loops || Other(k).Strays)
                Fail("a chain loops through, or strays into, other add-in " + std::to_string(k));
            Other(k).Loops = Other(k).Strays = 0;
        }
        if (const Window* w = WindowOfEditor(M.Hooked))
            for (int p = 0; p < 2; ++p)
                if (!M.Lost.count(w->Panes[p]) && !ChainHoldsAddin(*w, p))
                    Fail(std::string("pane ") + (p ? "B" : "A") +
                         " of the window that should be hooked is not: " + Chain(*w, p) +
                         "; the other pane " + Chain(*w, 1 - p));
    }

    void CheckStatus()
    {
        if (!M.StatusKnown) {
            for (size_t i = 4; i < M.MaybeCovered.size(); ++i)
                M.MaybeCovered[i] = true;
            return;
        }
        const std::vector<int> parts = StatusParts(F.ide.StatusBar());
        if (M.StatusShown) {
            const std::string text = StatusText(F.ide.StatusBar(), 4);
            // The host's own edges before its last part stay where it put them.
            const size_t kept = std::min<size_t>(3, M.HostParts.size() - 1);
            const bool hostKept =
                parts.size() == 5 &&
                std::equal(M.HostParts.begin(), M.HostParts.begin() + kept, parts.begin()) &&
                parts[4] == -1;
            if (!hostKept || text != M.StatusText)
                Fail("status bar " + Show(parts) + " \"" + text + "\", for the add-in's part with \"" +
                     M.StatusText + "\" after the host's " + Show(M.HostParts));
        } else if (parts != M.HostParts) {
            Fail("status bar " + Show(parts) + ", for the host's own " + Show(M.HostParts));
        } else {
            // The texts of the parts the add-in's part covered: cleared, as
            // no text under it can be kept (the bar bounds no copy of one).
            for (size_t i = 4; i < M.HostTexts.size() && i < parts.size(); ++i) {
                const std::string want = M.Covered[i] ? "" : M.HostTexts[i];
                const std::string got = StatusText(F.ide.StatusBar(), (int)i);
                if (got != want && !(M.MaybeCovered[i] && got.empty()))
                    Fail("status bar part " + std::to_string(i) + " \"" + got.substr(0, 60) +
                         "\" (" + std::to_string(got.size()) + " bytes), for the host's \"" +
                         want.substr(0, 60) + "\" (" + std::to_string(want.size()) + " bytes)");
            }
        }
        for (size_t i = 4; M.StatusShown && i < M.Covered.size(); ++i)
            M.Covered[i] = true;
    }

    void CheckMenu()
    {
        std::vector<UINT> items;
        for (const MenuItem& item : MenuItems(SubmenuOf(F.ide.Menu(), ADDIN_MENUITEM)))
            if (item.Text == "Wordglint")
                items.push_back(item.Id);
        std::vector<UINT> want = M.MenuItems;
        std::sort(items.begin(), items.end());
        std::sort(want.begin(), want.end());
        if (items != want)
            Fail("menu items " + Show(items) + " for " + Show(want));
    }
};

HWND PickPane(World& w, Random& r)
{
    const Window& win = w.Windows[r.Below((int)w.Windows.size())];
    return win.Panes[r.Below(2)];
}

// A selection range over an editor's text: a word, any short range, or one
// too long for a word.
void PickRange(Random& r, const std::string& text, LONG& from, LONG& to)
{
    const LONG n = (LONG)text.size();
    from = r.Below(n + 1);
    to = from;
    while (to < n && (isalnum((unsigned char)text[to]) || text[to] == '&' || text[to] == '-'))
        ++to;
    if (r.OneIn(3))
        to = std::min(n, from + r.Below(8));
    if (r.OneIn(10))
        to = from + 64 + r.Below(4);
    if (r.OneIn(2))
        std::swap(from, to);
    if (r.OneIn(40))
        from = -1 - r.Below(4);
}

// Weights: about how often each comes. Under emulation a notice costs next
// to nothing, a selection or a scroll some milliseconds, and a window switch,
// a menu rebuilt or a window opened a few hundred: the dear ones are fewer.
// What a host writes in a part: mostly a short text, now and then none, or
// one longer than the add-in keeps.
std::string HostText(Random& r, int part)
{
    if (r.OneIn(6))
        return "";
    std::string text = "host " + std::to_string(part) + " " + std::to_string(r.Below(1000));
    if (r.OneIn(5))
        text.resize(HostTextLimit + r.Below(100), (char)('a' + part));
    return text;
}

const Op Ops[] = {
    {"select in the editor", 150,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         LONG a, b;
         PickRange(r, Ed(ed).Text(), a, b);
         Select(ed, std::max<LONG>(0, a), std::max<LONG>(0, b));
     }},
    {"selection notice", 500,
     [](World& w, Random& r) {
         const Window& win = w.Windows[r.Below((int)w.Windows.size())];
         LONG a, b;
         PickRange(r, Ed(win.Editor).Text(), a, b);
         const WORD type = (WORD)(r.OneIn(4) ? r.Below(3) : SELTYPE_TEXT);
         NotifySelection(w.F.ide, win.Editor, a, b, type);
     }},
    {"switch windows", 12,
     [](World& w, Random& r) { w.F.ide.Activate(w.Windows[r.Below((int)w.Windows.size())].Child); }},
    {"activation notices in any order", 300,
     [](World& w, Random& r) {
         // The host tells of a switch from `from` to `to`: the loss, the gain,
         // or both in either order, with the current editor changed before,
         // between or after them.
         const Window& to = w.Windows[r.Below((int)w.Windows.size())];
         const Window& from = w.Windows[r.Below((int)w.Windows.size())];
         const int order = r.Below(4);  // loss+gain, gain+loss, gain alone, loss alone
         const int currentAt = r.Below(3);
         auto tellLoss = [&] {
             w.F.ide.Notify(from.Child, ADDIN_ACTIVATE, (WPARAM)from.Child, (LPARAM)to.Child);
         };
         auto tellGain = [&] {
             w.F.ide.Notify(to.Child, ADDIN_ACTIVATE, (WPARAM)from.Child, (LPARAM)to.Child);
         };
         auto makeCurrent = [&] { w.F.ide.Handles().EditWindow = to.Editor; };
         if (currentAt == 0)
             makeCurrent();
         if (order == 0 || order == 3)
             tellLoss();
         else
             tellGain();
         if (currentAt == 1)
             makeCurrent();
         if (order == 0)
             tellGain();
         else if (order == 1)
             tellLoss();
         if (currentAt == 2)
             makeCurrent();
     }},
    {"activation notice without a window", 30,
     [](World& w, Random& r) {
         const Window& to = w.Windows[r.Below((int)w.Windows.size())];
         w.F.ide.Notify(nullptr, ADDIN_ACTIVATE, r.OneIn(2) ? 0 : (WPARAM)to.Child, (LPARAM)to.Child);
     }},
    {"other hooks", 300,
     [](World& w, Random& r) { OtherHook(r.Below(OtherAddinCount), PickPane(w, r)); }},
    {"other unhooks", 300,
     [](World& w, Random& r) {
         const int k = r.Below(OtherAddinCount);
         if (Other(k).Below.empty())
             return;
         auto it = Other(k).Below.begin();
         std::advance(it, r.Below((int)Other(k).Below.size()));
         const HWND pane = it->first;
         // Beneath the add-in's procedure, it can leave only by the host's
         // notice to the add-in, which an unloaded add-in no longer gets.
         bool held = ProcOf(pane) == OtherProc(k);
         for (int j = 0; j < OtherAddinCount; ++j)
             held = held || (OtherHolds(j, pane) && Other(j).Below.at(pane) == OtherProc(k));
         if (!held && !w.M.Loaded)
             return;
         OtherUnhook(w.F.ide, k, pane);
     }},
    {"procedure set straight back to the pane's own", 60,
     [](World& w, Random& r) {
         const Window& win = w.Windows[r.Below((int)w.Windows.size())];
         const HWND pane = win.Panes[r.Below(2)];
         const int p = pane == win.Panes[0] ? 0 : 1;
         if (w.ChainHoldsAddin(win, p))
             w.M.Lost.insert(pane), w.M.Cut.insert(pane);
         SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)Ed(win.Editor).OwnPaneProc());
         // The others cut out may not know it, and put their saved procedure
         // back when they leave.
         if (r.OneIn(2))
             for (int k = 0; k < OtherAddinCount; ++k)
                 Other(k).Below.erase(pane);
     }},
    {"other add-in puts its saved procedure back without looking", 60,
     [](World& w, Random& r) {
         const int k = r.Below(OtherAddinCount);
         if (Other(k).Below.empty() || !w.M.Loaded)
             return;
         auto it = Other(k).Below.begin();
         std::advance(it, r.Below((int)Other(k).Below.size()));
         const HWND pane = it->first;
         const WNDPROC below = it->second;
         Other(k).Below.erase(it);
         // Whoever held it above takes its predecessor, as they would find.
         for (int j = 0; j < OtherAddinCount; ++j) {
             const auto h = Other(j).Below.find(pane);
             if (h != Other(j).Below.end() && h->second == OtherProc(k))
                 h->second = below;
         }
         const Window* win = nullptr;
         for (const Window& x : w.Windows)
             if (x.Panes[0] == pane || x.Panes[1] == pane)
                 win = &x;
         const int p = win && win->Panes[1] == pane ? 1 : 0;
         const bool held = win && w.ChainHoldsAddin(*win, p);
         SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)below);
         if (held && !w.ChainHoldsAddin(*win, p))
             w.M.Lost.insert(pane);
         // Whoever sat above it may now hold a stale copy of its procedure.
         if (held)
             w.M.Cut.insert(pane);
     }},
    {"procedure-change notice of another chain", 100,
     [](World& w, Random& r) {
         w.F.ide.Notify(PickPane(w, r), ADDIN_PROCCHANGE, (WPARAM)DefWindowProcA,
                        (LPARAM)OtherProc(r.Below(OtherAddinCount)));
     }},
    {"menu built", 20,
     [](World& w, Random& r) {
         if (!r.OneIn(4))
             w.F.ide.SendMenuBuild();
         else {
             w.M.MenuItems.clear();  // a new menu
             w.F.ide.RebuildMenu();
         }
     }},
    {"command", 40,
     [](World& w, Random& r) {
         const UINT id = w.F.ide.LastMenuId();
         const WPARAM commands[] = {id, id, MAKEWPARAM(id, 1), 0, CMD_ABOUT, MAKEWPARAM(0, 1)};
         DialogDriver cancel("Wordglint settings", [&w](HWND dialog) {
             w.DialogSeen = true;
             SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
         });
         w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, r.Pick(commands), 0);
     }},
    {"close notice", 20, [](World& w, Random&) { w.F.ide.Notify(w.F.ide.Main(), ADDIN_CLOSE, 0, 0); }},
    {"installed again", 25,
     [](World& w, Random&) {
         if (!w.M.Loaded)
             return;
         auto install = (InstallAddinFn)(void*)GetProcAddress(w.F.ide.Module(), "InstallAddin");
         auto proc = (AddinProcFn)(void*)GetProcAddress(w.F.ide.Module(), "AddinProc");
         w.Install();
         w.F.ide.InstallAddin(install, proc);
     }},
    {"unloaded", 15,
     [](World& w, Random& r) {
         if (w.M.Loaded)
             w.Unload(!w.M.Closed || r.OneIn(2));
     }},
    {"loaded", 60,
     [](World& w, Random&) {
         if (!w.M.Loaded)
             w.Load();
     }},
    {"window closed", 4,
     [](World& w, Random& r) {
         if (w.Windows.size() > 1)
             w.Close(r.Below((int)w.Windows.size()));
     }},
    {"window opened", 4,
     [](World& w, Random& r) {
         if (w.Windows.size() < 4)
             w.Open(!r.OneIn(3));
     }},
    {"split or focus", 16,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         if (r.OneIn(2))
             Ed(ed).SetSplit(!Ed(ed).Split(), r.OneIn(2) ? 0 : 30 + r.Below(100));
         else if (Ed(ed).Split())
             Ed(ed).FocusPane(r.Below(2));
     }},
    {"scroll", 20,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (w.WindowOfEditor(ed))
             ScrollTo(ed, r.Below(2), r.Below(Ed(ed).LineCount()), r.OneIn(3) ? r.Below(30) : 0);
     }},
    {"fold", 12,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         const LONG lines = Ed(ed).LineCount();
         const LONG from = 1 + r.Below(lines);
         Ed(ed).SetLinesHidden(from, from + r.Below(lines), !r.OneIn(3));
     }},
    {"host sets its own parts", 20,
     [](World& w, Random& r) {
         const int n = 1 + r.Below(6);
         std::vector<int> edges;
         for (int i = 0; i < n; ++i)
             edges.push_back(i + 1 < n ? 60 + 70 * i + r.Below(40) : -1);
         const HWND bar = w.F.ide.StatusBar();
         SendMessageA(bar, SB_SETPARTS, n, (LPARAM)edges.data());
         w.M.HostParts = edges;
         w.M.HostTexts.clear();
         for (int i = 0; i < n; ++i) {
             w.M.HostTexts.push_back(HostText(r, i));
             SendMessageA(bar, SB_SETTEXTA, i, (LPARAM)w.M.HostTexts.back().c_str());
         }
         w.M.Covered.assign(n, false);
         w.M.MaybeCovered.assign(n, false);
         w.M.StatusShown = false, w.M.StatusKnown = true;
     }},
    {"selection notice during a paint", 20,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         LONG a, b;
         PickRange(r, Ed(ed).Text(), a, b);
         const UINT when = r.OneIn(2) ? EM_POSFROMCHAR : EM_GETTEXTRANGE;
         bool sent = false;
         Ide* ide = &w.F.ide;
         Ed(ed).AnswerFilter = [=, &sent](UINT message, WPARAM, LPARAM, LRESULT answer) {
             if (message == when && !sent) {
                 sent = true;
                 NotifySelection(*ide, ed, a, b);
             }
             return answer;
         };
         PaintNow(ed);
         Ed(ed).AnswerFilter = nullptr;
     }},
    {"everything painted", 4, [](World& w, Random&) { PaintNow(w.F.ide.Main()); }},
    {"another notice during a paint", 20,
     [](World& w, Random& r) {
         // The editor's answer makes the host tell the add-in of a loss, of
         // another window's gain, of the close, or of a menu build.
         const HWND ed = w.Current();
         const Window* win = w.WindowOfEditor(ed);
         if (!win)
             return;
         const Window other = w.Windows[r.Below((int)w.Windows.size())];
         const HWND child = win->Child;
         const int kind = r.Below(4);
         const UINT when = r.OneIn(2) ? EM_POSFROMCHAR : EM_GETTEXTRANGE;
         bool sent = false;
         World* pw = &w;
         Ed(ed).AnswerFilter = [=, &sent](UINT message, WPARAM, LPARAM, LRESULT answer) {
             if (message != when || sent)
                 return answer;
             sent = true;
             Ide& ide = pw->F.ide;
             switch (kind) {
             case 0: ide.Notify(child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)other.Child); break;
             case 1:
                 ide.Handles().EditWindow = other.Editor;
                 ide.Notify(other.Child, ADDIN_ACTIVATE, (WPARAM)child, (LPARAM)other.Child);
                 break;
             case 2:
                 pw->NestedClose = pw->NestedClose || pw->M.Loaded;
                 ide.Notify(ide.Main(), ADDIN_CLOSE, 0, 0);
                 break;
             default: ide.SendMenuBuild(); break;
             }
             return answer;
         };
         PaintNow(ed);
         Ed(ed).AnswerFilter = nullptr;
     }},
    {"host writes one of its parts", 20,
     [](World& w, Random& r) {
         // Its own later parts: the ones the add-in's part shrinks or covers.
         // While that part is on show the host's sixth is hidden: not written.
         const int n = (int)w.M.HostTexts.size();
         const int last = std::min(n, w.M.StatusShown || !w.M.StatusKnown ? 5 : 6);
         if (last <= 3)
             return;
         const int k = 3 + r.Below(last - 3);
         w.M.HostTexts[k] = HostText(r, k);
         w.M.Covered[k] = w.M.StatusShown;  // the next pass covers it again
         w.M.MaybeCovered[k] = !w.M.StatusKnown;
         if (k == 4 && w.M.StatusShown)  // over the add-in's text, until a pass
             w.M.StatusKnown = false;
         SendMessageA(w.F.ide.StatusBar(), SB_SETTEXTA, k, (LPARAM)w.M.HostTexts[k].c_str());
     }},
};
const int OpCount = (int)(sizeof Ops / sizeof Ops[0]);

struct Step {
    int Op;
    uint32_t Seed;
};

std::vector<Step> Generate(uint32_t seed, int count)
{
    int total = 0;
    for (const Op& op : Ops)
        total += op.Weight;
    Random r(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = r.Below(total), op = 0;
        while (pick >= Ops[op].Weight)
            pick -= Ops[op++].Weight;
        steps.push_back({op, r.Next()});
    }
    return steps;
}

std::string ScriptText(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& s : steps)
        text += std::to_string(s.Op) + " " + std::to_string(s.Seed) + "\n";
    return text;
}

std::vector<Step> ParseScript(const std::string& text)
{
    std::vector<Step> steps;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        int op = 0;
        unsigned long seed = 0;
        if (sscanf(text.substr(from, end - from).c_str(), "%d %lu", &op, &seed) == 2 && op >= 0 &&
            op < OpCount)
            steps.push_back({op, (uint32_t)seed});
        from = end + 1;
    }
    return steps;
}

// Runs the steps in this process; the index of the step after which an
// invariant broke (and what), or -1.
int RunSteps(const std::vector<Step>& steps, std::string& problem, World** out = nullptr)
{
    FixtureOptions small;
    small.Width = 360;
    small.Height = 260;
    small.LoadAddin = false;
    Fixture f(small);
    if (!f.Ready) {
        problem = "no IDE";
        return 0;
    }
    ResetOthers();
    World w(f);
    w.Dll = PrivateDllCopy("protocol" + std::to_string(GetTickCount()));
    f.ide.NoticeObserver = [&w](HWND h, UINT m, WPARAM wp, LPARAM lp) { w.Observe(h, m, wp, lp); };
    w.Open(true);
    w.Open(true);
    w.Open(false);
    if (!w.Load()) {
        problem = w.Problem;
        return 0;
    }
    f.ide.Activate(w.Windows[0].Child);
    PumpMessages();
    w.PaintAndCheck();
    int failedAt = -1;
    std::vector<DWORD> spent(OpCount), checking(OpCount);
    std::vector<int> done(OpCount);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Op& op = Ops[steps[i].Op];
        SetCrashNote("at step " + std::to_string(i) + " (" + op.Name + ")");
        Progress("protocol", "steps", (long)i + 1, (long)steps.size());
        Random r(steps[i].Seed);
        const DWORD t0 = GetTickCount();
        op.Run(w, r);
        const DWORD t1 = GetTickCount();
        w.PaintAndCheck();
        spent[steps[i].Op] += t1 - t0;
        checking[steps[i].Op] += GetTickCount() - t1;
        ++done[steps[i].Op];
        if (!w.Problem.empty()) {
            failedAt = (int)i;
            problem = std::string(op.Name) + ": " + w.Problem;
            break;
        }
    }
    SetCrashNote("after the steps");
    if (out)
        *out = nullptr;
    printf("protocol: %d steps, %d paint passes, %d occurrences drawn; by operation (times, ms "
           "running, ms checking):",
           failedAt < 0 ? (int)steps.size() : failedAt + 1, w.Passes, w.Draws);
    for (int op = 0; op < OpCount; ++op)
        printf("%s %s %d/%lu/%lu", op ? "," : "", Ops[op].Name, done[op], (unsigned long)spent[op],
               (unsigned long)checking[op]);
    printf("\n");
    // The others leave; a close then gives every pane its own procedure back.
    for (int k = 0; k < OtherAddinCount; ++k)
        for (const Window& win : w.Windows)
            for (HWND pane : win.Panes)
                OtherUnhook(f.ide, k, pane);
    f.ide.NoticeObserver = nullptr;
    w.Spy.reset();
    SetCrashNote("");
    return failedAt;
}

std::string TempFile(const std::string& name)
{
    return Settings().TempDir + "wordglint-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// What kind of failure a child's line tells of: a crash, a hang, or which
// invariant broke (the words that open its text), so that shrinking keeps
// to the failure it started from.
std::string FailureKind(const std::string& line)
{
    if (line.find("crashed") != std::string::npos)
        return "crash";
    if (line.find("still running") != std::string::npos || line.find("still ran") != std::string::npos)
        return "hang";
    size_t at = line.find("at step ");
    if (at == std::string::npos)
        return line;
    at = line.find(": ", at);                      // after the step number
    at = at == std::string::npos ? at : line.find(": ", at + 2);  // after the operation
    if (at == std::string::npos)
        return line;
    std::string kind;
    for (size_t i = at + 2; i < line.size() && (isalpha((unsigned char)line[i]) || line[i] == ' ' ||
                                                 line[i] == '\'');
         ++i)
        kind += line[i];
    return kind;
}

// Whether a child running `steps` fails, and its first failure line.
bool ChildFails(const std::vector<Step>& steps, std::string* line = nullptr, int* at = nullptr)
{
    const std::string script = TempFile("protocol.txt");
    WriteFile(script, ScriptText(steps));
    // About 15 ms a step under emulation; room for ten times that.
    const DWORD seconds = 600 + (DWORD)steps.size() / 7;
    const ChildOutput out = RunChild(
        ChildArguments(0, seconds * 1000) + " --script \"" + script + "\"", seconds * 1000);
    DeleteFileA(script.c_str());
    const bool clean = out.Text.find("protocol: clean") != std::string::npos && out.ExitCode == 0;
    if (!clean && line)
        *line = FirstFailure(out.Text);
    if (!clean && at) {
        const size_t s = out.Text.find("at step ");
        *at = s == std::string::npos ? (int)steps.size() - 1 : atoi(out.Text.c_str() + s + 8);
    }
    return !clean;
}

}  // namespace

static void RunProtocol();

// Random runs over the whole interface with other subclassers; after every step each pane's message
// arrives once, the status bar, menu, dialogs, module pin and GDI objects as the model says
TEST(Protocol, RandomRunsOverTheWholeInterfaceMatchTheModel)
{
    if (Settings().Row >= 0) {  // the child of a run below, or a replay
        RunProtocol();
        return;
    }
    const uint32_t seed = Settings().Seed ? Settings().Seed : 0x0DDC0FFEu;
    const int count = Settings().Steps ? Settings().Steps : 2500;
    const std::vector<Step> steps = Generate(seed, count);
    std::string line;
    int at = -1;
    const DWORD start = GetTickCount();
    const bool failed = ChildFails(steps, &line, &at);
    printf("protocol: %d steps of seed %lu in %lu ms\n", count, (unsigned long)seed,
           (unsigned long)(GetTickCount() - start));
    EXPECT_FALSE(failed) << "seed " << seed << ": " << line;
    if (!failed)
        return;
    // The shortest sequence that still fails, each try in a child of its own.
    std::vector<Step> prefix(steps.begin(), steps.begin() + std::min(count, at + 1));
    int tries = 0;
    const std::string kind = FailureKind(line);
    const std::vector<Step> shortest = Shrink<Step>(
        prefix,
        [&kind](const std::vector<Step>& s) {
            std::string l;
            return ChildFails(s, &l) && FailureKind(l) == kind;
        },
        Settings().ShrinkSeconds, &tries);
    std::string lastLine;
    ChildFails(shortest, &lastLine);
    printf("protocol: seed %lu failed at step %d; shrunk in %d tries to %u steps, failing with: %s\n",
           (unsigned long)seed, at, tries, (unsigned)shortest.size(), lastLine.c_str());
    for (size_t i = 0; i < shortest.size(); ++i)
        printf("    %u. %s (seed %lu)\n", (unsigned)i, Ops[shortest[i].Op].Name,
               (unsigned long)shortest[i].Seed);
    const std::string kept = TempFile("protocol-shortest.txt");
    WriteFile(kept, ScriptText(shortest));
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    printf("    replay: WordglintScenarios.exe DLL --gtest_filter=%s.%s --row 0 --script %s\n",
           test->test_suite_name(), test->name(), kept.c_str());
}

// The run above, in the child process: generated, or replayed from --script.
static void RunProtocol()
{
    const std::vector<Step> steps =
        Settings().Script.empty()
            ? Generate(Settings().Seed ? Settings().Seed : 0x0DDC0FFEu,
                       Settings().Steps ? Settings().Steps : 2500)
            : ParseScript(ReadFile(Settings().Script));
    std::string problem;
    const int at = RunSteps(steps, problem);
    if (at >= 0 || !problem.empty()) {
        ADD_FAILURE() << "at step " << at << ": " << problem;
        return;
    }
    printf("protocol: clean\n");
}
