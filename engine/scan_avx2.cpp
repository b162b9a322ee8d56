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

#include "scan_vector.inc"

#undef VECTOR_FN

}  // namespace avx2

__attribute__((target("avx2"))) uint32_t ScanAvx2Blocks(Scan& s)
{
    return avx2::ScanBlocks(s);
}

}  // namespace scanning
