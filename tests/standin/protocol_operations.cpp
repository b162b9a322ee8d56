// The generator's operations: what the host, the editor, the user and the
// other add-ins do, and how the host and the editor answer the add-in.
#include "protocol_generator.h"
#include "other_addins.h"
#include "pixels.h"
#include <commctrl.h>
#include <cstdio>
#include <algorithm>
#include <iterator>

namespace protocol {

World* TheWorld = nullptr;

void World::WatchHost()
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

void World::UnwatchHost()
{
    SetWindowLongPtrA(BarWindow(), GWLP_WNDPROC, (LONG_PTR)BarOwn);
    SetWindowLongPtrA(F.ide.Main(), GWLP_WNDPROC, (LONG_PTR)MainOwn);
    TheWorld = nullptr;
}

std::vector<int> World::StatusPartsOf(HWND bar)
{
    int edges[300];
    const int n = (int)SendMessageA(bar, SB_GETPARTS, 300, (LPARAM)edges);
    return std::vector<int>(edges, edges + std::max(0, std::min(n, 300)));
}

LRESULT World::OnBar(HWND bar, UINT m, WPARAM wp, LPARAM lp)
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
                 std::to_string(LOWORD(p.Text.size())) + "), into its buffer: a copy past its end");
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

HostPart World::DrawHostPart(Random& r, int part)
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

void World::HostWrite(int k, const HostPart& p)
{
    BarUntold = true;
    HostWriting = true;
    SendMessageA(BarWindow(), SB_SETTEXTA, (WPARAM)(k | p.Type),
                 p.Type & SBT_OWNERDRAW ? p.Value : (LPARAM)p.Text.c_str());
    HostWriting = false;
}

void World::HostLayout(Random& r)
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

void World::HostRewrite(Random& r, int from)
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

void World::Tell(NestedPlan& plan)
{
    plan.Armed = false;
    Doing = (Doing.empty() ? "" : Doing + "; then ") +
            Describe(plan, plan.Target == BarWindow() ? "the bar" : "the editor") + Where;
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
    case TellLongSelection: {
        const HWND ed = win ? win->Editor : Windows[0].Editor;
        LONG a, b;
        PickRangeIn(r, Ed(ed).Text(), a, b);
        NotifySelection(ide, ed, a, a + 64 + r.Below(8));
        break;
    }
    default: {
        const HWND ed = win ? win->Editor : Windows[0].Editor;
        LONG a, b;
        PickRangeIn(r, Ed(ed).Text(), a, b);
        NotifySelection(ide, ed, a, b);
        break;
    }
    }
}

void World::Attach(HWND editor)
{
    Ed(editor).Intercept = [this, editor](UINT m, WPARAM wp, LPARAM lp, LRESULT& answer) {
        return OnEditorFirst(editor, m, wp, lp, answer);
    };
    Ed(editor).AnswerFilter = [this, editor](UINT m, WPARAM wp, LPARAM lp, LRESULT answer) {
        return OnEditorAnswer(editor, m, wp, lp, answer);
    };
}

bool World::Query(UINT m)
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

bool World::OnEditorFirst(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT& answer)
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
    // The capture of the selection that asked this editor to repaint: an editor that repaints
    // inside EDITOR_REFRESH has done so before a selection told from here on takes effect.
    const auto asked = RepaintAsked.find(editor);
    if (m == EM_GETTEXTRANGE && Answers.SyncRefresh && !Quiet && asked != RepaintAsked.end() &&
        asked->second == std::make_pair(range->chrg.cpMin, range->chrg.cpMax))
        RepaintAsked.erase(asked);
    if (m == EM_POSFROMCHAR && Answers.PosUnsetOneIn &&
        ((uint32_t)lp * 2654435761u >> 16) % Answers.PosUnsetOneIn == 0) {
        answer = 0;  // the point left as the add-in gave it
        return true;
    }
    return false;
}

std::string World::Hex(unsigned v)
{
    char t[16];
    snprintf(t, sizeof t, "%04X", v);
    return t;
}

