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

// Lanes of `bits` (one per byte) where a and b are the same letter.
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

// Candidate positions p..p+15 whose folded first and last bytes match the
// word's (one bit per position). Reads t[p .. p+L+14].
inline uint32_t Candidates(const uint8_t* t, uint32_t p, uint32_t L, __m128i first, __m128i last)
{
    const __m128i fold = _mm_set1_epi8(CaseBit);
    const __m128i a = _mm_or_si128(Load(t + p), fold);
    const __m128i b = _mm_or_si128(Load(t + p + L - 1), fold);
    return (uint32_t)_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)));
}

// Same for 64 positions at once, for the common stretch without candidates:
// zero means none of p..p+63 can match. Reads t[p .. p+L+62].
inline bool AnyCandidate64(const uint8_t* t, uint32_t p, uint32_t L, __m128i first, __m128i last)
{
    const __m128i fold = _mm_set1_epi8(CaseBit);
    const uint8_t* a = t + p;
    const uint8_t* b = t + p + L - 1;
    __m128i m = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(Load(a), fold), first),
                              _mm_cmpeq_epi8(_mm_or_si128(Load(b), fold), last));
    m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(Load(a + 16), fold), first),
                                      _mm_cmpeq_epi8(_mm_or_si128(Load(b + 16), fold), last)));
    m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(Load(a + 32), fold), first),
                                      _mm_cmpeq_epi8(_mm_or_si128(Load(b + 32), fold), last)));
    m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(Load(a + 48), fold), first),
                                      _mm_cmpeq_epi8(_mm_or_si128(Load(b + 48), fold), last)));
    return _mm_movemask_epi8(m) != 0;
}

// A one-byte word: every candidate is a match, one after the other.
inline uint32_t ScanOneByte(Scan& s)
{
    const uint8_t* t = s.Text;
    const uint32_t n = s.N;
    const uint8_t w0 = (uint8_t)s.Word->Text[0];
    const __m128i fold = _mm_set1_epi8(CaseBit);
    const __m128i first = _mm_set1_epi8((char)(w0 | CaseBit));
    uint32_t p = 0;
    while (n - p >= 64) {
        const uint8_t* a = t + p;
        __m128i m = _mm_cmpeq_epi8(_mm_or_si128(Load(a), fold), first);
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 16), fold), first));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 32), fold), first));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(Load(a + 48), fold), first));
        if (_mm_movemask_epi8(m) == 0) {
            p += 64;
            continue;
        }
        for (uint32_t end = p + 64; p < end; p += 16) {
            uint32_t bits = (uint32_t)_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_or_si128(Load(t + p), fold), first));
            while (bits) {
                const uint32_t c = p + (uint32_t)__builtin_ctz(bits);
                Produce(s, c, t[c] == w0);
                bits &= bits - 1;
            }
        }
    }
    for (; n - p >= 16; p += 16) {
        uint32_t bits = (uint32_t)_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_or_si128(Load(t + p), fold), first));
        while (bits) {
            const uint32_t c = p + (uint32_t)__builtin_ctz(bits);
            Produce(s, c, t[c] == w0);
            bits &= bits - 1;
        }
    }
    return p;
}

// Finds the matches while 16 candidate positions and the word after the last
// of them fit inside the text; returns where the scalar scan takes over.
inline uint32_t ScanVector(Scan& s)
{
    if (s.L == 1)
        return ScanOneByte(s);
    const uint8_t* t = s.Text;
    const uint8_t* w = (const uint8_t*)s.Word->Text;
    const uint32_t L = s.L, n = s.N;
    const __m128i first = _mm_set1_epi8((char)(w[0] | CaseBit));
    const __m128i last = _mm_set1_epi8((char)(w[L - 1] | CaseBit));
    // Block at p is safe while p + 16 + L - 1 <= n.
    const uint32_t span = L + 15;
    uint32_t p = 0;
    while (n >= span && p <= n - span) {
        if (n - span - p >= 48 && !AnyCandidate64(t, p, L, first, last)) {
            p += 64;
            continue;
        }
        uint32_t bits = Candidates(t, p, L, first, last);
        uint32_t next = p + 16;
        while (bits) {
            const uint32_t c = p + (uint32_t)__builtin_ctz(bits);
            const MatchKind k = VerifyVector(t + c, w, L, n - c);
            if (k == NoMatch) {
                bits &= bits - 1;
                continue;
            }
            Produce(s, c, k == ExactMatch);
            // The next match starts after this one: drop the candidates it covers.
            next = c + L;
            if (next - p >= 16)
                break;
            bits &= ~0u << (next - p);
            next = p + 16;
        }
        p = next;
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
