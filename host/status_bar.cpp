// The add-in's fifth part of the host's status bar.
//
// The bar is the host's: the add-in adds its part and takes it away again,
// and touches nothing else. The host's own layout (however many parts it
// has) is kept while the add-in's part is on show and put back exactly; a
// bar that does not show the add-in's part, because the host has laid it out
// anew since or refused the add-in's layout, is left as the host made it.
//
// No text is ever copied out of the bar: SB_GETTEXTA copies a part's whole
// text with no bound, and the only measure the bar gives (SB_GETTEXTLENGTHA)
// is the low word of its length, so a text of 64 Ki characters or more looks
// short. The add-in knows its own text by the bar's length answer alone, and
// cannot keep a host's text under its part: that is cleared, in its own
// drawing type, when the part goes. An owner-drawn part holds a 32-bit value,
// not a text, and is given back whole.
#include "status_bar.h"
#include <commctrl.h>
#include "globals.h"

static int ReadParts(HWND bar, int32_t (&parts)[StatusPartCount])
{
    return (int)SendMessageA(bar, SB_GETPARTS, StatusPartCount, (LPARAM)parts);
}

// The bar's whole layout, as many edges as it holds; their count.
static int ReadAllParts(HWND bar, int32_t (&parts)[HostPartCapacity])
{
    const int count = (int)SendMessageA(bar, SB_GETPARTS, HostPartCapacity, (LPARAM)parts);
    return count < 0 ? 0 : count < HostPartCapacity ? count : HostPartCapacity;
}

// A part's length answer: the low word of its text's length, the drawing
// type above it. A bar may OR the type over the whole length, so that the
// type's own bits (the SBT_ flags) are the high byte alone.
static DWORD AskPart(HWND bar, int part)
{
    return (DWORD)SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0);
}

static int TypeOf(DWORD answer)
{
    return HIWORD(answer) & 0xFF00;
}

// What the add-in can give back of a host's part it covers: its drawing type
// and, when owner-drawn, its value. An owner-drawn part answers SB_GETTEXTA
// with its value and copies nothing; it is asked with no buffer, so that a
// part the host has made a text meanwhile has nowhere to be copied to.
static void KeepHostPart(HWND bar, int part, int slot)
{
    StatusBarRecord& status = Globals.Status;
    // Part 255's index names the bar's simple-mode text instead: nothing of
    // it can be read or written, so nothing is kept.
    status.HostTextTypes[slot] = -1;
    if (part == SB_SIMPLEID)
        return;
    const int type = TypeOf(AskPart(bar, part));
    status.HostTextTypes[slot] = type;
    if (slot == 0)
        status.FifthOverwritten = false;
    status.HostValues[slot] =
        (type & SBT_OWNERDRAW) ? (DWORD)SendMessageA(bar, SB_GETTEXTA, part, 0) : 0;
}

// A bar in simple mode shows its simple text alone, and answers every part's
// length and text with the simple text's: no part can be judged by them.
static bool IsSimple(HWND bar)
{
    return SendMessageA(bar, SB_ISSIMPLE, 0, 0) != 0;
}

static bool SameCounts(const PageCounts& a, const PageCounts& b)
{
    return a.Words == b.Words && a.Strings == b.Strings && a.NoCase == b.NoCase;
}

static bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Whether `parts`, as the bar answered with `count`, show the add-in's part:
// five parts, the last beginning at `leftEdge` and reaching the bar's end.
static bool IsOwnLayout(const int32_t* parts, int count, int32_t leftEdge)
{
    return count == 5 && parts[3] == leftEdge && parts[4] == -1;
}

