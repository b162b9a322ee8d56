// The scan as first written: the whole word compared at every position,
// O(n x L). Kept here as the "literal" contender the product scan is measured
// against; same interface and the same work per occurrence.
#pragma once
#include "engine/scan.h"

inline PageCounts LiteralScanPage(const char* pageText, uint32_t capacity, uint32_t n,
                                  int32_t rangeStart, uint32_t rangeLength,
                                  const HighlightWordRecord& word, OccurrenceSink sink,
                                  void* context)
{
    PageCounts counts = {0, 0, 0};
    const uint32_t L = word.Length;
    if (capacity == 0 || L == 0 || L >= WordCapacity)
        return counts;
    if (n > capacity - 1)
        n = capacity - 1;
    const uint8_t* text = (const uint8_t*)pageText;
    const uint8_t* w = (const uint8_t*)word.Text;
    for (uint32_t p = 0; L <= n && p <= n - L;) {
        uint8_t d = 0;
        for (uint32_t i = 0; i < L; ++i)
            d |= (uint8_t)(text[p + i] ^ w[i]);
        if (d != 0 && d != 0x20) {
            ++p;
            continue;
        }
        Occurrence occ;
        occ.Offset = p;
        occ.CharIndex = (int32_t)((uint32_t)rangeStart + p);
        occ.Bytes = pageText + p;
        occ.Exact = d == 0;
        OccurrenceStyle style = occ.Exact ? StyleString : StyleCase;
        ++(occ.Exact ? counts.Strings : counts.NoCase);
        const uint32_t end = p + L;
        const bool left = p == 0 || IsDelimiter(text[p - 1]);
        const bool right = end == rangeLength || (end < n && IsDelimiter(text[end]));
        occ.WholeWord = left && right;
        if (occ.WholeWord) {
            ++counts.Words;
            style = StyleWord;
        }
        if (occ.CharIndex == word.SelStart)
            style = StyleSelect;
        occ.Style = style;
        if (sink)
            sink(context, occ);
        p = end;
    }
    return counts;
}
