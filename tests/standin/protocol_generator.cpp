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
#include "fresh_screen.h"
#include <commctrl.h>
#include <cstdio>
#include <memory>
#include <algorithm>
#include <iterator>
#include <map>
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
    HWND Hooked = nullptr;  // the editor whose panes it subclasses
    // Panes another program cut the add-in out of while it held a record of
    // them: with others hooked on top since, it cannot tell, and takes them
    // for chained until it sees their own procedure on top again.
    std::set<HWND> Lost;
    // Panes the add-in was cut out of: whoever sat above it may still hold
    // its address, so the add-in may keep the module while they live.
    std::set<HWND> Cut;
    bool StatusKnown = true;      // false: a pass that cannot run was due
    std::vector<UINT> MenuItems;  // commands of the "Wordglint" items in the menu
    bool StatusShown = false;
    std::string StatusText;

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

// ---- switches ------------------------------------------------------------------
// Groups of operations and answers, all on unless --ops names those to keep
// (names joined by commas; "none": only the always-on operations, group 0),
// so that a run can look for one kind of fault at a time.
enum Group : unsigned {
    BarLong = 1u << 0,        // host texts of 64 Ki characters and more
    BarTypes = 1u << 1,       // drawing types; owner-drawn parts holding a value
    BarMany = 1u << 2,        // more than six parts, up to the control's 256
    BarRefuse = 1u << 3,      // the add-in's layout or text refused
    BarNested = 1u << 4,      // the host acting inside the bar's handling of the add-in's messages
    MenuIds = 1u << 5,        // HOST_GETMENUID answering 0 or a command of the host's own
    DialogHost = 1u << 6,     // close, unload, installation under the dialog or its picker
    EditorAnswers = 1u << 7,  // text counts short, long, smaller, 0, -1; rectangles empty or
                              // reversed; positions left unset
    EditorNotices = 1u << 8,  // notices inside any message the add-in sends the editor;
                              // an editor that repaints at once on EDITOR_REFRESH
    BarSimple = 1u << 9,      // the host shows its bar in simple mode, and leaves it
};
struct GroupName {
    const char* Name;
    unsigned Bit;
};
const GroupName GroupNames[] = {
    {"bar-long", BarLong},     {"bar-types", BarTypes},           {"bar-many", BarMany},
    {"bar-refuse", BarRefuse}, {"bar-nested", BarNested},         {"menu-ids", MenuIds},
    {"dialog", DialogHost},    {"editor-answers", EditorAnswers}, {"editor-notices", EditorNotices},
    {"bar-simple", BarSimple},
};

unsigned EnabledGroups()
{
    static const unsigned enabled = [] {
        const std::string list = "," + Settings().Ops + ",";
        if (Settings().Ops.empty() || list.find(",all,") != std::string::npos)
            return ~0u;
        unsigned bits = 0;
        for (const GroupName& g : GroupNames)
            if (list.find("," + std::string(g.Name) + ",") != std::string::npos)
                bits |= g.Bit;
        return bits;
    }();
    return enabled;
}
bool On(unsigned group)
{
    return (EnabledGroups() & group) == group;
}

struct World;
struct Op {
    const char* Name;
    int Weight;
    unsigned Group;  // 0: always on
    void (*Run)(World&, Random&);
};

// What the host last gave one of its status bar's parts.
struct HostPart {
    std::string Text;
    WORD Type = 0;     // SBT_ drawing type
    LPARAM Value = 0;  // an owner-drawn part's value, in place of text
    // The add-in changed the part since (wrote over it, or laid the bar out
    // over it): a text too long for it to keep may come back cleared.
    bool Covered = false;
};
struct BarModel {
    std::vector<int> Edges;
    std::vector<HostPart> Parts;
    bool AddinLayout = false;  // the last layout the bar took was the add-in's
};
std::string ShowPart(const std::string& text, WORD type, LPARAM value)
{
    char head[64];
    if (type & SBT_OWNERDRAW) {
        snprintf(head, sizeof head, "owner-drawn 0x%08lx", (unsigned long)value);
        return head;
    }
    snprintf(head, sizeof head, " (%u bytes, type 0x%04x)", (unsigned)text.size(), type);
    return Show(text.substr(0, 40)) + head;
}
bool IsAddinText(const std::string& text)
{
    return text.compare(0, 8, "On Page:") == 0;
}

// How the editor answers the add-in's own messages (the generator's other
// senders always get the control's own answers).
enum TextAnswer {
    TextPolite,
    TextShortWrite,
    TextAnswersLess,
    TextZero,
    TextMinusOne,
    TextClaimsMore
};
enum RectAnswer { RectPolite, RectEmpty, RectReversed };
struct EditorAnswersMode {
    TextAnswer Text = TextPolite;
    int K = 0;       // characters short, fewer or more
    LONG Above = 0;  // only fetches of more characters than this answer so
    RectAnswer Rect = RectPolite;
    // A position left unset for one character index in n (the same ones at
    // every pass, so that two passes over one state draw alike); 0: none.
    int PosUnsetOneIn = 0;
    bool SyncRefresh = false;  // EDITOR_REFRESH repaints before it returns
    // What a fetch of `count` characters of the text (asked `asked`) yields
    // as far as both the answer and the bytes written go.
    TextAnswer TextFor(LONG asked) const { return asked > Above ? Text : TextPolite; }
    // For a failure line: how the editor answers, unless as the control does.
    std::string Line() const
    {
        static const char* const texts[] = {"",
                                            "writes at most K of a fetch",
                                            "answers K fewer than it wrote",
                                            "answers 0",
                                            "answers -1",
                                            "answers K more than it wrote"};
        std::string line;
        if (Text != TextPolite)
            line += std::string(", ") + texts[Text] + " (K " + std::to_string(K) +
                    ", fetches of over " + std::to_string(Above) + ")";
        if (Rect != RectPolite)
            line += Rect == RectEmpty ? ", its rectangle empty" : ", its rectangle reversed";
        if (PosUnsetOneIn)
            line += ", a position unset for one index in " + std::to_string(PosUnsetOneIn);
        if (SyncRefresh)
            line += ", repainting inside EDITOR_REFRESH";
        return line.empty() ? line : "; the editor" + line.substr(1);
    }
    LONG Delivered(LONG count, LONG asked) const
    {
        const TextAnswer Text = TextFor(asked);
        const LONG written = Text == TextShortWrite ? std::min<LONG>(K, count) : count;
        LONG answer = count;
        switch (Text) {
        case TextAnswersLess: answer = std::max<LONG>(0, count - K); break;
        case TextZero: answer = 0; break;
        case TextMinusOne: answer = -1; break;
        case TextClaimsMore: answer = count + K; break;
        default: break;
        }
        return std::max<LONG>(0, std::min(std::min(answer, written), asked));
    }
};

// A notice (or a host action) told from inside one of the add-in's own
// messages: the n-th time the add-in sends `Message` to the editor or bar.
struct NestedPlan {
    bool Armed = false;
    HWND Target = nullptr;
    UINT Message = 0;
    int Nth = 1, Seen = 0;
    int Kind = 0;
    bool Before = false;  // before the window handles the message, else after
    uint32_t Seed = 0;
};
enum NestedKind {
    TellLayout,
    TellWrite,
    TellClose,
    TellLoss,
    TellGain,
    TellMenu,
    TellSelection,
    TellKinds
};
const char* const NestedNames[] = {"the host lays its bar out",
                                   "the host writes a part",
                                   "close",
                                   "loss",
                                   "another window's gain",
                                   "menu build",
                                   "selection"};
std::string MessageName(UINT m)
{
    switch (m) {
    case SB_GETPARTS: return "SB_GETPARTS";
    case SB_SETPARTS: return "SB_SETPARTS";
    case SB_SETTEXTA: return "SB_SETTEXTA";
    case SB_GETTEXTA: return "SB_GETTEXTA";
    case SB_GETTEXTLENGTHA: return "SB_GETTEXTLENGTHA";
    case EM_GETRECT: return "EM_GETRECT";
    case EM_CHARFROMPOS: return "EM_CHARFROMPOS";
    case EM_LINEFROMCHAR: return "EM_LINEFROMCHAR";
    case EM_LINEINDEX: return "EM_LINEINDEX";
    case EM_GETTEXTRANGE: return "EM_GETTEXTRANGE";
    case EM_POSFROMCHAR: return "EM_POSFROMCHAR";
    case EDITOR_REFRESH: return "EDITOR_REFRESH";
    default: return std::to_string(m);
    }
}
std::string Describe(const NestedPlan& plan, const char* where)
{
    return std::string(NestedNames[plan.Kind]) + (plan.Before ? " before " : " while ") + where +
           " handles the add-in's " + MessageName(plan.Message) + " (its " +
           std::to_string(plan.Nth) + (plan.Nth == 1 ? "st" : "nd") + " in the step)";
}

