#include "scan_internal.h"

using namespace scanning;

constexpr char DelimiterSet[22] = {
    0x0D, 0x20, '!', 0x09, '.', ',', ';', ':', '"', '\'', '=',
    '+',  '-',  '/', '*',  '[', ']', '(', ')', '<', '>',  0,
};

namespace {

// One bit per byte value, built from the table at compile time.
struct DelimiterTable {
    uint32_t Bits[8];
    constexpr DelimiterTable() : Bits{}
    {
        for (int i = 0; DelimiterSet[i]; ++i)
            Bits[(uint8_t)DelimiterSet[i] >> 5] |= 1u << ((uint8_t)DelimiterSet[i] & 31);
    }
};
constexpr DelimiterTable Delimiters;

// The path in use; zero, the portable one, until the module chooses.
ScanPath PathInUse;

// The portable scan from p on: the whole scan of the portable path and the
// last few positions of a vector one. Only positions whose folded first and
// last bytes agree with the word are compared in full.
void ScanScalar(Scan& s, uint32_t p)
{
    const uint8_t* t = s.Text;
    const uint8_t* w = (const uint8_t*)s.Word->Text;
    const uint32_t L = s.L, n = s.N;
    const uint8_t first = (uint8_t)(w[0] | CaseBit);
    const uint8_t last = (uint8_t)(w[L - 1] | CaseBit);
    while (L <= n && p <= n - L) {
        if ((uint8_t)(t[p] | CaseBit) != first || (uint8_t)(t[p + L - 1] | CaseBit) != last) {
            ++p;
            continue;
        }
        const MatchKind k = VerifyBytes(t + p, w, L);
        if (k == NoMatch) {
            ++p;
            continue;
        }
        Produce(s, p, k == ExactMatch);
        p += L;
    }
}

}  // namespace

// Constant data, so the module needs no code to set it up.
const uint32_t scanning::DelimiterBits[8] = {
    Delimiters.Bits[0], Delimiters.Bits[1], Delimiters.Bits[2], Delimiters.Bits[3],
    Delimiters.Bits[4], Delimiters.Bits[5], Delimiters.Bits[6], Delimiters.Bits[7],
};

bool IsDelimiter(uint8_t b)
{
    return Delimits(b);
}

void UseScanPath(ScanPath path)
{
    PathInUse = path;
}

ScanPath ScanPathInUse()
{
    return PathInUse;
}

PageCounts ScanPage(const char* pageText, uint32_t capacity, uint32_t n, int32_t rangeStart,
                    uint32_t rangeLength, const HighlightWordRecord& word, OccurrenceSink sink,
                    void* context)
{
    PageCounts counts = {0, 0, 0};
    const uint32_t L = word.Length;
    if (capacity == 0 || L == 0 || L >= WordCapacity)
        return counts;
    if (n > capacity - 1)
        n = capacity - 1;
    if (L > n)
        return counts;

    Scan s = {
        (const uint8_t*)pageText, n, rangeStart, rangeLength, &word, L, sink, context, counts};
    uint32_t p = 0;
    switch (PathInUse) {
    case ScanAvx2: p = ScanAvx2Blocks(s); break;
    case ScanSse2: p = ScanSse2Blocks(s); break;
    default: break;
    }
    ScanScalar(s, p);
    return s.Counts;
}