LRESULT World::OnEditorAnswer(HWND editor, UINT m, WPARAM wp, LPARAM lp, LRESULT answer)
{
    if (Extra && editor == ExtraEditor && !Quiet)
        answer = Extra(m, wp, lp, answer);
    if (!ImportSpy::HandlingOwn(editor, m))
        return answer;
    Ed(editor).TextRangeWrites = -1;
    for (NestedPlan* plan : {&EditorPlan, &SecondPlan}) {
        if (Quiet || !plan->Armed || m != plan->Message || editor != plan->Target ||
            ++plan->Seen != plan->Nth)
            continue;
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
        Tell(*plan);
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
        if (Answers.SyncRefresh && wp == 1 && !Quiet) {
            // Under way, no longer to come: a selection told inside its passes comes after
            // they took the word.
            RepaintAsked.erase(editor);
            for (int p = 0; p < 2; ++p)
                UpdateWindow(Ed(editor).Pane(p));
        }
        break;
    default: break;
    }
    return answer;
}

LRESULT World::OnMain(HWND main, UINT m, WPARAM wp, LPARAM lp)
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

void World::Open(bool code)
{
    static const char* const lines[] = {
        "mov eax, ebx", "push hWnd",  "xor EAX, eax",   "lea esi, [eax+4]", "; eax holds the count",
        "xeaxy Eaxy",   "mov a&b, 1", "hwnd HWND hWnd", "db \"eax\", 0",    "a-b\ta*b A-B"};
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

void World::Close(size_t index)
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

extern const Op Ops[] = {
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
    {"switch windows from the host's tool window", 24, 0,
     [](World& w, Random& r) {
         // The focus stays in the tool window: no selection is told.
         w.F.ide.FocusToolWindow();
         w.F.ide.Activate(w.Windows[r.Below((int)w.Windows.size())].Child);
     }},
    {"the host tiles its windows, or maximizes one", 8, 0,
     [](World& w, Random&) { w.F.ide.SetTiled(!w.F.ide.Tiled()); }},
    {"the host shows its bar in simple mode, or leaves it", 24, BarSimple,
     [](World& w, Random& r) {
         w.Simple = !w.Simple;
         w.F.ide.HostSimple(w.Simple, "Opens a file " + std::to_string(r.Below(100)));
         if (!w.Simple)
             w.M.StatusKnown = false;  // what the bar holds is judged after the next pass
         // Over host parts its own would cover, whose drawing types and values
         // read as the simple text's, the add-in adds no part in simple mode:
         // the counts come at the next pass.
         if (!w.Simple && w.Bar.Edges.size() > 4 && !w.Bar.AddinLayout) {
             w.Leftover = "the bar in simple mode over host parts the add-in's would cover";
             w.LeftBar = true;
         }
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
         // After a lone notice, as after both, the add-in is told nothing of
         // the change, and what it drew is judged after the next pass.
         if (currentAt == 1) {
             makeCurrent();
             w.Untold = w.Untold || order >= 2;
         }
         if (order == 0)
             tellGain();
         else if (order == 1)
             tellLoss();
         if (currentAt == 2) {
             makeCurrent();
             w.Untold = true;
         }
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
         // The add-in cut out and told nothing: what it drew there stays
         // until the pane repaints, judged after the next pass.
         if (w.ChainHoldsAddin(win, p))
             w.M.Lost.insert(pane), w.M.Cut.insert(pane), w.Untold = true;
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
         // Cut out and told nothing, as above.
         if (held && !w.ChainHoldsAddin(*win, p))
             w.M.Lost.insert(pane), w.Untold = true;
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
                 w.Leftover = "the dialog's OK", w.LeftOn = w.M.Hooked;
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
         w.BarUntold = true;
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
         // What was drawn under the answers before is judged after the next pass.
         w.AnswersChanged = true;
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
         // Now and then a second selection of the same editor at the next
         // such message: two notices inside one call, the second, half the
         // time, of 64 characters or more (it clears the word, asking for no
         // repaint). Drawn apart, so the step's other draws stay as they were.
         Random second(plan.Seed ^ 0x5ECD2u);
         w.SecondPlan = NestedPlan();
         if (plan.Kind == TellSelection && second.OneIn(3)) {
             w.SecondPlan = plan;
             w.SecondPlan.Nth = plan.Nth + 1;
             w.SecondPlan.Kind = second.OneIn(2) ? (int)TellLongSelection : (int)TellSelection;
             w.SecondPlan.Seed = second.Next();
         }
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
         w.SecondPlan.Armed = false;
     }},
};
extern const int OpCount = (int)(sizeof Ops / sizeof Ops[0]);

}  // namespace protocol