// What HOST_GETMENUID answers.
enum MenuAnswer { MenuNext, MenuZero, MenuHosts, MenuSame };
const UINT HostCommands[] = {CMD_ADDINMANAGER, CMD_SPLIT, CMD_ABOUT, 0xE100, ADDIN_MENUITEM};

World* TheWorld = nullptr;
LRESULT CALLBACK BarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM);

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

    // The host's status bar, seen through its subclass.
    BarModel Bar;
    WNDPROC BarOwn = nullptr, MainOwn = nullptr;
    bool HostWriting = false;                      // the host's own write is under way
    bool RefuseParts = false, RefuseText = false;  // the add-in's layout, its text
    NestedPlan BarPlan, EditorPlan;
    // The host's command identifiers and the menu as it built them.
    MenuAnswer MenuMode = MenuNext;
    UINT LastMenuAnswer = 0;
    uint32_t MenuPick = 0;
    std::vector<std::string> HostMenu;
    EditorAnswersMode Answers;
    // A step's own editor filter (a notice from inside the pass).
    HWND ExtraEditor = nullptr;
    std::function<LRESULT(UINT, WPARAM, LPARAM, LRESULT)> Extra;
    // Everything the step set going has returned with nothing left to paint:
    // the status bar must already show what a repaint shows.
    bool ExpectSettled = false;
    // The last text selection told was 64 characters or more: it clears the
    // word without asking for a repaint, so the old counts stay until one.
    bool ClearedUnasked = false;
    bool InDialogStep = false;
    DWORD ActedAt = 0;  // when the host closed the add-in under its dialog

    // The screen against a fresh repaint, after every step.
    bool Quiet = false;      // the comparison's repaint: no plan fires, no notice is told
    bool BarUntold = false;  // the host changed its bar and told the add-in nothing
    bool Simple = false;     // the bar in simple mode: it shows the simple text only
    // What the step leaves on screen as intended (compared after the next
    // repaint), and how many steps left each.
    std::string Leftover;
    std::map<std::string, int> Leftovers;
    int Compared = 0;
    // Stale screens that --stale-only lets pass: the first step of each
    // (by operation and what it left) and how many steps left one.
    std::string StepName;
    int StepIndex = 0;
    std::map<std::string, std::pair<int, int>> Passed;

    explicit World(Fixture& f) : F(f) {}
    HWND Current() const { return F.ide.Handles().EditWindow; }
    // What the step set up, for its failure line: the notice told from
    // inside which of the add-in's messages.
    std::string Doing, Where;
    void Fail(const std::string& what)
    {
        if (Problem.empty())
            Problem =
                what + " [" + State() + "]" + (Doing.empty() ? "" : "; " + Doing) + Answers.Line();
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
            // Told from inside one of the add-in's calls: the module may stay.
            if (!ImportSpy::Sending().empty() || InDialogStep)
                NestedClose = NestedClose || M.Loaded;
            // The item it appended goes, whatever its command (0 too), once.
            for (size_t i = 0; M.Loaded && !M.Closed && i < M.MenuItems.size(); ++i)
                if (M.MenuItems[i] == M.MenuId) {
                    M.MenuItems.erase(M.MenuItems.begin() + i);
                    break;
                }
            Release();
            M.Closed = true;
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
            if (sel->SelType == SELTYPE_TEXT)
                ClearedUnasked = std::abs((long long)sel->CpMax - sel->CpMin) >= 64;
            // It asks for no repaint: the old highlights stay until one.
            if (ClearedUnasked && sel->SelType == SELTYPE_TEXT && !M.Word.empty() && !M.Closed)
                Leftover = "a selection of 64 characters or more clearing the word";
            const ModelSelection m =
                ModelNotice(TextOf(source->Editor), sel->SelType, sel->CpMin, sel->CpMax);
            if (m.Changed) {
                // The add-in fetches the word's bytes: an editor that yields
                // fewer than the selection holds gives no word.
                const LONG length = (LONG)m.Word.size();
                M.Word = Answers.Delivered(length, length) < length ? std::string() : m.Word;
                M.SelStart = m.SelStart;
            }
            break;
        }
        default: break;
        }
    }

    // ---- the host's status bar -------------------------------------------------------

    HWND BarWindow() const { return F.ide.StatusBar(); }

    // Subclasses the bar (and the main window, for the menu identifiers) and
    // takes the bar's parts as the host has them now as what the host gave.
    void WatchHost()
    {
        TheWorld = this;
        const HWND bar = BarWindow();
        BarOwn = (WNDPROC)SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)BarProc);
        MainOwn = (WNDPROC)SetWindowLongPtrA(F.ide.Main(), GWLP_WNDPROC, (LONG_PTR)MainProc);
        Bar.Edges = StatusPartsOf(bar);
        Bar.Parts.clear();
        for (size_t i = 0; i < Bar.Edges.size(); ++i) {
            const ShownPart p = ReadPart(bar, (int)i);
            HostPart h;
            h.Text = p.Text, h.Type = p.Type, h.Value = p.Value;
            Bar.Parts.push_back(h);
        }
        HostMenu = MenuLines(nullptr);
    }
    void UnwatchHost()
    {
        SetWindowLongPtrA(BarWindow(), GWLP_WNDPROC, (LONG_PTR)BarOwn);
        SetWindowLongPtrA(F.ide.Main(), GWLP_WNDPROC, (LONG_PTR)MainOwn);
        TheWorld = nullptr;
    }
    static std::vector<int> StatusPartsOf(HWND bar)
    {
        int edges[300];
        const int n = (int)SendMessageA(bar, SB_GETPARTS, 300, (LPARAM)edges);
        return std::vector<int>(edges, edges + std::max(0, std::min(n, 300)));
    }

    LRESULT OnBar(HWND bar, UINT m, WPARAM wp, LPARAM lp)
    {
        const bool own = !HostWriting && ImportSpy::HandlingOwn(bar, m);
        if (!own) {
            const LRESULT result = CallWindowProcA(BarOwn, bar, m, wp, lp);
            if (m == SB_SETPARTS && result) {
                Bar.Edges.assign((const int*)lp, (const int*)lp + wp);
                Bar.Parts.resize(wp);  // parts that stay keep their texts
                Bar.AddinLayout = false;
            } else if (m == SB_SETTEXTA && result && LOBYTE(wp) < Bar.Parts.size() &&
                       LOBYTE(wp) != SB_SIMPLEID) {
                HostPart& part = Bar.Parts[LOBYTE(wp)];
                part.Type = (WORD)(wp & 0xFF00);
                part.Value = part.Type & SBT_OWNERDRAW ? lp : 0;
                part.Text = part.Type & SBT_OWNERDRAW || !lp ? "" : (const char*)lp;
                part.Covered = false;
            }
            return result;
        }
        if (m == SB_GETTEXTA) {
            // The length's low word is all the add-in can learn of a text: one
            // of 64 Ki or more cannot fit any buffer of its and is not copied.
            const ShownPart p = ReadPart(bar, (int)LOBYTE(wp));
            if (p.Text.size() > 0xFFFF) {
                Fail("the add-in asked for the text of part " + std::to_string(LOBYTE(wp)) + ", " +
                     std::to_string(p.Text.size()) + " characters (the length's low word " +
                     std::to_string(LOWORD(p.Text.size())) +
                     "), into its buffer: a copy past its end");
                return 0;
            }
        }
        const bool act =
            !Quiet && BarPlan.Armed && m == BarPlan.Message && ++BarPlan.Seen == BarPlan.Nth;
        if (act && BarPlan.Before)
            Tell(BarPlan);
        LRESULT result = FALSE;
        const bool addsPart =
            m == SB_SETPARTS && !((size_t)wp == Bar.Edges.size() &&
                                  std::equal(Bar.Edges.begin(), Bar.Edges.end(), (const int*)lp));
        // An owner-drawn part's lParam is its value, not a text.
        const bool ownText =
            m == SB_SETTEXTA && !(wp & SBT_OWNERDRAW) && lp && IsAddinText((const char*)lp);
        if (!(addsPart && RefuseParts) && !(ownText && RefuseText)) {
            result = CallWindowProcA(BarOwn, bar, m, wp, lp);
            if (m == SB_SETPARTS && result) {
                Bar.AddinLayout = addsPart;
                for (size_t i = 4; addsPart && i < Bar.Parts.size(); ++i)
                    Bar.Parts[i].Covered = true;
            } else if (m == SB_SETTEXTA && result && LOBYTE(wp) < Bar.Parts.size()) {
                Bar.Parts[LOBYTE(wp)].Covered = true;
            }
        }
        if (act && !BarPlan.Before)
            Tell(BarPlan);
        return result;
    }

    // What a host writes in a part: mostly a short text, now and then none,
    // one longer than the add-in keeps, one of 64 Ki or more whose length's
    // low word is small, or a drawing type (an owner-drawn part's value).
    HostPart DrawHostPart(Random& r, int part)
    {
        HostPart p;
        if (On(BarTypes) && r.OneIn(3)) {
            const WORD types[] = {0,
                                  SBT_NOBORDERS,
                                  SBT_POPOUT,
                                  SBT_RTLREADING,
                                  SBT_NOBORDERS | SBT_RTLREADING,
                                  SBT_OWNERDRAW,
                                  SBT_OWNERDRAW};
            p.Type = r.Pick(types);
            if (p.Type & SBT_OWNERDRAW) {
                p.Value = (LPARAM)r.Next();
                return p;
            }
        }
        if (r.OneIn(6))
            return p;
        p.Text = "host " + std::to_string(part) + " " + std::to_string(r.Below(1000));
        if (On(BarLong) && r.OneIn(5))
            p.Text.resize(65536 * (1 + r.Below(2)) + r.Below(r.OneIn(2) ? 120 : 600),
                          (char)('a' + part % 26));
        else if (r.OneIn(5))
            p.Text.resize(HostTextLimit + r.Below(100), (char)('a' + part % 26));
        return p;
    }
    void HostWrite(int k, const HostPart& p)
    {
        BarUntold = true;
        HostWriting = true;
        SendMessageA(BarWindow(), SB_SETTEXTA, (WPARAM)(k | p.Type),
                     p.Type & SBT_OWNERDRAW ? p.Value : (LPARAM)p.Text.c_str());
        HostWriting = false;
    }
    // The host lays its bar out anew and writes every part.
    void HostLayout(Random& r)
    {
        int n = 1 + r.Below(6);
        if (On(BarMany) && r.OneIn(4))
            n = r.OneIn(4) ? 256 : 7 + r.Below(20);
        std::vector<int> edges;
        for (int i = 0; i < n; ++i)
            edges.push_back(i + 1 < n ? (n > 6 ? 8 + 9 * i : 60 + 70 * i + r.Below(40)) : -1);
        if (n > 6 && r.OneIn(5))
            edges.back() = 8 + 9 * n;  // the last part short of the bar's end
        BarUntold = true;
        HostWriting = true;
        SendMessageA(BarWindow(), SB_SETPARTS, n, (LPARAM)edges.data());
        HostWriting = false;
        for (int i = 0; i < n; ++i)
            if (i != SB_SIMPLEID)  // 255 names the bar's simple mode, not a part
                HostWrite(i, DrawHostPart(r, i));
        M.StatusShown = false, M.StatusKnown = true;
    }
    // The host writes one of the parts its bar has now (over the add-in's
    // part too); false when it has none of the later ones.
    void HostRewrite(Random& r, int from)
    {
        const int shown = (int)StatusPartsOf(BarWindow()).size();
        const int last = std::min((int)Bar.Parts.size(), shown);
        if (last <= from)
            return;
        const int k = std::min(from + r.Below(last - from), SB_SIMPLEID - 1);
        if (k == 4 && Bar.AddinLayout)  // over the add-in's text, until a pass
            M.StatusKnown = false;
        HostWrite(k, DrawHostPart(r, k));
    }

    // ---- notices from inside the add-in's own messages --------------------------------

    void Tell(NestedPlan& plan)
    {
        plan.Armed = false;
        Doing = Describe(plan, plan.Target == BarWindow() ? "the bar" : "the editor") + Where;
        Random r(plan.Seed);
        const Window* win = WindowOfEditor(Current());
        Ide& ide = F.ide;
        switch (plan.Kind) {
        case TellLayout: HostLayout(r); break;
        case TellWrite: HostRewrite(r, 0); break;
        case TellClose:
            NestedClose = NestedClose || M.Loaded;
            ide.Notify(ide.Main(), ADDIN_CLOSE, 0, 0);
            break;
        case TellLoss:
        case TellGain: {
            if (!win)
                break;
            const Window other = Windows[r.Below((int)Windows.size())];
            if (plan.Kind == TellLoss) {
                ide.Notify(win->Child, ADDIN_ACTIVATE, (WPARAM)win->Child, (LPARAM)other.Child);
            } else {
                ide.Handles().EditWindow = other.Editor;
                ide.Notify(other.Child, ADDIN_ACTIVATE, (WPARAM)win->Child, (LPARAM)other.Child);
            }
            break;
        }
        case TellMenu: ide.SendMenuBuild(); break;
        default: {
            const HWND ed = win ? win->Editor : Windows[0].Editor;
            LONG a, b;
            PickRangeIn(r, Ed(ed).Text(), a, b);
            NotifySelection(ide, ed, a, b);
            break;
        }
        }
    }
    static void PickRangeIn(Random& r, const std::string& text, LONG& from, LONG& to);
    void UnderDialog(int what);

    void Attach(HWND editor)
    {
        Ed(editor).Intercept = [this, editor](UINT m, WPARAM wp, LPARAM lp, LRESULT& answer) {
            return OnEditorFirst(editor, m, wp, lp, answer);
        };
        Ed(editor).AnswerFilter = [this, editor](UINT m, WPARAM wp, LPARAM lp, LRESULT answer) {
            return OnEditorAnswer(editor, m, wp, lp, answer);
        };
    }

    static bool Query(UINT m)
    {
        switch (m) {
        case EM_GETRECT:
        case EM_CHARFROMPOS:
        case EM_POSFROMCHAR:
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR:
        case EM_LINEINDEX:
        case EM_LINELENGTH:
        case EM_GETLINECOUNT:
        case EM_GETFIRSTVISIBLELINE:
        case EM_GETTEXTRANGE:
        case EM_GETSELTEXT:
        case EM_EXGETSEL:
        case EM_GETSEL:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETFONT:
        case EDITOR_REFRESH: return true;
        default: return false;
        }
    }

    bool OnEditorFirst(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT& answer)
    {
        if (!ImportSpy::HandlingOwn(editor, m))
            return false;
        // The add-in leaves the editor as it found it: it only asks.
        if (!Query(m))
            Fail("the add-in sent the editor message 0x" + Hex(m) + " (wParam " + Show(wp) +
                 "), which changes what the editor keeps");
        const TEXTRANGEA* range = (const TEXTRANGEA*)lp;
        if (m == EM_GETTEXTRANGE &&
            Answers.TextFor(range->chrg.cpMax - range->chrg.cpMin) == TextShortWrite)
            Ed(editor).TextRangeWrites = Answers.K;
        if (m == EM_POSFROMCHAR && Answers.PosUnsetOneIn &&
            ((uint32_t)lp * 2654435761u >> 16) % Answers.PosUnsetOneIn == 0) {
            answer = 0;  // the point left as the add-in gave it
            return true;
        }
        return false;
    }
    static std::string Hex(unsigned v)
    {
        char t[16];
        snprintf(t, sizeof t, "%04X", v);
        return t;
    }

    LRESULT OnEditorAnswer(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT answer)
    {
        if (Extra && editor == ExtraEditor && !Quiet)
            answer = Extra(m, wp, lp, answer);
        if (!ImportSpy::HandlingOwn(editor, m))
            return answer;
        Ed(editor).TextRangeWrites = -1;
        if (!Quiet && EditorPlan.Armed && m == EditorPlan.Message && editor == EditorPlan.Target &&
            ++EditorPlan.Seen == EditorPlan.Nth) {
            // Told, then the editor writes what it was asked for.
            std::string kept;
            TEXTRANGEA* range = m == EM_GETTEXTRANGE ? (TEXTRANGEA*)lp : nullptr;
            const LONG asked = range ? range->chrg.cpMax - range->chrg.cpMin : 0;
            const LONG wrote =
                range ? std::max<LONG>(
                            0, std::min<LONG>((LONG)answer, Answers.TextFor(asked) == TextShortWrite
                                                                ? Answers.K
                                                                : (LONG)answer))
                      : 0;
            if (range)
                kept.assign(range->lpstrText, wrote + 1);
            Tell(EditorPlan);
            if (range)
                memcpy(range->lpstrText, kept.data(), kept.size());
        }
        switch (m) {
        case EM_GETRECT: {
            RECT& r = *(RECT*)lp;
            if (Answers.Rect == RectEmpty)
                r.right = r.left, r.bottom = r.top;
            else if (Answers.Rect == RectReversed)
                std::swap(r.left, r.right), std::swap(r.top, r.bottom);
            break;
        }
        case EM_GETTEXTRANGE: {
            const TEXTRANGEA* range = (const TEXTRANGEA*)lp;
            switch (Answers.TextFor(range->chrg.cpMax - range->chrg.cpMin)) {
            case TextAnswersLess: answer = std::max<LRESULT>(0, answer - Answers.K); break;
            case TextZero: answer = 0; break;
            case TextMinusOne: answer = -1; break;
            case TextClaimsMore: answer += Answers.K; break;
            default: break;
            }
            break;
        }
        case EDITOR_REFRESH:
            if (Answers.SyncRefresh && wp == 1 && !Quiet)
                for (int p = 0; p < 2; ++p)
                    UpdateWindow(Ed(editor).Pane(p));
            break;
        default: break;
        }
        return answer;
    }

    // ---- the menu ---------------------------------------------------------------------

    LRESULT OnMain(HWND main, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m != HOST_GETMENUID)
            return CallWindowProcA(MainOwn, main, m, wp, lp);
        UINT id = LastMenuAnswer;
        switch (MenuMode) {
        case MenuZero: id = 0; break;
        case MenuHosts: id = HostCommands[MenuPick % 5]; break;
        default:
            if (MenuMode == MenuSame && id)
                break;
            id = (UINT)CallWindowProcA(MainOwn, main, m, wp, lp);  // the host's next
            break;
        }
        LastMenuAnswer = id;
        M.MenuId = id;
        return id;
    }

    // The menu's items as lines, but for the MDI window list and the
    // add-in's items (their commands go to `addin`).
    std::vector<std::string> MenuLines(std::vector<UINT>* addin) const
    {
        std::vector<std::string> lines;
        std::function<void(HMENU, const std::string&, bool)> walk = [&](HMENU menu,
                                                                        const std::string& path,
                                                                        bool addinsMenu) {
            const std::vector<MenuItem> items = MenuItems(menu);
            for (size_t i = 0; i < items.size(); ++i) {
                const MenuItem& item = items[i];
                // The host's own menus only: not Window (the MDI client's
                // list) nor what a maximized child adds to the bar.
                if (path.empty() && item.Text != "&File" && item.Text != "&View" &&
                    item.Text != "&Tools" && item.Text != "&Help")
                    continue;
                if (item.Text == "Wordglint" && !item.Submenu) {
                    if (addin)
                        addin->push_back(item.Id);
                    if (!addinsMenu)
                        lines.push_back(path + ": a Wordglint item outside the add-ins' submenu");
                    continue;
                }
                // A popup's identifier is its submenu's handle, new with each menu.
                lines.push_back(path + "/" +
                                (item.Submenu && item.Id != ADDIN_MENUITEM
                                     ? std::string("popup")
                                     : std::to_string(item.Id)) +
                                ":" + std::to_string(item.Type) + ":" + item.Text);
                if (item.Submenu)
                    walk(item.Submenu, path + "/" + item.Text, item.Id == ADDIN_MENUITEM);
            }
        };
        walk(F.ide.Menu(), "", false);
        return lines;
    }

    // ---- the add-in's life -----------------------------------------------------

    void Install()
    {
        // A second installation gives back whatever is hooked, as a close does.
        // ... and its menu item, as the close does.
        if (M.Loaded && !M.Closed)
            for (size_t i = 0; i < M.MenuItems.size(); ++i)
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
        // The close is one of the add-in's calls like any other: the editor
        // answers its messages in it as it answers them elsewhere.
        if (close)
            F.ide.Notify(F.ide.Main(), ADDIN_CLOSE, 0, 0);
        Spy.reset();
        F.ide.UnloadAddin(false);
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

    // The procedure beneath the other add-ins at the top of a pane's chain
    // (the pane's own, or something else: the add-in's), and the others
    // passed on the way down, from the top.
    WNDPROC BeneathOthers(HWND pane, std::vector<int>* others = nullptr) const
    {
        WNDPROC proc = ProcOf(pane);
        for (int hops = 0; hops < 8; ++hops) {
            int holder = -1;
            for (int k = 0; k < OtherAddinCount; ++k)
                if (proc == OtherProc(k) && OtherHolds(k, pane))
                    holder = k;
            if (holder < 0)
                break;
            if (others)
                others->push_back(holder);
            proc = Other(holder).Below.at(pane);
        }
        return proc;
    }
    // A pane's chain from the top, for failure lines.
    std::string Chain(const Window& w, int p) const
    {
        std::vector<int> others;
        const WNDPROC proc = BeneathOthers(w.Panes[p], &others);
        std::string text;
        for (int k : others)
            text += "other " + std::to_string(k) + " > ";
        return text + (proc == Ed(w.Editor).OwnPaneProc() ? "own" : Show(proc));
    }
    // Every pane's chain, and the model's view of it, for a trace.
    std::string Chains() const
    {
        std::string text = State();
        for (const Window& w : Windows)
            for (int p = 0; p < 2; ++p)
                text += std::string("; ") + (p ? "B" : "A") + " of " + Name(w.Editor) + ": " +
                        Chain(w, p) + (M.Lost.count(w.Panes[p]) ? " (lost)" : "") +
                        (M.Cut.count(w.Panes[p]) ? " (cut)" : "");
        return text;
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
        static const char* const lines[] = {
            "mov eax, ebx",          "push hWnd",   "xor EAX, eax", "lea esi, [eax+4]",
            "; eax holds the count", "xeaxy Eaxy",  "mov a&b, 1",   "hwnd HWND hWnd",
            "db \"eax\", 0",         "a-b\ta*b A-B"};
        Random r(0x1234u + NextTitle);
        std::string text;
        const int n = NextTitle % 3 == 0 ? 420 : 40;
        for (int l = 0; l < n; ++l)
            text += std::string(lines[r.Below(10)]) + " " + lines[r.Below(10)] + "\r";
        const std::string title = (code ? "code" : "notes") + std::to_string(NextTitle++);
        const HWND child = F.ide.OpenWindow(code ? title + ".asm" : title + ".txt", text, code);
        PumpMessages();
        Window w = {child, Ide::EditorOf(child), {nullptr, nullptr}, code};
        Attach(w.Editor);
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
                Other(k).Below.erase(pane), Other(k).Left.erase(pane);
        if (M.Hooked == w.Editor) {
            M.Release();
            M.StatusKnown = told;
        }
        if (!IsWindow(Current()))
            F.ide.Handles().EditWindow = nullptr;
    }

    // ---- after every step ------------------------------------------------------------

    // Every pane on screen of every window, and the bar, as a fresh repaint
    // leaves them, with the add-in's state as it is. The bar is not judged
    // where the host changed it and told the add-in nothing, nor in simple
    // mode (it shows only the simple text); what the step leaves on screen
    // as intended is compared after the next repaint.
    void CompareWithFresh()
    {
        FreshCheck check;
        for (const Window& w : Windows)
            check.Editors.push_back({w.Editor, Name(w.Editor)});
        check.Bar = !BarUntold && !Simple;
        check.Quiet = [this](bool quiet) { Quiet = quiet; };
        const std::vector<std::string> stale = StaleAgainstFresh(F.ide, check);
        if (!Leftover.empty()) {
            ++Leftovers[Leftover];
            return;
        }
        ++Compared;
        const std::string bar = "the status bar: ";
        for (const std::string& line : stale) {
            const bool ofBar = line.compare(0, bar.size(), bar) == 0;
            const std::string what =
                ofBar ? "a stale status bar: " + line.substr(bar.size()) : "stale pixels: " + line;
            const std::string& only = Settings().StaleOnly;
            if (only.empty() || (StepName + ": " + what).find(only) != std::string::npos) {
                Fail(what);
                continue;
            }
            const std::string kind = StepName + (ofBar ? ": the status bar" : ": pixels");
            auto seen = Passed.insert({kind, {StepIndex, 0}}).first;
            ++seen->second.second;
        }
    }

    void PaintAndCheck()
    {
        if (!Problem.empty())
            return;
        if (StaleChecked())
            CompareWithFresh();
        BarUntold = false;
        Leftover.clear();
        const HWND current = Current();
        // With nothing left to paint, a repaint must change nothing in the
        // bar; the comparison with a fresh repaint, when on, holds it whole.
        std::string settledBar;
        const bool settled = !StaleChecked() && ExpectSettled && !ClearedUnasked && !Simple &&
                             WindowOfEditor(current) && M.Loaded && !M.Closed &&
                             M.Hooked == current &&
                             !GetUpdateRect(Ed(current).Pane(0), nullptr, FALSE) &&
                             !GetUpdateRect(Ed(current).Pane(1), nullptr, FALSE);
        ExpectSettled = false;
        if (settled)
            settledBar = BarLine();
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
        if (settled && M.StatusKnown && BarLine() != settledBar)
            Fail("when everything had returned with nothing left to paint, the status bar showed " +
                 settledBar + "; a repaint shows " + BarLine() + " (word \"" + M.Word + "\")");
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
        if (Answers.Rect != RectPolite) {
            // Both panes' passes find no page.
            bool ran = false;
            for (int p = 0; p < 2; ++p) {
                RECT client = {0, 0, 0, 0};
                GetClientRect(Ed(current).Pane(p), &client);
                ran = ran || (!IsRectEmpty(&client) && !M.Lost.count(Ed(current).Pane(p)));
            }
            M.StatusKnown = ran;
            M.StatusShown = false;
            return;
        }
        if (page.Rect.left >= page.Rect.right || page.Rect.top >= page.Rect.bottom) {
            // The active pane shows nothing: a pass in the other pane, if it
            // can be painted, says there is no page; else none runs.
            RECT other = {0, 0, 0, 0};
            const HWND otherPane = Ed(current).Pane(1 - page.Pane);
            GetClientRect(otherPane, &other);
            M.StatusKnown = Ed(current).Split() && !IsRectEmpty(&other) && !M.Lost.count(otherPane);
            M.StatusShown = false;
            return;
        }
        M.StatusKnown = !Simple;  // in simple mode every part reads as the simple text
        if (M.Word.empty()) {
            M.StatusShown = false;
            return;
        }
        if (!page.Holdable()) {
            M.StatusShown = false;
            return;
        }
        // A bar that refuses the add-in's part keeps the host's layout; one
        // that refuses its text leaves nothing to judge.
        if (RefuseParts && !Bar.AddinLayout) {
            M.StatusShown = false;
            return;
        }
        if (RefuseText)
            M.StatusKnown = false;
        const std::string& all = Ed(current).Text();
        const LONG count =
            std::max<LONG>(0, std::min<LONG>(page.Last, (LONG)all.size()) - page.First);
        const std::string text =
            all.substr(page.First, Answers.Delivered(count, page.Last - page.First));
        M.StatusShown = true;
        M.StatusText = CountsText(
            ModelScan(text, page.First, (uint32_t)(page.Last - page.First), M.Word, M.SelStart));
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
                         Name(w.Editor) + " reached its own procedure " + std::to_string(arrived) +
                         " times: " + Chain(w, p));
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

    std::string BarLine() const
    {
        const std::vector<int> parts = StatusPartsOf(BarWindow());
        return ShowEdges(parts) +
               (parts.size() > 4 ? " " + Show(ReadPart(BarWindow(), 4).Text) : "");
    }

    void CheckStatus()
    {
        const HWND bar = BarWindow();
        const std::vector<int> parts = StatusPartsOf(bar);
        std::vector<ShownPart> shown;
        for (size_t i = 0; i < parts.size(); ++i)
            shown.push_back(ReadPart(bar, (int)i));
        // The add-in's text only in the part it added.
        for (size_t i = 0; i < shown.size(); ++i)
            if (IsAddinText(shown[i].Text) && !(Bar.AddinLayout && i == 4))
                Fail("status bar part " + std::to_string(i) + " of " + ShowEdges(parts) +
                     " holds " + Show(shown[i].Text) +
                     ", in a part the add-in did not add (the host's " + ShowEdges(Bar.Edges) +
                     ")");
        if (!M.StatusKnown || Simple)
            return;
        const auto sameAsHost = [&](size_t i) {
            const HostPart& want = Bar.Parts[i];
            const ShownPart& got = shown[i];
            if (got.Type == want.Type && got.Value == want.Value && got.Text == want.Text)
                return true;
            // Where the caret is, which the host writes into its first part
            // past the bar's hooks at every selection of the editor's.
            if (i == 0 && got.Type == 0 && got.Text.compare(0, 3, "Ln ") == 0)
                return true;
            // A part the add-in covered may come back cleared, in its own
            // drawing type: it may keep no host text (no answer of the bar
            // bounds the copy of one), but keeps a type and a value.
            return want.Covered && !(want.Type & SBT_OWNERDRAW) && got.Type == want.Type &&
                   got.Text.empty();
        };
        const auto partLine = [&](size_t i) {
            return "status bar part " + std::to_string(i) + " " +
                   ShowPart(shown[i].Text, shown[i].Type, shown[i].Value) + ", for the host's " +
                   ShowPart(Bar.Parts[i].Text, Bar.Parts[i].Type, Bar.Parts[i].Value);
        };
        if (M.StatusShown) {
            const std::string text = shown.size() > 4 ? shown[4].Text : std::string();
            // The host's own edges before its last part stay where it put them.
            const size_t kept = std::min<size_t>(3, Bar.Edges.size() - 1);
            const bool hostKept =
                parts.size() == 5 &&
                std::equal(Bar.Edges.begin(), Bar.Edges.begin() + kept, parts.begin()) &&
                parts[4] == -1;
            if (!hostKept || text != M.StatusText)
                Fail("status bar " + ShowEdges(parts) + " \"" + text +
                     "\", for the add-in's part with \"" + M.StatusText + "\" after the host's " +
                     ShowEdges(Bar.Edges));
            for (size_t i = 0; i < std::min<size_t>(4, Bar.Parts.size()) && i < shown.size(); ++i)
                if (!sameAsHost(i))
                    Fail(partLine(i) + ", beside the add-in's part");
        } else if (parts != Bar.Edges) {
            Fail("status bar " + ShowEdges(parts) + ", for the host's own " + ShowEdges(Bar.Edges));
        } else {
            for (size_t i = 0; i < shown.size(); ++i)
                if (!sameAsHost(i))
                    Fail(partLine(i));
        }
    }

    void CheckMenu()
    {
        std::vector<UINT> items;
        const std::vector<std::string> lines = MenuLines(&items);
        std::vector<UINT> want = M.MenuItems;
        std::sort(items.begin(), items.end());
        std::sort(want.begin(), want.end());
        if (items != want)
            Fail("menu items " + Show(items) + " for " + Show(want));
        if (lines != HostMenu) {
            std::string diff;
            for (const std::string& l : HostMenu)
                if (std::find(lines.begin(), lines.end(), l) == lines.end())
                    diff += " lost " + l + ";";
            for (const std::string& l : lines)
                if (std::find(HostMenu.begin(), HostMenu.end(), l) == HostMenu.end())
                    diff += " new " + l + ";";
            Fail("the host's own menu items changed:" + diff);
        }
    }
};

