// Runs the whole-text scan over a std::string in pieces, as the add-in
// fetches them through its fixed buffer, and the jump it chooses; with the
// reference's answers for both, from one scan of the whole text.
#pragma once
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/text_scan.h"
#include "scan_fixture.h"

// The size of each piece asked for in turn (at least 1), the last repeated.
// As the add-in learns it, the text ends with the first piece that comes
// short, which may be one of 0 bytes.
struct PieceSizes {
    std::vector<uint32_t> Sizes;
    uint32_t At(size_t i) const { return Sizes[i < Sizes.size() ? i : Sizes.size() - 1]; }
};

struct PiecewiseRun {
    ReferenceResult Result;  // counts as the occurrences' classes give them
    bool Jumped = false;     // a target was found
    int32_t Target = 0;
    size_t Pieces = 0;  // pieces fetched before the jump settled
};

struct PieceCollector {
    Collected All;
    JumpSearchRecord* Search;
};

inline void CollectPiece(void* context, const Occurrence& o)
{
    PieceCollector& c = *(PieceCollector*)context;
    Collect(&c.All, o);
    c.All.Result.Words += o.WholeWord;
    c.All.Result.Strings += o.Exact;
    c.All.Result.NoCase += !o.Exact;
    if (c.Search)
        NoteJumpCandidate(c.Search, o);
}

// Each piece is copied to the same place in one buffer of TextCarryCapacity
// + the largest piece bytes, which is all the scan may touch; with `jump`,
// the pieces stop once the jump's target is settled, as the add-in's do.
inline PiecewiseRun ScanInPieces(const std::string& text, const HighlightWordRecord& word,
                                 const PieceSizes& sizes, bool jump = false, int32_t from = 0,
                                 bool backward = false)
{
    uint32_t largest = 0;
    for (uint32_t s : sizes.Sizes)
        largest = s > largest ? s : largest;
    std::vector<char> buffer(TextCarryCapacity + largest + 1, 0);
    char* const piece = buffer.data() + TextCarryCapacity;
    TextScanRecord scan;
    BeginTextScan(scan, word);
    JumpSearchRecord search;
    BeginJumpSearch(search, from, backward);
    PieceCollector c{{{}, word.Length}, jump ? &search : nullptr};
    PiecewiseRun run;
    size_t at = 0;
    for (size_t i = 0; !scan.Ended; ++i) {
        const size_t asked = sizes.At(i);
        const size_t n = text.size() - at < asked ? text.size() - at : asked;
        memcpy(piece, text.data() + at, n);
        piece[n] = 0;
        POISON(piece + n, largest + 1 - n);
        ScanTextPiece(scan, piece, (uint32_t)n, n < asked, CollectPiece, &c);
        UNPOISON(piece + n, largest + 1 - n);
        at += n;
        run.Pieces = i + 1;
        if (jump && JumpSearchSettled(search, scan))
            break;
    }
    run.Result = c.All.Result;
    run.Jumped = JumpTarget(search, run.Target);
    return run;
}

// The whole text as one page, scanned by the reference: its ends are the
// boundaries.
inline ReferenceResult ReferenceWholeScan(const std::string& text, const std::string& word,
                                          int32_t selStart)
{
    return ReferenceScan(text, (uint32_t)text.size(), 0, (uint32_t)text.size(), word, selStart);
}

// The reference's jump over the occurrences of one scan of the whole text.
inline bool ReferenceJump(const ReferenceResult& whole, int32_t from, bool backward,
                          int32_t& target)
{
    const auto& all = whole.Occurrences;
    if (all.empty())
        return false;
    if (backward) {
        for (size_t i = all.size(); i-- > 0;)
            if (all[i].CharIndex < from)
                return target = all[i].CharIndex, true;
        return target = all.back().CharIndex, true;
    }
    for (const auto& o : all)
        if (o.CharIndex > from)
            return target = o.CharIndex, true;
    return target = all.front().CharIndex, true;
}
