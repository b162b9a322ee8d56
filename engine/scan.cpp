#include "scan_internal.h"

using namespace scanning;

constexpr char DelimiterSet[22] = {
    0x0D, 0x20, '!', 0x09, '.', ',', ';', ':', '"', '\'', '=',
    '+',  '-',  '/', '*',  '[', ']', '(', ')', '<', '>',  0,
};

namespace {

// One byte per byte value, built from the table at compile time.
struct DelimiterTable {
    uint8_t Is[256];
    constexpr DelimiterTable() : Is{}
    {
        for (int i = 0; DelimiterSet[i]; ++i)
            Is[(uint8_t)DelimiterSet[i]] = 1;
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
    PageCounts counts = {0, 0, 0};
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
        Produce(s, counts, p, k == ExactMatch);
        p += L;
    }
    s.Counts.Words += counts.Words;
    s.Counts.Strings += counts.Strings;
    s.Counts.NoCase += counts.NoCase;
}

}  // namespace

// Constant data, so the module needs no code to set it up.
#define ROW(i)                                                                                     \
    Delimiters.Is[i], Delimiters.Is[i + 1], Delimiters.Is[i + 2], Delimiters.Is[i + 3],            \
        Delimiters.Is[i + 4], Delimiters.Is[i + 5], Delimiters.Is[i + 6], Delimiters.Is[i + 7]
#define ROWS8(i)                                                                                   \
    ROW(i), ROW(i + 8), ROW(i + 16), ROW(i + 24), ROW(i + 32), ROW(i + 40), ROW(i + 48), ROW(i + 56)
const uint8_t scanning::DelimiterBytes[256] = {ROWS8(0), ROWS8(64), ROWS8(128), ROWS8(192)};
#undef ROWS8
#undef ROW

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

    Scan s = {(const uint8_t*)pageText,
              n,
              rangeStart,
              rangeLength,
              &word,
              L,
              word.SelStart,
              sink,
              context,
              counts};
    uint32_t p = 0;
    switch (PathInUse) {
    case ScanAvx2: p = ScanAvx2Blocks(s); break;
    case ScanSse2: p = ScanSse2Blocks(s); break;
    default: break;
    }
    ScanScalar(s, p);
    return s.Counts;
}
