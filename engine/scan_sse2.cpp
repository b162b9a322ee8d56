// The scan's SSE2 path, 16 positions at a time. Only the functions marked
// VECTOR_FN are compiled for SSE2; the module itself is plain i686.
#include <emmintrin.h>
#include "scan_internal.h"

namespace scanning {
namespace sse2 {

#define VECTOR_FN static inline __attribute__((target("sse2")))

typedef __m128i Vec;
enum : uint32_t { W = 16 };

// The primitives the shared scan is written in, one per line as a table.
// clang-format off
VECTOR_FN Vec Load(const uint8_t* p) { return _mm_loadu_si128((const __m128i*)p); }
VECTOR_FN Vec Splat(uint8_t b) { return _mm_set1_epi8((char)b); }
VECTOR_FN Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
VECTOR_FN Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
VECTOR_FN Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
VECTOR_FN Vec Min(Vec a, Vec b) { return _mm_min_epu8(a, b); }
VECTOR_FN Vec Equal(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
VECTOR_FN uint32_t Lanes(Vec v) { return (uint32_t)_mm_movemask_epi8(v); }
// clang-format on

// 0xFF in the lanes holding lo .. lo+count-1.
VECTOR_FN Vec InRange(Vec v, uint8_t lo, uint8_t count)
{
    const Vec x = _mm_sub_epi8(v, Splat(lo));
    return Equal(Min(x, Splat((uint8_t)(count - 1))), x);
}

// One bit per lane holding a delimiter (SSE2 has no byte shuffle): 0x20..0x2F
// but # $ % &, 0x3A..0x3E, [ ], tab and carriage return.
VECTOR_FN uint32_t DelimiterLanes(Vec v)
{
    const Vec punctuation = _mm_andnot_si128(InRange(v, 0x23, 4), InRange(v, 0x20, 16));
    const Vec brackets = Or(Equal(v, Splat(0x5B)), Equal(v, Splat(0x5D)));
    const Vec controls = Or(Equal(v, Splat(0x09)), Equal(v, Splat(0x0D)));
    return Lanes(Or(Or(punctuation, InRange(v, 0x3A, 5)), Or(brackets, controls)));
}

#include "scan_vector.inc"

#undef VECTOR_FN

}  // namespace sse2

__attribute__((target("sse2"))) uint32_t ScanSse2Blocks(Scan& s)
{
    return sse2::ScanBlocks(s);
}

}  // namespace scanning
