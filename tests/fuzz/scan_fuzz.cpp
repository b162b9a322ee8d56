// Differential fuzz target: the product's scan against the plain reference
// scan, on every input. Any difference in the occurrences (offset, character
// index, bytes, exactness, whole-word flag, style) or in the counts aborts.
// The text is also scanned whole in pieces (sizes from the raw value) against
// the reference's one scan of it, and the jump from SelStart (backward with
// the Backward bit) against the reference's choice.
// Each input runs on every path this processor can run, one after the other;
// WORDGLINT_SCAN_PATH (portable, sse2 or avx2) forces one path alone, and a
// path the processor cannot run then ends the run at once.
//
// Input layout, the one description of it (tests/fuzz/make_seeds.py writes
// seeds in it); short inputs are padded with zeros:
//   [0]      word length - 1 (taken modulo 63)
//   [1]      mode bits: RangeLengthMask, SelStartRaw, Expand, ShortCapacity, Backward below
//   [2..5]   RangeStart, little endian
//   [6..7]   delta, little endian
//   [8..11]  raw value, little endian
//   then the word's bytes, then the page text.
// With the expand bit set each text byte 0xC0..0xFF stands for a copy of the
// word with some bytes flipped in bit 0x20 (and possibly cut one short), so
// runs of whole, case-only and near matches are easy for the fuzzer to build.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/processor.h"
#include "text_scan_fixture.h"

