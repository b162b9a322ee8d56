#include "text_scan.h"

void BeginTextScan(TextScanRecord& scan, const HighlightWordRecord& word)
{
    scan.Word = word;
    scan.Candidate = 0;
    scan.CarryStart = 0;
    scan.Carried = 0;
    scan.Ended = false;
}

namespace {

// What ScanPage's occurrences are turned into: it scans from the first
// undecided candidate, so its offsets count from there, and its edges are
// the window's, not the text's; the byte before and after come from the
// window here.
struct WindowScan {
    const TextScanRecord* Scan;
    const uint8_t* At;  // the first undecided candidate in the buffer
    uint32_t Start;     // its text index
    uint32_t Avail;     // bytes from there to the window's end
    bool Last;
    uint32_t End;  // text index just past the last match
    OccurrenceSink Sink;
    void* Context;
};

void Reclassify(void* context, const Occurrence& found)
{
    WindowScan& w = *(WindowScan*)context;
    const uint32_t L = w.Scan->Word.Length;
    const uint32_t p = found.Offset;
    const uint32_t at = w.Start + p;
    const bool left = at == 0 || IsDelimiter(w.At[(int32_t)p - 1]);
    const bool right =
        (w.Last && p + L == w.Avail) || (p + L < w.Avail && IsDelimiter(w.At[p + L]));
    Occurrence occ = found;
    occ.Offset = at;
    occ.CharIndex = (int32_t)at;
    occ.WholeWord = left && right;
    const OccurrenceStyle kind = occ.Exact ? StyleString : StyleCase;
    occ.Style = occ.WholeWord ? StyleWord : kind;
    if (occ.CharIndex == w.Scan->Word.SelStart)
        occ.Style = StyleSelect;
    w.End = at + L;
    if (w.Sink)
        w.Sink(w.Context, occ);
}

}  // namespace

void ScanTextPiece(TextScanRecord& scan, char* piece, uint32_t n, bool last, OccurrenceSink sink,
                   void* context)
{
    const uint32_t L = scan.Word.Length;
    if (L == 0 || L >= WordCapacity)
        scan.Ended = scan.Ended || last;  // no word finds nothing, but the text still ends
    if (scan.Ended || L == 0 || L >= WordCapacity)
        return;
    uint8_t* const window = (uint8_t*)piece - scan.Carried;
    const uint32_t windowEnd = scan.CarryStart + scan.Carried + n;
    const uint32_t skip = scan.Candidate - scan.CarryStart;  // the byte before it, or none
    WindowScan w = {&scan, window + skip,  scan.Candidate, windowEnd - scan.Candidate,
                    last,  scan.Candidate, sink,           context};
    // Before the text's end, a candidate is decided only with the byte after it.
    const uint32_t decidable = last ? w.Avail : (w.Avail > 0 ? w.Avail - 1 : 0);
    if (decidable >= L) {
        ScanPage((const char*)w.At, decidable + 1, decidable, (int32_t)w.Start, decidable,
                 scan.Word, Reclassify, &w);
        const uint32_t next = w.Start + decidable - L + 1;
        scan.Candidate = w.End > next ? w.End : next;
    }
    if (last) {
        scan.Ended = true;
        return;
    }
    // The undecided rest, with the byte before it, goes just before the next piece.
    const uint32_t carryStart = scan.Candidate > 0 ? scan.Candidate - 1 : 0;
    const uint32_t carried = windowEnd - carryStart;
    const uint8_t* from = window + (carryStart - scan.CarryStart);
    uint8_t* to = (uint8_t*)piece - carried;
    for (uint32_t i = 0; i < carried; ++i)
        to[i] = from[i];
    scan.CarryStart = carryStart;
    scan.Carried = carried;
}

void BeginJumpSearch(JumpSearchRecord& search, int32_t from, bool backward)
{
    search.From = from;
    search.Backward = backward;
    search.Any = false;
    search.First = search.Last = 0;
    search.Found = false;
    search.Target = 0;
}

void NoteJumpCandidate(void* context, const Occurrence& occurrence)
{
    JumpSearchRecord& search = *(JumpSearchRecord*)context;
    const int32_t at = occurrence.CharIndex;
    if (!search.Any)
        search.First = at;
    search.Any = true;
    search.Last = at;
    if (search.Backward && at < search.From) {
        search.Found = true;
        search.Target = at;
    } else if (!search.Backward && at > search.From && !search.Found) {
        search.Found = true;
        search.Target = at;
    }
}

bool JumpSearchSettled(const JumpSearchRecord& search, const TextScanRecord& scan)
{
    if (scan.Ended || !search.Found)
        return scan.Ended;
    // Backward, a later occurrence before From could still come while
    // candidates before it are undecided.
    return !search.Backward || (search.From >= 0 && scan.Candidate >= (uint32_t)search.From);
}

bool JumpTarget(const JumpSearchRecord& search, int32_t& target)
{
    if (!search.Any)
        return false;
    if (search.Found)
        target = search.Target;
    else
        target = search.Backward ? search.Last : search.First;
    return true;
}
