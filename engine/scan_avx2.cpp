// The scan's AVX2 path, 32 positions at a time. Only the functions marked
// VECTOR_FN are compiled for AVX2; the module itself is plain i686.
#include <immintrin.h>
#include "scan_internal.h"

namespace scanning {
namespace avx2 {

#define VECTOR_FN static inline __attribute__((target("avx2")))

typedef __m256i Vec;
enum : uint32_t { W = 32 };

// The primitives the shared scan is written in, one per line as a table.
// clang-format off
VECTOR_FN Vec Load(const uint8_t* p) { return _mm256_loadu_si256((const __m256i*)p); }
VECTOR_FN Vec Splat(uint8_t b) { return _mm256_set1_epi8((char)b); }
VECTOR_FN Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
VECTOR_FN Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
VECTOR_FN Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
VECTOR_FN Vec Min(Vec a, Vec b) { return _mm256_min_epu8(a, b); }
VECTOR_FN Vec Equal(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
VECTOR_FN uint32_t Lanes(Vec v) { return (uint32_t)_mm256_movemask_epi8(v); }
// clang-format on

// One bit per lane holding a delimiter: each byte's low nibble picks a set of
// high nibbles from one table, its high nibble a bit from the other, two
// shuffles in all. The high nibbles with delimiters: 0 (tab, carriage
// return), 2 (space ! " ' ( ) * + , - . /), 3 (: ; < = >) and 5 ([ ]).
VECTOR_FN uint32_t DelimiterLanes(Vec v)
{
    const Vec byLow = _mm256_setr_epi8(2, 2, 2, 0, 0, 0, 0, 2, 2, 3, 6, 14, 6, 15, 6, 2,  //
                                       2, 2, 2, 0, 0, 0, 0, 2, 2, 3, 6, 14, 6, 15, 6, 2);
    const Vec byHigh = _mm256_setr_epi8(1, 0, 2, 4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                        1, 0, 2, 4, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const Vec nibble = Splat(0x0F);
    const Vec a = _mm256_shuffle_epi8(byLow, And(v, nibble));
    const Vec b = _mm256_shuffle_epi8(byHigh, And(_mm256_srli_epi16(v, 4), nibble));
    return ~Lanes(Equal(And(a, b), Splat(0)));
}

#include "scan_vector.inc"

#undef VECTOR_FN

}  // namespace avx2

__attribute__((target("avx2"))) uint32_t ScanAvx2Blocks(Scan& s)
{
    return avx2::ScanBlocks(s);
}

}  // namespace scanning
