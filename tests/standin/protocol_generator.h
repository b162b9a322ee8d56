// The protocol generator's parts: the model of what the add-in should hold
// and the checks after every step (protocol_model.cpp), the operations and
// the host's and the editor's answers (protocol_operations.cpp), the run's
// steps, scripts and the shrinking of a failure (protocol_shrinker.cpp), and
// the run itself with its test (protocol_generator.cpp).
#pragma once
#include "generator.h"
#include "bar_reading.h"
#include "import_spy.h"
#include <commctrl.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace protocol {

using namespace standin;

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

inline unsigned EnabledGroups()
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
inline bool On(unsigned group)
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
inline std::string ShowPart(const std::string& text, WORD type, LPARAM value)
{
    char head[64];
    if (type & SBT_OWNERDRAW) {
        snprintf(head, sizeof head, "owner-drawn 0x%08lx", (unsigned long)value);
        return head;
    }
    snprintf(head, sizeof head, " (%u bytes, type 0x%04x)", (unsigned)text.size(), type);
    return Show(text.substr(0, 40)) + head;
}
inline bool IsAddinText(const std::string& text)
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
    TellKinds,
    // Only as the second of two selections inside one pass.
    TellLongSelection = TellKinds
};
const char* const NestedNames[] = {"the host lays its bar out",
                                   "the host writes a part",
                                   "close",
                                   "loss",
                                   "another window's gain",
                                   "menu build",
                                   "selection",
                                   "a selection of 64 characters or more"};
inline std::string Describe(const NestedPlan& plan, const char* where)
{
    return std::string(NestedNames[plan.Kind]) + (plan.Before ? " before " : " while ") + where +
           " handles the add-in's " + MessageName(plan.Message) + " (its " +
           std::to_string(plan.Nth) + (plan.Nth == 1 ? "st" : "nd") + " in the step)";
}

// What HOST_GETMENUID answers.
enum MenuAnswer { MenuNext, MenuZero, MenuHosts, MenuSame };
const UINT HostCommands[] = {CMD_ADDINMANAGER, CMD_SPLIT, CMD_ABOUT, 0xE100, ADDIN_MENUITEM};

