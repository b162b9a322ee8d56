// The scan written straight from its step-by-step description, kept plain on
// purpose: the product's scan is checked against it.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "engine/scan.h"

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
};

inline bool ReferenceIsDelimiter(uint8_t b)
{
    static const char table[] = "\r !\t.,;:\"'=+-/*[]()<>";
    for (const char* t = table; *t; ++t)
        if ((uint8_t)*t == b)
            return true;
    return false;
}

// pageText holds n bytes followed by a NUL.
inline ReferenceResult ReferenceScan(const std::string& pageText, uint32_t n, int32_t rangeStart,
                                     uint32_t rangeLength, const std::string& word,
                                     int32_t selStart)
{
    ReferenceResult r;
    const uint32_t L = (uint32_t)word.size();
    uint32_t p = 0;
    while (p + L <= n) {
        uint8_t d = 0;
        for (uint32_t i = 0; i < L; ++i)
            d |= (uint8_t)pageText[p + i] ^ (uint8_t)word[i];
        if (d != 0 && d != 0x20) {
            p += 1;
            continue;
        }
        OccurrenceStyle style;
        if (d == 0) {
            r.Strings += 1;
            style = StyleString;
        } else {
            r.NoCase += 1;
            style = StyleCase;
        }
        bool left = p == 0 || ReferenceIsDelimiter((uint8_t)pageText[p - 1]);
        bool right = p + L == rangeLength || ReferenceIsDelimiter((uint8_t)pageText[p + L]);
        bool whole = left && right;
        if (whole) {
            r.Words += 1;
            style = StyleWord;
        }
        int32_t charIndex = (int32_t)((uint32_t)rangeStart + p);
        if (charIndex == selStart)
            style = StyleSelect;
        r.Occurrences.push_back({p, charIndex, pageText.substr(p, L), d == 0, whole, style});
        p = p + L;
    }
    return r;
}