LRESULT CALLBACK BarProc(HWND bar, UINT m, WPARAM wp, LPARAM lp)
{
    return TheWorld->OnBar(bar, m, wp, lp);
}
LRESULT CALLBACK MainProc(HWND main, UINT m, WPARAM wp, LPARAM lp)
{
    return TheWorld->OnMain(main, m, wp, lp);
}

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
// A whole word of the text, mostly; else any range.
void World::PickRangeIn(Random& r, const std::string& text, LONG& from, LONG& to)
{
    PickRange(r, text, from, to);
    if (r.OneIn(3) || text.empty())
        return;
    const auto wordByte = [&](LONG i) { return isalnum((unsigned char)text[i]) != 0; };
    from = r.Below((int)text.size());
    while (from < (LONG)text.size() && !wordByte(from))
        ++from;
    while (from > 0 && wordByte(from - 1))
        --from;
    to = from;
    while (to < (LONG)text.size() && wordByte(to))
        ++to;
}

// The add-in's windows: its dialog and the colour picker the dialog opens.
std::string TitleOf(HWND h)
{
    char title[64] = "";
    GetWindowTextA(h, title, sizeof title);
    return title;
}
BOOL CALLBACK CollectAddinWindow(HWND h, LPARAM list)
{
    const std::string t = TitleOf(h);
    if (t == "Wordglint settings" || t == "Color")
        ((std::vector<HWND>*)list)->push_back(h);
    return TRUE;
}
std::vector<HWND> AddinWindows()
{
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectAddinWindow, (LPARAM)&found);
    return found;
}
// Half a second after the host closed the add-in under its dialog, whatever
// of the add-in's is still on screen is a fault: noted, and ended, so that
// the modal loops return.
void CALLBACK LeftoverWatch(HWND, UINT, UINT_PTR, DWORD)
{
    World& w = *TheWorld;
    if (!w.ActedAt || GetTickCount() - w.ActedAt < 500)
        return;
    for (HWND h : AddinWindows()) {
        if (!IsWindowVisible(h))
            continue;
        w.Fail("\"" + TitleOf(h) + "\" still on screen half a second after the close");
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     (LPARAM)GetDlgItem(h, IDCANCEL));
    }
}