extern World* TheWorld;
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
    NestedPlan SecondPlan;  // a second selection, at the editor's next such message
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
    bool Untold = false;     // the add-in was told nothing of a change: no pane is judged
    bool Simple = false;     // the bar in simple mode: it shows the simple text only
    // What the step leaves on screen as intended, and how many steps left
    // each: the panes of LeftOn (and the bar, with LeftBar) are left out of
    // the step's comparison, repainted after it and judged at the next step.
    std::string Leftover;
    HWND LeftOn = nullptr;
    // The hooked editor as a step that told the add-in nothing left it: what it shows is left out
    // until the add-in is told a notice it takes into effect at once, or a pass runs over it.
    HWND UntoldOn = nullptr;
    bool LeftBar = false;
    // The editors a selection of the step asked to repaint, the repaint not
    // run yet: a later selection that clears the word leaves nothing there.
    // Each with the range of the selection that asked last, low end first.
    std::map<HWND, std::pair<LONG, LONG>> RepaintAsked;
    std::map<std::string, int> Leftovers;
    // The editor's answers changed under what the add-in drew: the panes it
    // draws on and the bar are judged after the next pass.
    bool AnswersChanged = false;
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
    void Fail(const std::string& what);
    std::string Name(HWND editor) const;
    std::string State() const;
    const Window* WindowOfEditor(HWND editor) const;
    static std::string TextOf(HWND editor);

    // The counts on show stay only while the current code editor is the one
    // hooked: no other editor's page can be highlighted.
    void AfterActivation();

    // What the add-in sees when it gives panes back: a lost pane with its
    // own procedure on top again is known to be out of its chain. The pair
    // it holds hooked it looks at only when it releases them.
    void Sweep(bool hookedToo = false);
    void Release();

    void Observe(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- the host's status bar -------------------------------------------------------

    HWND BarWindow() const { return F.ide.StatusBar(); }

    // Subclasses the bar (and the main window, for the menu identifiers) and
    // takes the bar's parts as the host has them now as what the host gave.
    void WatchHost();
    void UnwatchHost();
    static std::vector<int> StatusPartsOf(HWND bar);

    LRESULT OnBar(HWND bar, UINT m, WPARAM wp, LPARAM lp);

    // What a host writes in a part: mostly a short text, now and then none,
    // one longer than the add-in keeps, one of 64 Ki or more whose length's
    // low word is small, or a drawing type (an owner-drawn part's value).
    HostPart DrawHostPart(Random& r, int part);
    void HostWrite(int k, const HostPart& p);
    // The host lays its bar out anew and writes every part.
    void HostLayout(Random& r);
    // The host writes one of the parts its bar has now (over the add-in's
    // part too); false when it has none of the later ones.
    void HostRewrite(Random& r, int from);

    // ---- notices from inside the add-in's own messages --------------------------------

    void Tell(NestedPlan& plan);
    static void PickRangeIn(Random& r, const std::string& text, LONG& from, LONG& to);
    void UnderDialog(int what);

    void Attach(HWND editor);

    static bool Query(UINT m);

    bool OnEditorFirst(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT& answer);
    static std::string Hex(unsigned v);

    LRESULT OnEditorAnswer(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT answer);

    // ---- the menu ---------------------------------------------------------------------

    LRESULT OnMain(HWND main, UINT m, WPARAM wp, LPARAM lp);

    // The menu's items as lines, but for the MDI window list and the
    // add-in's items (their commands go to `addin`).
    std::vector<std::string> MenuLines(std::vector<UINT>* addin) const;

    // ---- the add-in's life -----------------------------------------------------

    void Install();

    bool Load();

    void Unload(bool close);

    std::string BaseName() const;

    // ---- chains -------------------------------------------------------------------

    // The procedure beneath the other add-ins at the top of a pane's chain
    // (the pane's own, or something else: the add-in's), and the others
    // passed on the way down, from the top.
    WNDPROC BeneathOthers(HWND pane, std::vector<int>* others = nullptr) const;
    // A pane's chain from the top, for failure lines.
    std::string Chain(const Window& w, int p) const;
    // Every pane's chain, and the model's view of it, for a trace.
    std::string Chains() const;
    bool ChainHoldsAddin(const Window& w, int p) const;
    bool AnyChainHoldsAddin() const;

    // ---- windows --------------------------------------------------------------------

    void Open(bool code);

    void Close(size_t index);

    // ---- after every step ------------------------------------------------------------

    // Every pane on screen of every window, and the bar, as a fresh repaint
    // leaves them, with the add-in's state as it is. The bar is not judged
    // where the host changed it and told the add-in nothing, nor in simple
    // mode (it shows only the simple text); what the step leaves on screen
    // as intended is compared after the next repaint.
    void CompareWithFresh();
    void RepaintLeftOut(HWND editor);

    void PaintAndCheck();

    // A pass over the current editor's panes can highlight them.
    bool Drawable(HWND current) const;

    void ExpectPaint(HWND current);

    void CheckPanes();

    std::string BarLine() const;

    void CheckStatus();

    void CheckMenu();
};

extern const Op Ops[];
extern const int OpCount;

// A selection range over an editor's text: a word, any short range, or one
// too long for a word.
void PickRange(Random& r, const std::string& text, LONG& from, LONG& to);

struct Step {
    int Op;
    uint32_t Seed;
    int Index;  // its place in the generated run: a shrunk run is replayed by these
};

// The run the settings ask for, the steps kept of it, a script of steps.
std::vector<Step> Generate(uint32_t seed, int count);
std::string KeptList(const std::vector<Step>& steps);
std::vector<Step> KeepListed(const std::vector<Step>& steps, const std::string& list);
uint32_t RunSeed();
std::vector<Step> RunOfSettings();
std::string ScriptText(const std::vector<Step>& steps);
std::vector<Step> ParseScript(const std::string& text);
// Whether a child running `steps` fails, and its first failure line; with
// `at`, the whole run's own lines are relayed and the failing step given.
bool ChildFails(const std::vector<Step>& steps, std::string* line = nullptr, int* at = nullptr);
// A failed run shrunk (unless replayed as printed) and printed with the
// command that replays it.
void ShrinkAndReport(const std::vector<Step>& steps, const std::string& line, int at, bool replay);

}  // namespace protocol
