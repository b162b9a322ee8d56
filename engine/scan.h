// Finds and classifies the occurrences of the highlight word in a page of text.
#pragma once
#include <stdint.h>
#include "highlight_word.h"

// Bytes that bound a whole word, NUL-terminated, in their table order.
extern const char DelimiterSet[22];
bool IsDelimiter(uint8_t b);

enum OccurrenceStyle : uint8_t {
    StyleWord = 0,    // a whole-word occurrence
    StyleString = 1,  // an exact occurrence inside other text
    StyleCase = 2,    // a case-only occurrence inside other text
    StyleSelect = 3,  // the selection's own occurrence
};

struct Occurrence {
    uint32_t Offset;    // position in the page text
    int32_t CharIndex;  // RangeStart + Offset
    const char* Bytes;  // Length bytes inside the page text, as found there
    bool Exact;
    bool WholeWord;
    OccurrenceStyle Style;
};

struct PageCounts {
    uint32_t Words;
    uint32_t Strings;
    uint32_t NoCase;
};

// Each occurrence as the scan finds it, in increasing Offset.
typedef void (*OccurrenceSink)(void* context, const Occurrence& occurrence);

// Scans the first `n` bytes of `pageText` (a buffer of `capacity` bytes) for
// `word` (Length >= 1). `n` is clamped to capacity - 1; no byte at or beyond
// `n` is read, the byte at `n` counting as the terminating NUL.
// `rangeLength` is the length of the range that was asked for (its end is a
// word boundary). `sink` may be null when only the counts are wanted.
PageCounts ScanPage(const char* pageText, uint32_t capacity, uint32_t n, int32_t rangeStart,
                    uint32_t rangeLength, const HighlightWordRecord& word, OccurrenceSink sink,
                    void* context);

// The ways ScanPage can run, one per instruction set; all find the same
// occurrences. The portable path is in use until another is chosen (the
// module chooses once when it loads, from what the processor reports).
enum ScanPath : uint8_t {
    ScanPortable = 0,  // plain i686 code
    ScanSse2 = 1,      // 16 positions at a time
    ScanAvx2 = 2,      // 32 positions at a time
};
void UseScanPath(ScanPath path);
ScanPath ScanPathInUse();
