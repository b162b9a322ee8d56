#include "scan.h"

#if defined(__SSE2__) && !defined(WORDGLINT_PORTABLE_SCAN)
#include <emmintrin.h>
#define WORDGLINT_SCAN_SSE2 1
#endif

constexpr char DelimiterSet[22] = {
    0x0D, 0x20, '!', 0x09, '.', ',', ';', ':', '"', '\'', '=',
    '+', '-', '/', '*', '[', ']', '(', ')', '<', '>', 0,
};

// One bit per byte value, built from the table at compile time.
struct DelimiterBits {
    uint32_t Bits[8];
    constexpr DelimiterBits() : Bits{}
    {
        for (int i = 0; DelimiterSet[i]; ++i)
            Bits[(uint8_t)DelimiterSet[i] >> 5] |= 1u << ((uint8_t)DelimiterSet[i] & 31);
    }
};
static constexpr DelimiterBits Delimiters;

bool IsDelimiter(uint8_t b)
{
    return (Delimiters.Bits[b >> 5] >> (b & 31)) & 1;
}

// Two bytes are the same letter when they differ at most in bit 0x20, so
// every comparison below is made on bytes with that bit forced on; a second
// look at the raw bytes then tells an exact match from a case-only one.
enum { CaseBit = 0x20 };

namespace {

enum MatchKind { NoMatch = 0, ExactMatch = 1, CaseMatch = 2 };

struct Scan {
    const uint8_t* Text;
    uint32_t N;
    int32_t RangeStart;
    uint32_t RangeLength;
    const HighlightWordRecord* Word;
    uint32_t L;
    OccurrenceSink Sink;
    void* Context;
    PageCounts Counts;
};

// Classifies, counts and hands out the match at p.
inline void Produce(Scan& s, uint32_t p, bool exact)
{
    Occurrence occ;
    occ.Offset = p;
    occ.CharIndex = (int32_t)((uint32_t)s.RangeStart + p);
    occ.Bytes = (const char*)s.Text + p;
    occ.Exact = exact;
    OccurrenceStyle style;
    if (exact) {
        ++s.Counts.Strings;
        style = StyleString;
    } else {
        ++s.Counts.NoCase;
        style = StyleCase;
    }
    const uint32_t end = p + s.L;
    const bool left = p == 0 || IsDelimiter(s.Text[p - 1]);
    const bool right = end == s.RangeLength || (end < s.N && IsDelimiter(s.Text[end]));
    occ.WholeWord = left && right;
    if (occ.WholeWord) {
        ++s.Counts.Words;
        style = StyleWord;
    }
    if (occ.CharIndex == s.Word->SelStart)
        style = StyleSelect;
    occ.Style = style;
    if (s.Sink)
        s.Sink(s.Context, occ);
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

// The scalar scan from p on: the whole scan of the portable build and the
// last few positions of the vector one. Only positions whose folded first and
// last bytes agree with the word are compared in full.
inline void ScanScalar(Scan& s, uint32_t p)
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

#ifdef WORDGLINT_SCAN_SSE2

inline __m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128((const __m128i*)p);
}

// One bit per lane where a and b are equal up to bit 0x20.
inline uint32_t SameLetter(__m128i a, __m128i b)
{
    const __m128i x = _mm_xor_si128(a, b);
    return (uint32_t)_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(CaseBit)), _mm_set1_epi8(CaseBit)));
}

inline uint32_t SameByte(__m128i a, __m128i b)
{
    return (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(a, b));
}

