// The model of what the add-in should hold, from what it is told, and the
// checks against it after every step.
#include "protocol_generator.h"
#include "fresh_screen.h"
#include "other_addins.h"
#include <commctrl.h>
#include <algorithm>

namespace protocol {

void World::Fail(const std::string& what)
{
    if (Problem.empty())
        Problem =
            what + " [" + State() + "]" + (Doing.empty() ? "" : "; " + Doing) + Answers.Line();
}

std::string World::Name(HWND editor) const
{
    for (size_t i = 0; i < Windows.size(); ++i)
        if (Windows[i].Editor == editor)
            return std::string(Windows[i].Code ? "code " : "text ") + std::to_string(i);
    return editor ? "another window" : "none";
}

std::string World::State() const
{
    return std::string(M.Loaded ? "loaded" : "unloaded") + (M.Closed ? ", closed" : "") +
           ", current " + Name(Current()) + ", hooked " + Name(M.Hooked) + ", word \"" + M.Word +
           "\"";
}

const Window* World::WindowOfEditor(HWND editor) const
{
    for (const Window& w : Windows)
        if (w.Editor == editor)
            return &w;
    return nullptr;
}

std::string World::TextOf(HWND editor)
{
    const Editor* e = IsWindow(editor) ? Editor::From(editor) : nullptr;
    return e ? e->Text() : std::string();
}

void World::AfterActivation()
{
    const HWND current = Current();
    if (!(M.Hooked && M.Hooked == current && GetWindowLongA(current, GWL_ID) == 1))
        M.StatusShown = false, M.StatusKnown = true;
}

void World::Sweep(bool hookedToo)
{
    for (auto it = M.Lost.begin(); it != M.Lost.end();) {
        const Window* w = nullptr;
        for (const Window& win : Windows)
            if (win.Panes[0] == *it || win.Panes[1] == *it)
                w = &win;
        if (!w ||
            ((hookedToo || w->Editor != M.Hooked) && ProcOf(*it) == Ed(w->Editor).OwnPaneProc()))
            it = M.Lost.erase(it);
        else
            ++it;
    }
}

void World::Release()
{
    Sweep(true);
    M.Release();
}

void World::Observe(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ADDIN_CLOSE || (message == ADDIN_ACTIVATE && hWin))
        Sweep();
    // Notices it reconciles on at once: it is to repaint what no longer follows its state.
    if (message == ADDIN_CLOSE || message == ADDIN_COMMAND || message == ADDIN_SELCHANGE ||
        (message == ADDIN_ACTIVATE && hWin))
        UntoldOn = nullptr;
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
        // It asks for no repaint: the old highlights and counts stay until
        // one, unless one asked of the hooked editor is still to come. The
        // add-in asks only the editor told of to repaint.
        if (ClearedUnasked && sel->SelType == SELTYPE_TEXT && !M.Word.empty() && !M.Closed &&
            M.Hooked && !RepaintAsked.count(M.Hooked)) {
            Leftover = "a selection of 64 characters or more clearing the word";
            LeftOn = M.Hooked, LeftBar = true;
        }
        if (sel->SelType == SELTYPE_TEXT && !ClearedUnasked) {
            RepaintAsked[source->Editor] = {std::min(sel->CpMin, sel->CpMax),
                                            std::max(sel->CpMin, sel->CpMax)};
            if (source->Editor == LeftOn)
                Leftover.clear(), LeftOn = nullptr, LeftBar = false;
        }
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

std::vector<std::string> World::MenuLines(std::vector<UINT>* addin) const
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
                            (item.Submenu && item.Id != ADDIN_MENUITEM ? std::string("popup")
                                                                       : std::to_string(item.Id)) +
                            ":" + std::to_string(item.Type) + ":" + item.Text);
            if (item.Submenu)
                walk(item.Submenu, path + "/" + item.Text, item.Id == ADDIN_MENUITEM);
        }
    };
    walk(F.ide.Menu(), "", false);
    return lines;
}

void World::Install()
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

bool World::Load()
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

void World::Unload(bool close)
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

std::string World::BaseName() const
{
    const size_t slash = Dll.find_last_of("\\/");
    return slash == std::string::npos ? Dll : Dll.substr(slash + 1);
}

WNDPROC World::BeneathOthers(HWND pane, std::vector<int>* others) const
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

std::string World::Chain(const Window& w, int p) const
{
    std::vector<int> others;
    const WNDPROC proc = BeneathOthers(w.Panes[p], &others);
    std::string text;
    for (int k : others)
        text += "other " + std::to_string(k) + " > ";
    return text + (proc == Ed(w.Editor).OwnPaneProc() ? "own" : Show(proc));
}

std::string World::Chains() const
{
    std::string text = State();
    for (const Window& w : Windows)
        for (int p = 0; p < 2; ++p)
            text += std::string("; ") + (p ? "B" : "A") + " of " + Name(w.Editor) + ": " +
                    Chain(w, p) + (M.Lost.count(w.Panes[p]) ? " (lost)" : "") +
                    (M.Cut.count(w.Panes[p]) ? " (cut)" : "");
    return text;
}

bool World::ChainHoldsAddin(const Window& w, int p) const
{
    return BeneathOthers(w.Panes[p]) != Ed(w.Editor).OwnPaneProc();
}

