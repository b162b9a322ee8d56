// Runs the product's scan over std::string inputs and collects what it produces.
#pragma once
#include <string.h>
#include <string>
#include <vector>
#include "reference_scan.h"

// The NUL after the page is poisoned in sanitizer builds: the scan never reads
// the byte at n, so even a vector load that merely touches it is a finding.
#if defined(__SANITIZE_ADDRESS__)
#define SCAN_FIXTURE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCAN_FIXTURE_ASAN 1
#endif
#endif
#ifdef SCAN_FIXTURE_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, size) __asan_poison_memory_region((p), (size))
#define UNPOISON(p, size) __asan_unpoison_memory_region((p), (size))
#else
#define POISON(p, size) ((void)0)
#define UNPOISON(p, size) ((void)0)
#endif

inline HighlightWordRecord MakeWord(const std::string& text, int32_t selStart = -1)
{
    HighlightWordRecord w{};
    memcpy(w.Text, text.data(), text.size());
    w.Length = (uint32_t)text.size();
    w.SelStart = selStart;
    return w;
}

// Where the page starts in its buffer when the caller does not say: 0 to
// 31 bytes in, from the page's own bytes, so that the vector paths meet
// every alignment of the text (the host's buffer has any).
inline uint32_t PageSkew(const std::string& page, uint32_t n)
{
    uint32_t h = 2166136261u ^ n;
    for (uint32_t i = 0; i < n && i < 64; ++i)
        h = (h ^ (uint8_t)page[i]) * 16777619u;
    return h >> 27;
}

// The product's scan over exactly n bytes of `page` and a NUL, `skew` bytes
// into a buffer of those bytes and no more (-1: PageSkew): the sanitizers
// see any read beyond them or before them. The scan is told `told` bytes
// (0: n); told > n shows that it clamps to the buffer.
inline ReferenceResult ProductScan(const std::string& page, uint32_t n, int32_t rangeStart,
                                   uint32_t rangeLength, const HighlightWordRecord& word,
                                   uint32_t told = 0, int skew = -1)
{
    uint32_t before = skew < 0 ? PageSkew(page, n) : (uint32_t)skew;
#ifdef SCAN_FIXTURE_ASAN
    // ASan marks memory in granules of 8 bytes: the bytes before a page are
    // poisoned only where it starts a granule. The plain builds meet the
    // other alignments.
    before &= ~7u;
#endif
    std::vector<char> buffer(before + n + 1, 0);
    memcpy(buffer.data() + before, page.data(), n);
    char* text = buffer.data() + before;
    POISON(buffer.data(), before);
    POISON(&text[n], 1);
    const ReferenceResult got =
        Collecting(text, n + 1, told ? told : n, rangeStart, rangeLength, word, ScanPage);
    UNPOISON(buffer.data(), before + n + 1);
    return got;
}

inline ReferenceResult ProductScan(const std::string& page, const HighlightWordRecord& word,
                                   int32_t rangeStart = 0)
{
    return ProductScan(page, (uint32_t)page.size(), rangeStart, (uint32_t)page.size(), word);
}

// Counts, then each occurrence as offset/style, "~" marking a case-only match.
inline std::string Describe(const ReferenceResult& r)
{
    static const char* names[] = {"Word", "String", "Case", "Select"};
    std::string s = "W" + std::to_string(r.Words) + " S" + std::to_string(r.Strings) + " N" +
                    std::to_string(r.NoCase) + ":";
    for (const auto& o : r.Occurrences)
        s += " " + std::to_string(o.Offset) + "/" + names[o.Style] + (o.Exact ? "" : "~");
    return s;
}