// The whole word against the text at c, 16 bytes at a time. `room` is the
// number of text bytes from c to n (at least L): no load reaches past them.
// The word's own buffer always holds 64 bytes, so its loads may run past L.
inline MatchKind VerifyVector(const uint8_t* t, const uint8_t* w, uint32_t L, uint32_t room)
{
    if (L < 16) {
        if (room < 16)
            return VerifyBytes(t, w, L);
        const __m128i a = Load(t), b = Load(w);
        const uint32_t lanes = (1u << L) - 1;
        if ((SameLetter(a, b) & lanes) != lanes)
            return NoMatch;
        return (SameByte(a, b) & lanes) == lanes ? ExactMatch : CaseMatch;
    }
    // Chunks at 0, 16, ... and a last one ending at L (it may overlap).
    uint32_t exact = 0xFFFF;
    for (uint32_t i = 0;; i += 16) {
        if (i > L - 16)
            i = L - 16;
        const __m128i a = Load(t + i), b = Load(w + i);
        if (SameLetter(a, b) != 0xFFFF)
            return NoMatch;
        exact &= SameByte(a, b);
        if (i == L - 16)
            break;
    }
    return exact == 0xFFFF ? ExactMatch : CaseMatch;
}

// Zero in the lanes of positions p..p+15 whose first and last bytes are
// the word's up to bit 0x20 (first and last hold the word's bytes with that
// bit cleared). Reads t[p .. p+L+14].
inline __m128i EndsDiffer(const uint8_t* t, uint32_t p, uint32_t L, __m128i first, __m128i last)
{
    const __m128i a = _mm_xor_si128(Load(t + p), first);
    const __m128i b = _mm_xor_si128(Load(t + p + L - 1), last);
    return _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi8((char)~CaseBit));
}

// Candidate positions p..p+15, one bit per position.
inline uint32_t Candidates(const uint8_t* t, uint32_t p, uint32_t L, __m128i first, __m128i last)
{
    return (uint32_t)_mm_movemask_epi8(
        _mm_cmpeq_epi8(EndsDiffer(t, p, L, first, last), _mm_setzero_si128()));
}

// Narrows candidates with the word's inner bytes, 16 positions per compare,
// so a page where the filtered bytes match everywhere (hostile text) costs a
// few vector steps per block rather than a compare per position. Used for
// words up to RefineLength bytes; a longer word's candidates are verified 16
// bytes at a time, which is as cheap per position.
enum { RefineLength = 16 };
inline uint32_t Refine(uint32_t bits, const uint8_t* t, uint32_t p, const uint8_t* w, uint32_t L)
{
    const __m128i fold = _mm_set1_epi8(CaseBit);
    for (uint32_t i = 1; i < L - 1 && bits; ++i) {
        const __m128i a = _mm_or_si128(Load(t + p + i), fold);
        bits &= (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8((char)(w[i] | CaseBit))));
    }
    return bits;
}

// False when none of p..p+63 can match (the common stretch of a page).
// Reads t[p .. p+L+62].
inline bool AnyCandidate64(const uint8_t* t, uint32_t p, uint32_t L, __m128i first, __m128i last)
{
    const __m128i m = _mm_min_epu8(
        _mm_min_epu8(EndsDiffer(t, p, L, first, last), EndsDiffer(t, p + 16, L, first, last)),
        _mm_min_epu8(EndsDiffer(t, p + 32, L, first, last), EndsDiffer(t, p + 48, L, first, last)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) != 0;
}

// A one-byte word: every candidate is a match, one after the other.
inline void OneByteBlock(Scan& s, uint32_t p, __m128i folded, uint8_t w0)
{
    const uint8_t* t = s.Text;
    uint32_t bits = (uint32_t)_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_or_si128(Load(t + p), _mm_set1_epi8(CaseBit)), folded));
    while (bits) {
        const uint32_t c = p + (uint32_t)__builtin_ctz(bits);
        Produce(s, c, t[c] == w0);
        bits &= bits - 1;
    }
}

inline uint32_t ScanOneByte(Scan& s)
{
    const uint8_t* t = s.Text;
    const uint32_t n = s.N;
    const uint8_t w0 = (uint8_t)s.Word->Text[0];
    const __m128i fold = _mm_set1_epi8(CaseBit);
    const __m128i folded = _mm_set1_epi8((char)(w0 | CaseBit));
    uint32_t p = 0;
    while (n - p >= 64) {
        const uint8_t* a = t + p;
        __m128i m = _mm_cmpeq_epi8(_mm_or_si128(Load(a), fold), folded);
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 16), fold), folded));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 32), fold), folded));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 48), fold), folded));
        if (_mm_movemask_epi8(m) != 0)
            for (uint32_t i = 0; i < 64; i += 16)
                OneByteBlock(s, p + i, folded, w0);
        p += 64;
    }
    for (; n - p >= 16; p += 16)
        OneByteBlock(s, p, folded, w0);
    return p;
}