void World::UnderDialog(int what)
{
    switch (what) {
    case 2: {
        auto install = (InstallAddinFn)(void*)GetProcAddress(F.ide.Module(), "InstallAddin");
        auto proc = (AddinProcFn)(void*)GetProcAddress(F.ide.Module(), "AddinProc");
        Install();
        F.ide.InstallAddin(install, proc);
        break;
    }
    default:
        ActedAt = GetTickCount();
        if (what == 0)
            F.ide.Notify(F.ide.Main(), ADDIN_CLOSE, 0, 0);
        else
            Unload(true);
        if (what == 3)
            Load();
        break;
    }
}

const Op Ops[] = {
    {"select in the editor", 150, 0,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         LONG a, b;
         PickRange(r, Ed(ed).Text(), a, b);
         w.ExpectSettled = w.Answers.SyncRefresh && w.M.Hooked == ed;
         Select(ed, std::max<LONG>(0, a), std::max<LONG>(0, b));
     }},
    {"selection notice", 500, 0,
     [](World& w, Random& r) {
         const Window& win = w.Windows[r.Below((int)w.Windows.size())];
         LONG a, b;
         PickRange(r, Ed(win.Editor).Text(), a, b);
         const WORD type = (WORD)(r.OneIn(4) ? r.Below(3) : SELTYPE_TEXT);
         NotifySelection(w.F.ide, win.Editor, a, b, type);
     }},
    {"switch windows", 12, 0,
     [](World& w, Random& r) {
         w.F.ide.Activate(w.Windows[r.Below((int)w.Windows.size())].Child);
     }},
    {"switch windows from the host's tool window", 12, 0,
     [](World& w, Random& r) {
         // The focus stays in the tool window: no selection is told.
         w.F.ide.FocusToolWindow();
         w.F.ide.Activate(w.Windows[r.Below((int)w.Windows.size())].Child);
     }},
    {"the host tiles its windows, or maximizes one", 8, 0,
     [](World& w, Random&) { w.F.ide.SetTiled(!w.F.ide.Tiled()); }},
    {"the host shows its bar in simple mode, or leaves it", 10, BarSimple,
     [](World& w, Random& r) {
         w.Simple = !w.Simple;
         w.F.ide.HostSimple(w.Simple, "Opens a file " + std::to_string(r.Below(100)));
         if (!w.Simple)
             w.M.StatusKnown = false;  // what the bar holds is judged after the next pass
     }},
    {"activation notices in any order", 300, 0,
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
    {"activation notice without a window", 30, 0,
     [](World& w, Random& r) {
         const Window& to = w.Windows[r.Below((int)w.Windows.size())];
         w.F.ide.Notify(nullptr, ADDIN_ACTIVATE, r.OneIn(2) ? 0 : (WPARAM)to.Child,
                        (LPARAM)to.Child);
     }},
    {"other hooks", 300, 0,
     [](World& w, Random& r) { OtherHook(r.Below(OtherAddinCount), PickPane(w, r)); }},
    {"other unhooks", 300, 0,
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
    {"procedure set straight back to the pane's own", 60, 0,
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
    {"other add-in puts its saved procedure back without looking", 60, 0,
     [](World& w, Random& r) {
         const int k = r.Below(OtherAddinCount);
         if (Other(k).Below.empty() || !w.M.Loaded)
             return;
         auto it = Other(k).Below.begin();
         std::advance(it, r.Below((int)Other(k).Below.size()));
         const HWND pane = it->first;
         const Window* win = nullptr;
         for (const Window& x : w.Windows)
             if (x.Panes[0] == pane || x.Panes[1] == pane)
                 win = &x;
         const int p = win && win->Panes[1] == pane ? 1 : 0;
         const bool held = win && w.ChainHoldsAddin(*win, p);
         // Its procedure still passes on to the one it put back: a procedure
         // that saved its address, the add-in's among them, still reaches
         // the pane's own through it.
         OtherLeaveWithoutLooking(k, pane);
         if (held && !w.ChainHoldsAddin(*win, p))
             w.M.Lost.insert(pane);
         // Whoever sat above it may now hold a stale copy of its procedure.
         if (held)
             w.M.Cut.insert(pane);
     }},
    {"procedure-change notice of another chain", 100, 0,
     [](World& w, Random& r) {
         w.F.ide.Notify(PickPane(w, r), ADDIN_PROCCHANGE, (WPARAM)DefWindowProcA,
                        (LPARAM)OtherProc(r.Below(OtherAddinCount)));
     }},
    {"menu built", 20, 0,
     [](World& w, Random& r) {
         if (!r.OneIn(4))
             w.F.ide.SendMenuBuild();
         else {
             w.M.MenuItems.clear();  // a new menu
             w.F.ide.RebuildMenu();
         }
     }},
    {"command", 40, 0,
     [](World& w, Random& r) {
         const UINT id = w.LastMenuAnswer;
         const WPARAM commands[] = {id, id, MAKEWPARAM(id, 1), 0, CMD_ABOUT, MAKEWPARAM(0, 1)};
         const bool ok = r.OneIn(3);
         DialogDriver cancel("Wordglint settings", [&w, ok](HWND dialog) {
             w.DialogSeen = true;
             // OK asks the editor for no repaint: its colours show at the next.
             if (ok)
                 w.Leftover = "the dialog's OK";
             SendMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
         });
         w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, r.Pick(commands), 0);
     }},
    {"close notice", 20, 0,
     [](World& w, Random&) { w.F.ide.Notify(w.F.ide.Main(), ADDIN_CLOSE, 0, 0); }},
    {"installed again", 25, 0,
     [](World& w, Random&) {
         if (!w.M.Loaded)
             return;
         auto install = (InstallAddinFn)(void*)GetProcAddress(w.F.ide.Module(), "InstallAddin");
         auto proc = (AddinProcFn)(void*)GetProcAddress(w.F.ide.Module(), "AddinProc");
         w.Install();
         w.F.ide.InstallAddin(install, proc);
     }},
    {"unloaded", 15, 0,
     [](World& w, Random& r) {
         if (w.M.Loaded)
             w.Unload(!w.M.Closed || r.OneIn(2));
     }},
    {"loaded", 60, 0,
     [](World& w, Random&) {
         if (!w.M.Loaded)
             w.Load();
     }},
    {"window closed", 4, 0,
     [](World& w, Random& r) {
         if (w.Windows.size() > 1)
             w.Close(r.Below((int)w.Windows.size()));
     }},
    {"window opened", 4, 0,
     [](World& w, Random& r) {
         if (w.Windows.size() < 4)
             w.Open(!r.OneIn(3));
     }},
    {"split or focus", 16, 0,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         if (r.OneIn(2))
             Ed(ed).SetSplit(!Ed(ed).Split(), r.OneIn(2) ? 0 : 30 + r.Below(100));
         else if (Ed(ed).Split())
             Ed(ed).FocusPane(r.Below(2));
     }},
    {"scroll", 20, 0,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (w.WindowOfEditor(ed))
             ScrollTo(ed, r.Below(2), r.Below(Ed(ed).LineCount()), r.OneIn(3) ? r.Below(30) : 0);
     }},
    {"fold", 12, 0,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         const LONG lines = Ed(ed).LineCount();
         const LONG from = 1 + r.Below(lines);
         Ed(ed).SetLinesHidden(from, from + r.Below(lines), !r.OneIn(3));
     }},
    {"host sets its own parts", 20, 0, [](World& w, Random& r) { w.HostLayout(r); }},
    {"selection notice during a paint", 20, 0,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         LONG a, b;
         PickRange(r, Ed(ed).Text(), a, b);
         const UINT when = r.OneIn(2) ? EM_POSFROMCHAR : EM_GETTEXTRANGE;
         bool sent = false;
         Ide* ide = &w.F.ide;
         w.ExtraEditor = ed;
         w.Extra = [=, &sent](UINT message, WPARAM, LPARAM, LRESULT answer) {
             if (message == when && !sent) {
                 sent = true;
                 NotifySelection(*ide, ed, a, b);
             }
             return answer;
         };
         PaintNow(ed);
         w.Extra = nullptr;
     }},
    {"everything painted", 4, 0, [](World& w, Random&) { PaintNow(w.F.ide.Main()); }},
    {"another notice during a paint", 20, 0,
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
         w.ExtraEditor = ed;
         w.Extra = [=, &sent](UINT message, WPARAM, LPARAM, LRESULT answer) {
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
         w.Extra = nullptr;
     }},
    {"host writes one of its parts", 20, 0, [](World& w, Random& r) { w.HostRewrite(r, 0); }},
    {"the bar takes or refuses the add-in's part", 10, BarRefuse,
     [](World& w, Random& r) {
         const int mode = r.Below(5);  // none (twice as often), its layout, its text, both
         w.RefuseParts = mode == 2 || mode == 4;
         w.RefuseText = mode == 3 || mode == 4;
     }},
    {"the host acts while its bar handles one of the add-in's messages", 40, BarNested,
     [](World& w, Random& r) {
         const Window* win = w.WindowOfEditor(w.Current());
         if (!win)
             return;
         const UINT messages[] = {SB_GETPARTS, SB_SETPARTS, SB_SETPARTS,
                                  SB_SETTEXTA, SB_GETTEXTA, SB_GETTEXTLENGTHA};
         NestedPlan& plan = w.BarPlan;
         plan = NestedPlan();
         plan.Armed = true;
         plan.Target = w.BarWindow();
         plan.Message = r.Pick(messages);
         plan.Nth = 1 + r.Below(2);
         plan.Kind = r.Below(TellKinds);
         plan.Before = r.OneIn(3);
         plan.Seed = r.Next();
         // The host lays out or writes its bar itself only once the bar has
         // taken the add-in's layout or text, which the add-in can read back:
         // a change between the bar's answer to a read and the add-in's next
         // write, no add-in can see.
         if (plan.Kind == TellLayout || plan.Kind == TellWrite) {
             plan.Before = false;
             plan.Message = r.OneIn(2) ? SB_SETPARTS : SB_SETTEXTA;
         }
         const HWND ed = win->Editor;
         // The add-in sets its parts only where its part is not on show yet.
         if (plan.Message == SB_SETPARTS && r.OneIn(2))
             w.HostLayout(r);
         if (r.OneIn(3)) {
             LONG a, b;
             PickRange(r, Ed(ed).Text(), a, b);
             NotifySelection(w.F.ide, ed, a, b);
         }
         PaintNow(ed);
         plan.Armed = false;
     }},
    {"the host's command identifiers change", 10, MenuIds,
     [](World& w, Random& r) {
         const MenuAnswer modes[] = {MenuNext, MenuZero, MenuZero, MenuHosts, MenuHosts, MenuSame};
         w.MenuMode = r.Pick(modes);
         w.MenuPick = r.Next();
         if (w.M.Loaded && r.OneIn(2)) {  // installed again at once, to take one
             auto install = (InstallAddinFn)(void*)GetProcAddress(w.F.ide.Module(), "InstallAddin");
             auto proc = (AddinProcFn)(void*)GetProcAddress(w.F.ide.Module(), "AddinProc");
             w.Install();
             // Now and then the host builds its menu only later: the item of
             // the installation before is still the add-in's to remove.
             w.F.ide.InstallAddin(install, proc, (w.MenuPick >> 16) % 3 != 0);
         }
     }},
    {"the host closes, unloads or installs the add-in again under its dialog or picker", 6,
     DialogHost,
     [](World& w, Random& r) {
         // A live add-in first: loaded, or installed again after its close.
         if (!w.M.Loaded && !w.Load())
             return;
         if (w.M.Closed)
             w.UnderDialog(2);
         const bool inPicker = r.OneIn(2);
         const int what = r.Below(4);  // close, close and unload, installed again, and loaded again
         const int pick = r.Below(8);
         World* pw = &w;
         DialogDriver dialog("Wordglint settings", [pw, inPicker, what, pick](HWND d) {
             pw->DialogSeen = true;
             if (inPicker) {
                 DialogDriver picker("Color", [pw, what](HWND p) {
                     pw->UnderDialog(what);
                     if (what == 2 && IsWindow(p))  // not closed: the user ends it
                         SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                      (LPARAM)GetDlgItem(p, IDCANCEL));
                 });
                 SendMessageA(d, WM_COMMAND, MAKEWPARAM(101 + pick, BN_CLICKED),
                              (LPARAM)GetDlgItem(d, 101 + pick));
             } else {
                 pw->UnderDialog(what);
             }
             if (what == 2 && IsWindow(d))
                 SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
         });
         w.InDialogStep = true;
         const UINT_PTR watch = SetTimer(nullptr, 0, 100, LeftoverWatch);
         w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, w.LastMenuAnswer, 0);
         KillTimer(nullptr, watch);
         w.InDialogStep = false;
         EnableWindow(w.F.ide.Main(), TRUE);
         if (w.ActedAt)
             for (HWND h : AddinWindows()) {
                 w.Fail("a window of the add-in (\"" + TitleOf(h) + "\") left after the close");
                 DestroyWindow(h);
             }
         w.ActedAt = 0;
         // A later installation's command opens the dialog.
         if (w.M.Loaded && !w.M.Closed) {
             DialogDriver cancel("Wordglint settings", [pw](HWND d) {
                 pw->DialogSeen = true;
                 SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
             });
             w.F.ide.Notify(w.F.ide.Main(), ADDIN_COMMAND, w.LastMenuAnswer, 0);
         }
     }},
    {"the editor changes how it answers the add-in", 30, EditorAnswers,
     [](World& w, Random& r) {
         EditorAnswersMode& a = w.Answers;
         const bool sync = a.SyncRefresh;
         a = EditorAnswersMode();
         a.SyncRefresh = sync;
         if (r.OneIn(3))
             return;  // polite again
         const TextAnswer texts[] = {TextPolite, TextShortWrite, TextAnswersLess,
                                     TextZero,   TextMinusOne,   TextClaimsMore};
         a.Text = r.Pick(texts);
         a.K = r.OneIn(3) ? 1 : r.Below(200);
         a.Above = r.OneIn(3) ? 0 : 63;  // the word's fetch too, or only the page's
         if (r.OneIn(4))
             a.Rect = r.OneIn(2) ? RectEmpty : RectReversed;
         if (r.OneIn(4))
             a.PosUnsetOneIn = 1 + r.Below(3);
     }},
    {"the editor repaints at once on EDITOR_REFRESH, or no longer", 15, EditorNotices,
     [](World& w, Random& r) { w.Answers.SyncRefresh = r.OneIn(2); }},
    {"a notice from inside one of the add-in's messages to the editor", 80, EditorNotices,
     [](World& w, Random& r) {
         const HWND ed = w.Current();
         if (!w.WindowOfEditor(ed))
             return;
         const UINT messages[] = {EM_GETRECT,     EM_CHARFROMPOS,  EM_LINEFROMCHAR,
                                  EM_LINEINDEX,   EM_GETTEXTRANGE, EM_GETTEXTRANGE,
                                  EM_POSFROMCHAR, EDITOR_REFRESH};
         NestedPlan& plan = w.EditorPlan;
         plan = NestedPlan();
         plan.Armed = true;
         plan.Target = ed;
         plan.Message = r.Pick(messages);
         plan.Nth = 1 + r.Below(2);
         plan.Kind = r.OneIn(2) ? (int)TellSelection : r.Below(TellKinds);
         plan.Seed = r.Next();
         const bool capture = r.OneIn(2);  // in the capture, else in a pass
         w.Where = capture ? ", the step a selection notice" : ", the step a repaint";
         w.ExpectSettled = w.Answers.SyncRefresh && plan.Kind == TellSelection && w.M.Hooked == ed;
         if (capture) {
             LONG a, b;
             World::PickRangeIn(r, Ed(ed).Text(), a, b);
             NotifySelection(w.F.ide, ed, a, b);
         } else {
             PaintNow(ed);
         }
         plan.Armed = false;
     }},
};
const int OpCount = (int)(sizeof Ops / sizeof Ops[0]);

