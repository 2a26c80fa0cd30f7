// Eight voices a register: the lanes built for processors with AVX-512.
// Everything included before the target pragma keeps the code for any
// processor; only what follows it is built for AVX-512.
#if !defined(__clang__)
// The compiler's own shuffle intrinsics start from a deliberately undefined
// register, which its flow analysis then reports as maybe uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cstdint>
#include <cstring>

#include "engine/BlockSetup.h"
#include "engine/LaneBuilds.h"

#if defined(PELQA_X86_LANES)
#include <immintrin.h>

PELQA_TARGET_BEGIN("avx512f,avx512vl")

namespace {

struct LaneOps {
    static constexpr int W = 8;
    typedef double V __attribute__((vector_size(64)));
    static PELQA_INLINE uint32_t greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static PELQA_INLINE V select(uint32_t m, V a, V b) {
        return _mm512_mask_blend_pd(static_cast<__mmask8>(m), b, a);
    }
    // Rows become columns: c[k][i] = r[i][k]. Pairs of rows interleave, then
    // 128-bit blocks gather: 0x88 takes blocks 0 and 2 of each source,
    // 0xDD blocks 1 and 3.
    static PELQA_INLINE void transpose(const V* r, V* c) {
        __m512d t[8], u[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm512_unpacklo_pd(r[i], r[i + 1]);
            t[i + 1] = _mm512_unpackhi_pd(r[i], r[i + 1]);
        }
        for (int i = 0; i < 8; i += 4) {
            u[i] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0x88);
            u[i + 1] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0xDD);
            u[i + 2] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0x88);
            u[i + 3] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0xDD);
        }
        c[0] = _mm512_shuffle_f64x2(u[0], u[4], 0x88);
        c[4] = _mm512_shuffle_f64x2(u[0], u[4], 0xDD);
        c[2] = _mm512_shuffle_f64x2(u[1], u[5], 0x88);
        c[6] = _mm512_shuffle_f64x2(u[1], u[5], 0xDD);
        c[1] = _mm512_shuffle_f64x2(u[2], u[6], 0x88);
        c[5] = _mm512_shuffle_f64x2(u[2], u[6], 0xDD);
        c[3] = _mm512_shuffle_f64x2(u[3], u[7], 0x88);
        c[7] = _mm512_shuffle_f64x2(u[3], u[7], 0xDD);
    }
};

}  // namespace

#define PELQA_LANE_STRETCH laneStretchAvx512
#include "engine/VoiceLanes.h"

PELQA_TARGET_END
#endif
