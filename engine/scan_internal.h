// What the scan's paths share: one scan's state, the test of a whole word
// against the text, and how a match becomes an occurrence. For the scan's own
// files only.
#pragma once
#include "scan.h"

namespace scanning {

// Two bytes are the same letter when they differ at most in bit 0x20, so
// every comparison is made on bytes with that bit forced on; a second look
// at the raw bytes then tells an exact match from a case-only one.
enum { CaseBit = 0x20 };

enum MatchKind { NoMatch = 0, ExactMatch = 1, CaseMatch = 2 };

// DelimiterSet as one byte (0 or 1) per byte value: one load per test.
extern const uint8_t DelimiterBytes[256];

inline uint32_t Delimits(uint8_t b)
{
    return DelimiterBytes[b];
}

struct Scan {
    const uint8_t* Text;
    uint32_t N;
    int32_t RangeStart;
    uint32_t RangeLength;
    const HighlightWordRecord* Word;
    uint32_t L;
    int32_t SelStart;
    OccurrenceSink Sink;
    void* Context;
    PageCounts Counts;
};

// Hands the match at p to the sink, classified (exact and whole are 0 or
// 1). Without branches on the classes: on real text they follow no pattern,
// and a mispredicted branch costs more than the arithmetic.
inline void HandOut(const Scan& s, uint32_t p, uint32_t exact, uint32_t whole)
{
    Occurrence occ;
    occ.Offset = p;
    occ.CharIndex = (int32_t)((uint32_t)s.RangeStart + p);
    occ.Bytes = (const char*)s.Text + p;
    occ.Exact = exact != 0;
    occ.WholeWord = whole != 0;
    // Word 0, String 1, Case 2; Select 3 above them all.
    const uint32_t style = whole ? (uint32_t)StyleWord : (uint32_t)StyleCase - exact;
    occ.Style = (OccurrenceStyle)(occ.CharIndex == s.SelStart ? (uint32_t)StyleSelect : style);
    s.Sink(s.Context, occ);
}

// Counts the match at p in `counts` and hands it out. A loop over many
// matches counts in a local of its own: kept in registers across the sink
// call, where a count in memory would be a chain of loads and stores.
inline void Emit(Scan& s, PageCounts& counts, uint32_t p, uint32_t exact, uint32_t whole)
{
    counts.Strings += exact;
    counts.NoCase += exact ^ 1;
    counts.Words += whole;
    if (s.Sink)
        HandOut(s, p, exact, whole);
}

// 1 when the match at p stands as a whole word. Branches, not arithmetic:
// on real text most matches sit inside other words, so the first look
// usually decides, and predictably.
inline uint32_t WholeWordAt(const Scan& s, uint32_t p)
{
    if (p != 0 && !Delimits(s.Text[p - 1]))
        return 0;
    const uint32_t end = p + s.L;
    return end == s.RangeLength || (end < s.N && Delimits(s.Text[end]));
}

// Classifies, counts and hands out the match at p.
inline void Produce(Scan& s, PageCounts& counts, uint32_t p, bool exact)
{
    Emit(s, counts, p, exact, WholeWordAt(s, p));
}

// The whole word against the text at p, byte by byte; stops at the first
// byte that differs in more than bit 0x20.
inline MatchKind VerifyBytes(const uint8_t* t, const uint8_t* w, uint32_t L)
{
    uint8_t d = 0;
    for (uint32_t i = 0; i < L; ++i) {
        const uint8_t x = (uint8_t)(t[i] ^ w[i]);
        if (x & ~CaseBit)
            return NoMatch;
        d |= x;
    }
    return d ? CaseMatch : ExactMatch;
}

// The vector paths: each finds the matches while a whole block of positions
// and the word after its last one fit in the text, and returns where the
// portable loop takes over.
uint32_t ScanSse2Blocks(Scan& s);
uint32_t ScanAvx2Blocks(Scan& s);

}  // namespace scanning