struct Step {
    int Op;
    uint32_t Seed;
    int Index;  // its place in the generated run: a shrunk run is replayed by these
};

std::vector<Step> Generate(uint32_t seed, int count)
{
    // Operations switched off weigh nothing.
    std::vector<int> weights;
    int total = 0;
    for (const Op& op : Ops) {
        weights.push_back(On(op.Group) ? op.Weight : 0);
        total += weights.back();
    }
    Random r(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = r.Below(total), op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        steps.push_back({op, r.Next(), i});
    }
    return steps;
}

// The indices of the steps kept, for --keep-steps: "3,17-19,40".
std::string KeptList(const std::vector<Step>& steps)
{
    std::string list;
    for (size_t i = 0; i < steps.size();) {
        size_t j = i;
        while (j + 1 < steps.size() && steps[j + 1].Index == steps[j].Index + 1)
            ++j;
        list += (list.empty() ? "" : ",") + std::to_string(steps[i].Index) +
                (j > i ? "-" + std::to_string(steps[j].Index) : "");
        i = j + 1;
    }
    return list;
}
std::vector<Step> KeepListed(const std::vector<Step>& steps, const std::string& list)
{
    std::vector<bool> kept(steps.size());
    for (size_t from = 0; from < list.size();) {
        size_t end = list.find(',', from);
        if (end == std::string::npos)
            end = list.size();
        int first = -1, last = -1;
        const int n = sscanf(list.substr(from, end - from).c_str(), "%d-%d", &first, &last);
        for (int i = std::max(0, first); n >= 1 && i <= (n == 2 ? last : first); ++i)
            if (i < (int)kept.size())
                kept[i] = true;
        from = end + 1;
    }
    std::vector<Step> out;
    for (size_t i = 0; i < steps.size(); ++i)
        if (kept[i])
            out.push_back(steps[i]);
    return out;
}

