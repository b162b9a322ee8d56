/*
 * Finds what the screen shows wrongly by comparing it with a forced repaint. Pending paints are
 * finished first, then the visible panes are captured, repainted and captured again, and each pane
 * whose pixels changed gives one line of text. The status bar can be compared across the same
 * repaint, by its parts and not its pixels. An empty result means that no difference was found.
 */
#include "fresh_screen.h"
#include "bar_reading.h"
#include "picture.h"
#include "pixels.h"
#include <commctrl.h>
#include <cstdio>

namespace standin {

namespace {

struct PaneShot {
    HWND Pane;
    std::string Name;
    Snapshot Shot;
};

std::string PixelLine(const PaneShot& before, const Snapshot& after)
{
    // Pixels can only be compared at equal size, so a resize is reported by itself.
    if (before.Shot.Width != after.Width || before.Shot.Height != after.Height)
        return before.Name + ": resized by the repaint";
    const PixelDifference d = Differences(before.Shot, 0, 0, after);
    if (!d)
        return std::string();
    char at[48];
    snprintf(at, sizeof at, ", the first at (%d, %d): ", d.X, d.Y);
    return before.Name + ": " + std::to_string(d.Count) + " pixels differ from a fresh repaint" +
           at + ColourName(d.Seen) + " shown, " + ColourName(d.Expected) + " after it";
}

std::string PartLine(const ShownPart& p)
{
    if (p.Type & SBT_OWNERDRAW) {
        char v[32];
        snprintf(v, sizeof v, "owner-drawn 0x%08lx", (unsigned long)p.Value);
        return v;
    }
    char tail[48];
    snprintf(tail, sizeof tail, " (%u bytes, type 0x%04x)", (unsigned)p.Text.size(), p.Type);
    // The text is cut at 48 characters, but the byte count is that of the full text, so two long
    // parts that look alike can still be told apart.
    return "\"" + p.Text.substr(0, 48) + "\"" + tail;
}

struct BarShot {
    std::vector<int> Edges;
    std::vector<ShownPart> Parts;
};

BarShot ReadBar(HWND bar)
{
    BarShot b;
    b.Edges = StatusParts(bar);
    for (size_t i = 0; i < b.Edges.size(); ++i)
        b.Parts.push_back(ReadPart(bar, (int)i));
    return b;
}

std::string BarLine(const BarShot& shown, const BarShot& fresh)
{
    // Edges go first: ReadBar reads one part per edge, so once the edges match, an index into one
    // list of parts is valid in the other.
    if (shown.Edges != fresh.Edges)
        return "the status bar: parts " + ShowEdges(shown.Edges) + " shown, " +
               ShowEdges(fresh.Edges) + " after a fresh repaint" +
               (fresh.Parts.size() > 4 ? " (part 4 " + PartLine(fresh.Parts[4]) + ")" : "");
    for (size_t i = 0; i < shown.Parts.size(); ++i) {
        const ShownPart &a = shown.Parts[i], &b = fresh.Parts[i];
        if (a.Text != b.Text || a.Type != b.Type || a.Value != b.Value)
            return "the status bar: part " + std::to_string(i) + " " + PartLine(a) + " shown, " +
                   PartLine(b) + " after a fresh repaint";
    }
    return std::string();
}

}  // namespace

std::vector<int> PanesOnScreen(HWND editor)
{
    std::vector<int> shown;
    const Editor* ed = IsWindow(editor) ? Editor::From(editor) : nullptr;
    if (!ed || !IsWindowVisible(editor))
        return shown;
    for (int p = 0; p < 2; ++p) {
        const HWND pane = ed->Pane(p);
        RECT client = {}, seen = {};
        GetClientRect(pane, &client);
        if (IsRectEmpty(&client) || !IsWindowVisible(pane))
            continue;
        const HDC dc = GetDC(pane);
        // The clip box of a pane wholly covered or scrolled out of its parent is empty; such a
        // pane has no pixels on screen to judge.
        const int region = GetClipBox(dc, &seen);
        ReleaseDC(pane, dc);
        if (region != NULLREGION && region != ERROR)
            shown.push_back(p);
    }
    return shown;
}

std::vector<std::string> StaleAgainstFresh(Ide& ide, const FreshCheck& check)
{
    // The editors' own pending paints first: what the message loop would
    // draw before anyone looked.
    RedrawWindow(ide.Main(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A caret blinking between the two captures would count as a difference. Hiding is cumulative,
    // so ShowCaret below runs only if this call succeeded.
    const bool caretHidden = HideCaret(nullptr) != FALSE;
    std::vector<PaneShot> before;
    for (const auto& e : check.Editors)
        for (int p : PanesOnScreen(e.first)) {
            const HWND pane = Editor::From(e.first)->Pane(p);
            before.push_back({pane, e.second + (p ? ", pane B" : ", pane A"), Capture(pane)});
        }
    // The bar is not invalidated itself: a difference means that its contents changed while the
    // panes were repainted.
    const BarShot barBefore = check.Bar ? ReadBar(ide.StatusBar()) : BarShot();
    if (check.Quiet)
        check.Quiet(true);
    for (const PaneShot& s : before) {
        InvalidateRect(s.Pane, nullptr, TRUE);
        // UpdateWindow has the pane paint at once instead of waiting for the message loop, so the
        // repaint falls between the two Quiet calls.
        UpdateWindow(s.Pane);
    }
    if (check.Quiet)
        check.Quiet(false);
    // GDI may batch drawing calls; they have to reach the screen before the second captures.
    GdiFlush();
    std::vector<std::string> stale;
    for (const PaneShot& s : before) {
        const std::string line = PixelLine(s, Capture(s.Pane));
        if (!line.empty())
            stale.push_back(line);
    }
    if (caretHidden)
        ShowCaret(nullptr);
    if (check.Bar) {
        const std::string line = BarLine(barBefore, ReadBar(ide.StatusBar()));
        if (!line.empty())
            stale.push_back(line);
    }
    return stale;
}

std::vector<std::string> StaleScreen(Ide& ide)
{
    FreshCheck check;
    for (HWND child = GetWindow(ide.MdiClient(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const HWND editor = Ide::EditorOf(child);
        char cls[64] = "";
        // MDI children whose editor is missing or of another class are passed over, since
        // Editor::From is meant for this class alone.
        if (!IsWindow(editor) || !GetClassNameA(editor, cls, sizeof cls) ||
            lstrcmpA(cls, Editor::ClassName) != 0)
            continue;
        char title[64] = "";
        GetWindowTextA(child, title, sizeof title);
        check.Editors.push_back({editor, title});
    }
    return StaleAgainstFresh(ide, check);
}

}  // namespace standin
