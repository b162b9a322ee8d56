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

// Counts the match at p and hands it out.
inline void Emit(Scan& s, uint32_t p, uint32_t exact, uint32_t whole)
{
    s.Counts.Strings += exact;
    s.Counts.NoCase += exact ^ 1;
    s.Counts.Words += whole;
    if (s.Sink)
        HandOut(s, p, exact, whole);
}

// Set bits of x, without the popcnt instruction (not every processor the
// module runs on has it, and the compiler would call a library for it).
inline uint32_t BitCount(uint32_t x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// 1 when the match at p stands as a whole word. The byte before the text and
// the byte at N are never read: the index falls back to a byte inside, whose
// answer the range test then overrides.
inline uint32_t WholeWordAt(const Scan& s, uint32_t p)
{
    const uint32_t end = p + s.L;
    const uint32_t left = (uint32_t)(p == 0) | (uint32_t)Delimits(s.Text[p - (p != 0)]);
    const uint32_t right = (uint32_t)(end == s.RangeLength) |
                           ((uint32_t)(end < s.N) & (uint32_t)Delimits(s.Text[end - (end >= s.N)]));
    return left & right;
}

// Classifies, counts and hands out the match at p.
inline void Produce(Scan& s, uint32_t p, bool exact)
{
    Emit(s, p, exact, WholeWordAt(s, p));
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
