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

// DelimiterSet as one bit per byte value.
extern const uint32_t DelimiterBits[8];

inline bool Delimits(uint8_t b)
{
    return (DelimiterBits[b >> 5] >> (b & 31)) & 1;
}

struct Scan {
    const uint8_t* Text;
    uint32_t N;
    int32_t RangeStart;
    uint32_t RangeLength;
    const HighlightWordRecord* Word;
    uint32_t L;
    OccurrenceSink Sink;
    void* Context;
    PageCounts Counts;
};

// Classifies, counts and hands out the match at p.
inline void Produce(Scan& s, uint32_t p, bool exact)
{
    Occurrence occ;
    occ.Offset = p;
    occ.CharIndex = (int32_t)((uint32_t)s.RangeStart + p);
    occ.Bytes = (const char*)s.Text + p;
    occ.Exact = exact;
    OccurrenceStyle style;
    if (exact) {
        ++s.Counts.Strings;
        style = StyleString;
    } else {
        ++s.Counts.NoCase;
        style = StyleCase;
    }
    const uint32_t end = p + s.L;
    const bool left = p == 0 || Delimits(s.Text[p - 1]);
    const bool right = end == s.RangeLength || (end < s.N && Delimits(s.Text[end]));
    occ.WholeWord = left && right;
    if (occ.WholeWord) {
        ++s.Counts.Words;
        style = StyleWord;
    }
    if (occ.CharIndex == s.Word->SelStart)
        style = StyleSelect;
    occ.Style = style;
    if (s.Sink)
        s.Sink(s.Context, occ);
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