bool World::AnyChainHoldsAddin() const
{
    for (const Window& w : Windows)
        for (int p = 0; p < 2; ++p)
            if (ChainHoldsAddin(w, p))
                return true;
    return false;
}

// Panes left showing a step's leftover, of an editor not current, get their own next repaint;
// the current editor's come with the model's repaint after the step.
void World::RepaintLeftOut(HWND editor)
{
    if (!editor || editor == Current() || !WindowOfEditor(editor))
        return;
    for (int p = 0; p < 2; ++p) {
        InvalidateRect(Ed(editor).Pane(p), nullptr, FALSE);
        UpdateWindow(Ed(editor).Pane(p));
    }
}

void World::CompareWithFresh()
{
    // Told nothing, the add-in cannot take away what it drew on the hooked editor, which may no
    // longer be current: judged once it is told something, or paints that editor again.
    if (Untold) {
        UntoldOn = M.Hooked;
        return;
    }
    if (UntoldOn == Current())
        UntoldOn = nullptr;  // the model's repaint after the last step ran its pass
    // Only where the add-in draws: the current code editor it holds.
    const HWND changed = AnswersChanged && Drawable(Current()) ? Current() : nullptr;
    FreshCheck check;
    for (const Window& w : Windows)
        if (w.Editor != LeftOn && w.Editor != changed && w.Editor != UntoldOn)
            check.Editors.push_back({w.Editor, Name(w.Editor)});
    check.Bar = !BarUntold && !Simple && !LeftBar && !changed;
    check.Quiet = [this](bool quiet) { Quiet = quiet; };
    const std::vector<std::string> stale = StaleAgainstFresh(F.ide, check);
    if (!Leftover.empty())
        ++Leftovers[Leftover];
    // What was left out shows the step's leftover until the editor repaints; the next step
    // judges it.
    for (HWND left : {LeftOn, changed})
        RepaintLeftOut(left);
    ++Compared;
    const std::string bar = "the status bar: ";
    for (const std::string& line : stale) {
        const bool ofBar = line.compare(0, bar.size(), bar) == 0;
        const std::string what =
            ofBar ? "a stale status bar: " + line.substr(bar.size()) : "stale pixels: " + line;
        const std::string& only = Settings().StaleOnly;
        if (only.empty() ||
            (StepName + ": " + what + "; " + Doing).find(only) != std::string::npos) {
            Fail(what);
            continue;
        }
        const std::string kind = StepName + (ofBar ? ": the status bar" : ": pixels");
        auto seen = Passed.insert({kind, {StepIndex, 0}}).first;
        ++seen->second.second;
    }
}

void World::PaintAndCheck()
{
    if (!Problem.empty())
        return;
    if (StaleChecked())
        CompareWithFresh();
    BarUntold = Untold = AnswersChanged = LeftBar = false;
    RepaintAsked.clear();
    Leftover.clear();
    LeftOn = nullptr;
    const HWND current = Current();
    // With nothing left to paint, a repaint must change nothing in the
    // bar; the comparison with a fresh repaint, when on, holds it whole.
    std::string settledBar;
    const bool settled = !StaleChecked() && ExpectSettled && !ClearedUnasked && !Simple &&
                         WindowOfEditor(current) && M.Loaded && !M.Closed && M.Hooked == current &&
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

bool World::Drawable(HWND current) const
{
    return M.Loaded && !M.Closed && current && M.Hooked == current &&
           GetWindowLongA(current, GWL_ID) == 1 && !M.Word.empty();
}

void World::ExpectPaint(HWND current)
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
    const LONG count = std::max<LONG>(0, std::min<LONG>(page.Last, (LONG)all.size()) - page.First);
    const std::string text =
        all.substr(page.First, Answers.Delivered(count, page.Last - page.First));
    M.StatusShown = true;
    M.StatusText = CountsText(
        ModelScan(text, page.First, (uint32_t)(page.Last - page.First), M.Word, M.SelStart));
}

void World::CheckPanes()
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
                Fail("a message to pane " + std::string(p ? "B" : "A") + " of " + Name(w.Editor) +
                     " reached its own procedure " + std::to_string(arrived) +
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

std::string World::BarLine() const
{
    const std::vector<int> parts = StatusPartsOf(BarWindow());
    return ShowEdges(parts) + (parts.size() > 4 ? " " + Show(ReadPart(BarWindow(), 4).Text) : "");
}

void World::CheckStatus()
{
    const HWND bar = BarWindow();
    const std::vector<int> parts = StatusPartsOf(bar);
    std::vector<ShownPart> shown;
    for (size_t i = 0; i < parts.size(); ++i)
        shown.push_back(ReadPart(bar, (int)i));
    // The add-in's text only in the part it added.
    for (size_t i = 0; i < shown.size(); ++i)
        if (IsAddinText(shown[i].Text) && !(Bar.AddinLayout && i == 4))
            Fail("status bar part " + std::to_string(i) + " of " + ShowEdges(parts) + " holds " +
                 Show(shown[i].Text) + ", in a part the add-in did not add (the host's " +
                 ShowEdges(Bar.Edges) + ")");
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

void World::CheckMenu()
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

}  // namespace protocol
