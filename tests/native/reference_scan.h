// The scan written straight from its step-by-step description, kept plain on
// purpose: the whole word compared at every position, O(n x L). The one
// reference: the tests and the fuzz target check the product's scan against
// it, and the benchmark measures it as the "literal" contender (the loop the
// product's scan replaced), so it has ScanPage's interface and hands each
// occurrence to the sink the same way.
#pragma once
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/scan.h"

// Its own delimiter table, written from the list, not taken from the product.
struct ReferenceDelimiters {
    bool Is[256];
    constexpr ReferenceDelimiters() : Is{}
    {
        const char list[] = "\r !\t.,;:\"'=+-/*[]()<>";
        for (int i = 0; list[i]; ++i)
            Is[(uint8_t)list[i]] = true;
    }
};
constexpr ReferenceDelimiters ReferenceDelimiterTable;

inline bool ReferenceIsDelimiter(uint8_t b)
{
    return ReferenceDelimiterTable.Is[b];
}

// The fuzz target's coverage is the product's: tracing every compare of
// this O(n x L) loop would cost most of each execution and guide nothing.
#if defined(__clang__)
#define REFERENCE_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define REFERENCE_UNTRACED
#endif

// ScanPage's contract; pageText holds n bytes followed by a NUL (the byte at
// n is read when a match ends there: it is no delimiter).
REFERENCE_UNTRACED inline PageCounts ReferenceScanPage(const char* pageText, uint32_t capacity,
                                                       uint32_t n, int32_t rangeStart,
                                                       uint32_t rangeLength,
                                                       const HighlightWordRecord& word,
                                                       OccurrenceSink sink, void* context)
{
    PageCounts counts = {0, 0, 0};
    const uint32_t L = word.Length;
    if (capacity == 0 || L == 0 || L >= WordCapacity)
        return counts;
    if (n > capacity - 1)
        n = capacity - 1;
    const uint8_t* text = (const uint8_t*)pageText;
    const uint8_t* w = (const uint8_t*)word.Text;
    uint32_t p = 0;
    while (L <= n && p <= n - L) {
        uint8_t d = 0;
        for (uint32_t i = 0; i < L; ++i)
            d |= (uint8_t)(text[p + i] ^ w[i]);
        if (d != 0 && d != 0x20) {
            p += 1;
            continue;
        }
        OccurrenceStyle style;
        if (d == 0) {
            counts.Strings += 1;
            style = StyleString;
        } else {
            counts.NoCase += 1;
            style = StyleCase;
        }
        const bool left = p == 0 || ReferenceIsDelimiter(text[p - 1]);
        const bool right = p + L == rangeLength || ReferenceIsDelimiter(text[p + L]);
        const bool whole = left && right;
        if (whole) {
            counts.Words += 1;
            style = StyleWord;
        }
        const int32_t charIndex = (int32_t)((uint32_t)rangeStart + p);
        if (charIndex == word.SelStart)
            style = StyleSelect;
        Occurrence occ = {p, charIndex, pageText + p, d == 0, whole, style};
        if (sink)
            sink(context, occ);
        p += L;
    }
    return counts;
}

// What a scan produced, with a copy of each occurrence's bytes.
struct ReferenceOccurrence {
    uint32_t Offset;
    int32_t CharIndex;
    std::string Bytes;
    bool Exact;
    bool WholeWord;
    OccurrenceStyle Style;
    bool operator==(const ReferenceOccurrence& o) const
    {
        return Offset == o.Offset && CharIndex == o.CharIndex && Bytes == o.Bytes &&
               Exact == o.Exact && WholeWord == o.WholeWord && Style == o.Style;
    }
};

struct ReferenceResult {
    std::vector<ReferenceOccurrence> Occurrences;
    uint32_t Words = 0, Strings = 0, NoCase = 0;
    bool operator==(const ReferenceResult& o) const
    {
        return Occurrences == o.Occurrences && Words == o.Words && Strings == o.Strings &&
               NoCase == o.NoCase;
    }
};

// Sink that keeps each occurrence with a copy of its bytes.
struct Collected {
    ReferenceResult Result;
    uint32_t L;
};

inline void Collect(void* context, const Occurrence& o)
{
    auto* c = (Collected*)context;
    c->Result.Occurrences.push_back(
        {o.Offset, o.CharIndex, std::string(o.Bytes, c->L), o.Exact, o.WholeWord, o.Style});
}

inline ReferenceResult
Collecting(const char* pageText, uint32_t capacity, uint32_t n, int32_t rangeStart,
           uint32_t rangeLength, const HighlightWordRecord& word,
           PageCounts (*scan)(const char*, uint32_t, uint32_t, int32_t, uint32_t,
                              const HighlightWordRecord&, OccurrenceSink, void*))
{
    Collected got{{}, word.Length};
    const PageCounts c = scan(pageText, capacity, n, rangeStart, rangeLength, word, Collect, &got);
    got.Result.Words = c.Words;
    got.Result.Strings = c.Strings;
    got.Result.NoCase = c.NoCase;
    return got.Result;
}

// pageText holds n bytes followed by a NUL.
inline ReferenceResult ReferenceScan(const std::string& pageText, uint32_t n, int32_t rangeStart,
                                     uint32_t rangeLength, const std::string& word,
                                     int32_t selStart)
{
    HighlightWordRecord record{};
    memcpy(record.Text, word.data(), word.size() < WordCapacity ? word.size() : WordCapacity);
    record.Length = (uint32_t)word.size();
    record.SelStart = selStart;
    return Collecting(pageText.c_str(), n + 1, n, rangeStart, rangeLength, record,
                      ReferenceScanPage);
}
