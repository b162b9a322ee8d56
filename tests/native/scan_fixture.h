// Runs the product's scan over std::string inputs and collects what it produces.
#pragma once
#include <string.h>
#include <string>
#include <vector>
#include "reference_scan.h"

inline HighlightWordRecord MakeWord(const std::string& text, int32_t selStart = -1)
{
    HighlightWordRecord w{};
    memcpy(w.Text, text.data(), text.size());
    w.Length = (uint32_t)text.size();
    w.SelStart = selStart;
    return w;
}

inline ReferenceResult ProductScan(const std::string& page, uint32_t n, int32_t rangeStart,
                                   uint32_t rangeLength, const HighlightWordRecord& word)
{
    ReferenceResult r;
    // Exactly n bytes and the NUL: the sanitizers see any read beyond them.
    std::vector<char> buffer(page.begin(), page.begin() + n);
    buffer.push_back(0);
    struct Ctx {
        ReferenceResult* Out;
        uint32_t L;
    } ctx{&r, word.Length};
    PageCounts c = ScanPage(
        buffer.data(), (uint32_t)buffer.size(), n, rangeStart, rangeLength, word,
        [](void* p, const Occurrence& o) {
            auto* c = (Ctx*)p;
            c->Out->Occurrences.push_back({o.Offset, o.CharIndex, std::string(o.Bytes, c->L),
                                           o.Exact, o.WholeWord, o.Style});
        },
        &ctx);
    r.Words = c.Words;
    r.Strings = c.Strings;
    r.NoCase = c.NoCase;
    return r;
}

inline ReferenceResult ProductScan(const std::string& page, const HighlightWordRecord& word,
                                   int32_t rangeStart = 0)
{
    return ProductScan(page, (uint32_t)page.size(), rangeStart, (uint32_t)page.size(), word);
}