// The matches starting in p..p+15 (a block whose word-long tail fits in the
// text); returns where the next block starts: p + 16, or the end of a match
// that reaches past it.
inline uint32_t ScanBlock(Scan& s, uint32_t p, __m128i first, __m128i last, __m128i middle,
                          bool& busy)
{
    const uint8_t* t = s.Text;
    const uint8_t* w = (const uint8_t*)s.Word->Text;
    const uint32_t L = s.L;
    uint32_t bits = Candidates(t, p, L, first, last);
    busy = bits != 0;
    // Words that share their ends are common (eax, ebx, ecx, edx): one more
    // byte in the filter is cheaper than verifying each of them.
    if (bits && L > 2)
        bits &= (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_or_si128(Load(t + p + L / 2), _mm_set1_epi8(CaseBit)), middle));
    // A lone candidate or two are cheaper to verify one by one.
    const uint32_t two = bits & (bits - 1);
    if (L > 2 && L <= RefineLength && (two & (two - 1)))
        bits = Refine(bits, t, p, w, L);
    while (bits) {
        const uint32_t c = p + (uint32_t)__builtin_ctz(bits);
        const MatchKind k = VerifyVector(t + c, w, L, s.N - c);
        if (k == NoMatch) {
            bits &= bits - 1;
            continue;
        }
        Produce(s, c, k == ExactMatch);
        // The next match starts after this one: drop the candidates it covers.
        const uint32_t next = c + L;
        if (next - p >= 16)
            return next;
        bits &= ~0u << (next - p);
    }
    return p + 16;
}

// Finds the matches while a block of 16 positions and the word after the
// last of them fit inside the text; returns where the scalar scan takes over.
inline uint32_t ScanVector(Scan& s)
{
    if (s.L == 1)
        return ScanOneByte(s);
    const uint8_t* t = s.Text;
    const uint8_t* w = (const uint8_t*)s.Word->Text;
    const uint32_t L = s.L, n = s.N;
    const __m128i first = _mm_set1_epi8((char)(w[0] & ~CaseBit));
    const __m128i last = _mm_set1_epi8((char)(w[L - 1] & ~CaseBit));
    const __m128i middle = _mm_set1_epi8((char)(w[L / 2] | CaseBit));
    // The block at p reads t[p .. p+L+14]: it fits while p <= n - span.
    const uint32_t span = L + 15;
    if (n < span)
        return 0;
    const uint32_t lastBlock = n - span;
    // Where candidates are frequent the 64-position pre-check is wasted work:
    // it is skipped while the last block looked at had candidates.
    uint32_t p = 0;
    bool busy = false;
    while (p <= lastBlock) {
        uint32_t stop = p + 16;
        if (!busy && lastBlock - p >= 48) {
            if (!AnyCandidate64(t, p, L, first, last)) {
                p += 64;
                continue;
            }
            stop = p + 64;
        }
        while (p < stop && p <= lastBlock)
            p = ScanBlock(s, p, first, last, middle, busy);
    }
    return p;
}

#endif

}  // namespace

PageCounts ScanPage(const char* pageText, uint32_t capacity, uint32_t n, int32_t rangeStart,
                    uint32_t rangeLength, const HighlightWordRecord& word,
                    OccurrenceSink sink, void* context)
{
    PageCounts counts = {0, 0, 0};
    const uint32_t L = word.Length;
    if (capacity == 0 || L == 0 || L >= WordCapacity)
        return counts;
    if (n > capacity - 1)
        n = capacity - 1;
    if (L > n)
        return counts;

    Scan s = {(const uint8_t*)pageText, n, rangeStart, rangeLength, &word, L, sink, context, counts};
    uint32_t p = 0;
#ifdef WORDGLINT_SCAN_SSE2
    p = ScanVector(s);
#endif
    ScanScalar(s, p);
    return s.Counts;
}