// Whether the bar, just read, still has the add-in's part. The host may have
// moved its own first edges meanwhile. When the part answers otherwise than
// the add-in's text would, the host wrote its own fifth part there: that part
// is the one to give back.
static bool ShowsOwnPart(HWND bar, int count, bool& textShown)
{
    StatusBarRecord& status = Globals.Status;
    textShown = false;
    if (!status.PartShown)
        return false;
    // In simple mode the part holds what the add-in last wrote, as far as
    // anything can tell.
    const bool simple = IsSimple(bar);
    textShown =
        status.WrittenLength && (simple || AskPart(bar, 4) == MAKELONG(status.WrittenLength, 0));
    if (!IsOwnLayout(status.StatusParts, count, status.ShownLeftEdge)) {
        // The host laid its bar out anew over the add-in's part. A bar keeps
        // a part's text through a new layout, so the counts may be in a part
        // of the host's now: cleared. In simple mode nothing tells them from
        // what the host may have written there since, so they are looked for
        // again at a pass outside it.
        if (textShown && simple)
            status.LeftLength = status.WrittenLength;
        else if (textShown)
            SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM) "");
        status.WrittenText[0] = 0;
        status.WrittenLength = 0;
        textShown = false;
        return false;
    }
    if (!textShown && !simple)
        KeepHostPart(bar, 4, 0);
    return true;
}

// Whether `now`, the bar's layout just read (`count` edges), is `layout`.
static bool HasLayout(const int32_t* layout, int parts, const int32_t* now, int count)
{
    bool same = count == parts;
    for (int i = 0; same && i < parts; ++i)
        same = now[i] == layout[i];
    return same;
}

// After the add-in set its layout: whether the bar shows the add-in's part,
// at the new edge or (the layout refused) still at the one it had.
static bool LayoutTook(HWND bar, bool shownBefore)
{
    StatusBarRecord& status = Globals.Status;
    int32_t now[StatusPartCount];
    const int count = ReadParts(bar, now);
    if (IsOwnLayout(now, count, status.StatusParts[3]))
        return true;
    if (shownBefore && IsOwnLayout(now, count, status.ShownLeftEdge)) {
        for (int i = 0; i < StatusPartCount; ++i)
            status.StatusParts[i] = now[i];
        return true;
    }
    return false;
}

// The host may have moved its own first edges since its layout was kept:
// they are kept as it has them now, just read.
static void KeepHostEdges(StatusBarRecord& status)
{
    for (int i = 0; i < 3; ++i)
        status.HostParts[i] = status.StatusParts[i];
}

// Whether anything was written to the bar.
static bool Report(HWND bar, const PageCounts& counts)
{
    StatusBarRecord& status = Globals.Status;
    const int count = ReadParts(bar, status.StatusParts);
    bool textShown;
    const bool shown = ShowsOwnPart(bar, count, textShown);
    // In simple mode the bar takes a layout and a text, shown once it ends,
    // but answers every part's drawing type with the simple text's: a host
    // layout with parts under the add-in's cannot be kept then, and the part
    // comes at a later report.
    if (!shown && IsSimple(bar) && ReadAllParts(bar, status.HostParts) > 4)
        return false;
    int32_t before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = status.StatusParts[i];
    if (shown) {
        KeepHostEdges(status);
    } else {
        status.HostPartCount = ReadAllParts(bar, status.HostParts);
        for (int i = 0; i < CoveredParts; ++i) {
            status.HostTextTypes[i] = -1;
            if (4 + i < status.HostPartCount)
                KeepHostPart(bar, 4 + i, i);
        }
    }
    for (int i = 0; i < StatusPartCount; ++i)
        status.StatusParts[i] = status.HostParts[i];
    RECT window = {0, 0, 0, 0};
    GetWindowRect(bar, &window);
    LayoutReportParts(status.StatusParts, window.right - window.left);
    // Every repaint of a pane reports: the bar is told only what changed, so
    // that it does not repaint itself for nothing.
    bool same = shown;
    for (int i = 0; i < 5; ++i)
        same = same && status.StatusParts[i] == before[i];
    if (!same) {
        SendMessageA(bar, SB_SETPARTS, 5, (LPARAM)status.StatusParts);
        // A bar that kept its own parts gets nothing of the add-in's in them.
        if (!LayoutTook(bar, shown)) {
            status.PartShown = false;
            return true;
        }
    }
    status.ShownLeftEdge = status.StatusParts[3];
    status.PartShown = true;
    const uint32_t length = FormatPageCounts(status.StatusText, counts);
    if (!textShown || !same || !SameText(status.WrittenText, status.StatusText)) {
        const bool written = SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM)status.StatusText) != 0;
        status.WrittenLength = written ? length : 0;
        status.LeftLength = 0;  // written over by the counts
        if (written)
            status.FifthOverwritten = true;
        for (uint32_t i = 0; i <= status.WrittenLength; ++i)
            status.WrittenText[i] = i < status.WrittenLength ? status.StatusText[i] : 0;
        return true;
    }
    return !same;
}

