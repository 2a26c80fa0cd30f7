// Eight voices a register: the lanes built for processors with AVX-512.
// Everything included before the target pragma keeps the code for any
// processor; only what follows it is built for AVX-512.
// The voice path's templates are read before the target pragma and
// instantiated for vectors after it; they are always inlined, so no vector
// ever crosses a real call between code built for different processors.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/BlockSetup.h"
#include "engine/LaneBuilds.h"

#if defined(PELQA_X86_LANES)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl")

namespace {

struct LaneOps {
    static constexpr int W = 8;
    typedef double V __attribute__((vector_size(64)));
    static PELQA_INLINE uint32_t greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static PELQA_INLINE V select(uint32_t m, V a, V b) {
        return _mm512_mask_blend_pd(static_cast<__mmask8>(m), b, a);
    }
};

}  // namespace

#include "engine/VoiceLanes.h"

__attribute__((noinline)) void laneStretchAvx512(Voice* const* voices, int32_t count,
                                                 const BlockValues& b, const Modulation& m,
                                                 const double* noise, double* sum, int32_t n,
                                                 const double* tickFz) {
    // One register for a few voices, two side by side for more.
    if (count <= LaneOps::W)
        laneStretch<1>(voices, count, b, m, noise, sum, n, tickFz);
    else
        laneStretch<2>(voices, count, b, m, noise, sum, n, tickFz);
}

#pragma GCC pop_options
#endif