uint32_t RunSeed()
{
    return Settings().Seed ? Settings().Seed : 0x0DDC0FFEu;
}
// The run the settings ask for: generated from the seed, as many steps as
// asked (2,500 unless told), only those --keep-steps lists when it lists any.
std::vector<Step> RunOfSettings()
{
    const std::vector<Step> steps = Generate(RunSeed(), Settings().Steps ? Settings().Steps : 2500);
    return Settings().KeepSteps.empty() ? steps : KeepListed(steps, Settings().KeepSteps);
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
            steps.push_back({op, (uint32_t)seed, (int)steps.size()});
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
    w.WatchHost();
    if (!w.Load()) {
        w.UnwatchHost();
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
        w.Doing.clear(), w.Where.clear();
        w.StepName = op.Name, w.StepIndex = steps[i].Index;
        const DWORD t0 = GetTickCount();
        op.Run(w, r);
        const DWORD t1 = GetTickCount();
        w.PaintAndCheck();
        spent[steps[i].Op] += t1 - t0;
        checking[steps[i].Op] += GetTickCount() - t1;
        ++done[steps[i].Op];
        if ((int)(steps.size() - i) <= Settings().Trace)
            printf("trace %d. %s: %s\n", steps[i].Index, op.Name, w.Chains().c_str());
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
    if (StaleChecked()) {
        printf("protocol: %d steps compared with a fresh repaint; intended leftovers, compared "
               "after the next repaint:",
               w.Compared);
        for (const auto& l : w.Leftovers)
            printf(" %s %d times;", l.first.c_str(), l.second);
        printf("\n");
        for (const auto& p : w.Passed)
            printf("protocol: stale, let pass: %s, first at step %d, %d steps\n", p.first.c_str(),
                   p.second.first, p.second.second);
    }
    // The others leave; a close then gives every pane its own procedure back.
    for (int k = 0; k < OtherAddinCount; ++k)
        for (const Window& win : w.Windows)
            for (HWND pane : win.Panes)
                OtherUnhook(f.ide, k, pane);
    f.ide.NoticeObserver = nullptr;
    w.UnwatchHost();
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
    if (line.find("still running") != std::string::npos ||
        line.find("still ran") != std::string::npos)
        return "hang";
    size_t at = line.find("at step ");
    if (at == std::string::npos)
        return line;
    at = line.find(": ", at);                                     // after the step number
    at = at == std::string::npos ? at : line.find(": ", at + 2);  // after the operation
    if (at == std::string::npos)
        return line;
    std::string kind;
    // A stale screen is told apart by the operation that left it too.
    const size_t op = line.rfind(": ", at - 1);
    if (line.compare(at + 2, 5, "stale") == 0 || line.compare(at + 2, 7, "a stale") == 0)
        kind = line.substr(op + 2, at - op - 2) + ": ";
    for (size_t i = at + 2;
         i < line.size() && (isalpha((unsigned char)line[i]) || line[i] == ' ' || line[i] == '\'');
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
    for (size_t from = out.Text.find("trace "); Settings().Trace && from != std::string::npos;
         from = out.Text.find("\ntrace ", from + 1)) {
        const size_t start = out.Text[from] == '\n' ? from + 1 : from;
        printf("%s\n", out.Text.substr(start, out.Text.find('\n', start) - start).c_str());
    }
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
    if (Settings().Row >= 0) {  // the child of a run below
        RunProtocol();
        return;
    }
    const uint32_t seed = RunSeed();
    const std::vector<Step> steps = RunOfSettings();
    const bool replay = !Settings().KeepSteps.empty();  // a shrunk run, replayed as printed
    std::string line;
    int at = -1;
    const DWORD start = GetTickCount();
    const bool failed = ChildFails(steps, &line, &at);
    printf("protocol: %u steps of seed %lu in %lu ms\n", (unsigned)steps.size(),
           (unsigned long)seed, (unsigned long)(GetTickCount() - start));
    EXPECT_FALSE(failed) << "seed " << seed << ": " << line;
    if (!failed)
        return;
    // The shortest sequence that still fails, each try in a child of its own.
    std::vector<Step> shortest(steps.begin(), steps.begin() + std::min((int)steps.size(), at + 1));
    const size_t failing = shortest.size();
    int tries = 0;
    if (!replay) {
        const std::string kind = FailureKind(line);
        shortest = Shrink<Step>(
            shortest,
            [&kind](const std::vector<Step>& s) {
                std::string l;
                return ChildFails(s, &l) && FailureKind(l) == kind;
            },
            Settings().ShrinkSeconds, &tries);
        std::string lastLine;
        ChildFails(shortest, &lastLine);
        printf("protocol: seed %lu failed at step %d; shrunk in %d tries to %u steps, failing "
               "with: %s\n",
               (unsigned long)seed, (int)failing - 1, tries, (unsigned)shortest.size(),
               lastLine.c_str());
    }
    for (const Step& step : shortest)
        printf("    %d. %s (seed %lu)\n", step.Index, Ops[step.Op].Name, (unsigned long)step.Seed);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string ops = Settings().Ops.empty() ? "" : " --ops " + Settings().Ops;
    // The suite takes the DLL as a path of this machine's; Wine's Z: is its root.
    std::string dll = Settings().DllPath;
    if (dll.size() > 3 && (dll.compare(0, 3, "Z:\\") == 0 || dll.compare(0, 3, "z:\\") == 0)) {
        dll = dll.substr(2);
        std::replace(dll.begin(), dll.end(), '\\', '/');
    }
    const std::string other = Settings().DllPath == DefaultDll() ? "" : " --dll '" + dll + "'";
    const std::string kept =
        replay || shortest.size() < failing ? " --keep-steps " + KeptList(shortest) : "";
    printf("    replay: bash tests/suites/standin.sh%s --gtest_filter=%s.%s --seed %lu --steps "
           "%d%s%s\n",
           other.c_str(), test->test_suite_name(), test->name(), (unsigned long)seed,
           shortest.back().Index + 1, ops.c_str(), kept.c_str());
}

// The run above, in the child process: generated, or replayed from --script.
static void RunProtocol()
{
    const std::vector<Step> steps =
        Settings().Script.empty() ? RunOfSettings() : ParseScript(ReadFile(Settings().Script));
    std::string problem;
    const int at = RunSteps(steps, problem);
    if (at >= 0 || !problem.empty()) {
        ADD_FAILURE() << "at step " << at << ": " << problem;
        return;
    }
    printf("protocol: clean\n");
}