namespace {

enum : uint8_t {
    RangeLengthMask = 0x03,  // RangeLength 0: n, 1: n + delta % 80, 2: n - delta % 80, 3: raw
    SelStartRaw = 0x04,      // SelStart = raw, else RangeStart + delta % (n + 1)
    Expand = 0x08,           // text bytes 0xC0..0xFF expand to copies of the word
    ShortCapacity = 0x10,    // the buffer holds delta % size bytes: the scan clamps n
    Backward = 0x20,         // the whole text's jump goes to the previous occurrence
};

uint32_t Le32(const uint8_t* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void Dump(const char* what, const ReferenceResult& r)
{
    fprintf(stderr, "%s: Words %u Strings %u NoCase %u, %zu occurrences\n", what, r.Words,
            r.Strings, r.NoCase, r.Occurrences.size());
    for (const auto& o : r.Occurrences)
        fprintf(stderr, "  offset %u char %d exact %d whole %d style %d\n", o.Offset, o.CharIndex,
                o.Exact, o.WholeWord, (int)o.Style);
}

struct PathName {
    const char* name;
    ScanPath path;
};
const PathName PathNames[] = {{"portable", ScanPortable}, {"sse2", ScanSse2}, {"avx2", ScanAvx2}};
// The paths each input runs on, in turn.
PathName Paths[3];
int PathCount;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* wanted = getenv("WORDGLINT_SCAN_PATH");
    if (!wanted)
        wanted = "all";
    for (const PathName& p : PathNames) {
        if (strcmp(wanted, "all") != 0 && strcmp(wanted, p.name) != 0)
            continue;
        if (p.path > ProcessorScanPath()) {
            if (strcmp(wanted, "all") == 0)
                continue;
            fprintf(stderr, "scan_fuzz: this processor cannot run the %s path\n", p.name);
            exit(2);
        }
        fprintf(stderr, "scan_fuzz: the %s path\n", p.name);
        Paths[PathCount++] = p;
    }
    if (PathCount == 0) {
        fprintf(stderr, "scan_fuzz: WORDGLINT_SCAN_PATH is all, portable, sse2 or avx2\n");
        exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t head[12] = {};
    memcpy(head, data, size < sizeof head ? size : sizeof head);
    const size_t used = size < sizeof head ? size : sizeof head;
    data += used;
    size -= used;

    const uint32_t L = head[0] % 63 + 1;
    const uint8_t mode = head[1];
    const int32_t rangeStart = (int32_t)Le32(head + 2);
    const uint32_t delta = head[6] | (uint32_t)head[7] << 8;
    const uint32_t raw = Le32(head + 8);

    std::string word(L, '\0');
    const size_t wordBytes = size < L ? size : L;
    memcpy(&word[0], data, wordBytes);
    data += wordBytes;
    size -= wordBytes;

    std::string text;
    if (mode & Expand) {
        for (size_t i = 0; i < size; ++i) {
            const uint8_t op = data[i];
            if (op < 0xC0) {
                text.push_back((char)op);
                continue;
            }
            // The low five bits pick the bytes that flip case (a repeating
            // pattern); bit 0x20 cuts the copy one byte short.
            std::string copy = word;
            for (uint32_t j = 0; j < L; ++j)
                if ((op >> (j % 5)) & 1)
                    copy[j] = (char)(copy[j] ^ 0x20);
            if ((op & 0x20) && L > 1)
                copy.pop_back();
            text += copy;
        }
    } else {
        text.assign((const char*)data, size);
    }
    if (text.size() > 10239)
        text.resize(10239);

    // The scan is told `full` bytes; with ShortCapacity its buffer holds only
    // n of them and the NUL, and it must clamp to it.
    const uint32_t full = (uint32_t)text.size();
    uint32_t n = full;
    if ((mode & ShortCapacity) && full > 0)
        n = delta % full;

    uint32_t rangeLength = n;
    switch (mode & RangeLengthMask) {
    case 1: rangeLength = n + delta % 80; break;
    case 2: rangeLength = n - delta % 80; break;
    case 3: rangeLength = raw; break;
    }
    const int32_t selStart =
        (mode & SelStartRaw) ? (int32_t)raw : (int32_t)((uint32_t)rangeStart + delta % (n + 1));

    HighlightWordRecord record;
    memset(&record, 0xAB, sizeof record);  // bytes past the word must not matter
    memcpy(record.Text, word.data(), L);
    record.Length = L;
    record.SelStart = selStart;

    std::string page(text, 0, n);
    page.push_back('\0');
    const ReferenceResult want = ReferenceScan(page, n, rangeStart, rangeLength, word, selStart);

    for (int i = 0; i < PathCount; ++i) {
        UseScanPath(Paths[i].path);
        const ReferenceResult got = ProductScan(page, n, rangeStart, rangeLength, record, full);
        if (!(got == want)) {
            fprintf(stderr,
                    "scan differs on the %s path: L %u n %u (told %u) rangeStart %d "
                    "rangeLength %u selStart %d\n",
                    Paths[i].name, L, n, full, rangeStart, rangeLength, selStart);
            Dump("reference", want);
            Dump("product", got);
            abort();
        }
    }

    // The whole text in pieces of the raw value's sizes: one byte's worth
    // each, 1 to 256 bytes.
    const PieceSizes sizes = {
        {(raw & 0xFF) + 1, (raw >> 8 & 0xFF) + 1, (raw >> 16 & 0xFF) + 1, (raw >> 24) + 1}};
    const bool backward = (mode & Backward) != 0;
    const ReferenceResult whole = ReferenceWholeScan(text, word, selStart);
    int32_t wantTarget = 0;
    const bool wantJump = ReferenceJump(whole, selStart, backward, wantTarget);
    for (int i = 0; i < PathCount; ++i) {
        UseScanPath(Paths[i].path);
        const PiecewiseRun all = ScanInPieces(text, record, sizes);
        const PiecewiseRun jump = ScanInPieces(text, record, sizes, true, selStart, backward);
        if (!(all.Result == whole) || jump.Jumped != wantJump ||
            (wantJump && jump.Target != wantTarget)) {
            fprintf(stderr,
                    "the whole text in pieces differs on the %s path: L %u size %zu pieces "
                    "%u %u %u %u, jump from %d%s: %d%s, reference %d%s\n",
                    Paths[i].name, L, text.size(), sizes.Sizes[0], sizes.Sizes[1], sizes.Sizes[2],
                    sizes.Sizes[3], selStart, backward ? " back" : "", jump.Target,
                    jump.Jumped ? "" : " (none)", wantTarget, wantJump ? "" : " (none)");
            Dump("reference", whole);
            Dump("product", all.Result);
            abort();
        }
    }
    return 0;
}