static bool Restore(HWND bar)
{
    StatusBarRecord& status = Globals.Status;
    if (!status.PartShown)
        return false;
    bool textShown;
    if (!ShowsOwnPart(bar, ReadParts(bar, status.StatusParts), textShown)) {
        status.PartShown = false;
        return false;
    }
    const int32_t* layout = status.HostParts;
    int parts = status.HostPartCount;
    if (parts > 0) {
        KeepHostEdges(status);
    } else {
        // A bar that told nothing of its parts: the four-part layout.
        LayoutRestoreParts(status.StatusParts);
        layout = status.StatusParts;
        parts = 4;
    }
    SendMessageA(bar, SB_SETPARTS, (WPARAM)parts, (LPARAM)layout);
    int32_t now[HostPartCapacity];
    const int count = ReadAllParts(bar, now);
    if (!HasLayout(layout, parts, now, count)) {
        // Refused: the part stays, with no counts left in it, and goes at a
        // later pass. Any other layout is the host's own, laid out meanwhile.
        if (IsOwnLayout(now, count, status.ShownLeftEdge)) {
            SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM) "");
            status.WrittenText[0] = 0;
            status.WrittenLength = 0;
            status.FifthOverwritten = true;
        } else {
            status.PartShown = false;
        }
        return true;
    }
    status.PartShown = false;
    // A host text under the add-in's part was never copied, so it is cleared
    // rather than left showing the counts; an owner-drawn part gets its value.
    // The host's fifth part, when the bar never took the add-in's text into
    // it, still holds the host's own.
    for (int i = 0; i < CoveredParts && 4 + i < status.HostPartCount; ++i) {
        const int type = status.HostTextTypes[i];
        if (type < 0 || (i == 0 && !status.FifthOverwritten))
            continue;
        SendMessageA(bar, SB_SETTEXTA, (WPARAM)((4 + i) | type),
                     (type & SBT_OWNERDRAW) ? (LPARAM)status.HostValues[i] : (LPARAM) "");
        // A host that lays its bar out anew from inside the bar's handling
        // of a write has parts of its own now, not to be written over.
        if (!HasLayout(layout, parts, now, ReadAllParts(bar, now)))
            break;
    }
    return true;
}

// Counts the bar kept through a layout the host made in simple mode, found
// where they were once the bar can tell them from the host's own part.
static void ClearCountsLeft(HWND bar)
{
    StatusBarRecord& status = Globals.Status;
    if (!status.LeftLength || IsSimple(bar))
        return;
    if (AskPart(bar, 4) == MAKELONG(status.LeftLength, 0))
        SendMessageA(bar, SB_SETTEXTA, 4, (LPARAM) "");
    status.LeftLength = 0;
}

enum StatusWish { NothingWanted, CountsWanted, RestoreWanted };

void AskPageCounts(const PageCounts& counts)
{
    Globals.Status.Wanted = CountsWanted;
    Globals.Status.WantedCounts = counts;
}

void AskHostParts()
{
    Globals.Status.Wanted = RestoreWanted;
}

bool ShowWantedStatus(HWND bar)
{
    StatusBarRecord& status = Globals.Status;
    const int wanted = status.Wanted;
    const PageCounts counts = status.WantedCounts;
    status.Wanted = NothingWanted;
    if (wanted != NothingWanted)
        ClearCountsLeft(bar);
    const bool wrote = wanted == CountsWanted    ? Report(bar, counts)
                       : wanted == RestoreWanted ? Restore(bar)
                                                 : false;
    // A pass run inside the bar's handling of a report or restore that wrote
    // nothing, over the same state, asks for the same again: that would
    // change nothing either.
    if (!wrote && status.Wanted == wanted &&
        (wanted != CountsWanted || SameCounts(status.WantedCounts, counts)))
        status.Wanted = NothingWanted;
    return wanted != NothingWanted;
}

bool StatusWanted()
{
    return Globals.Status.Wanted != NothingWanted;
}
