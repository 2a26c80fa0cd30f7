// Four voices a register: the lanes built for processors with AVX. The
// 256-bit double arithmetic, compares and blends used here are all AVX;
// nothing needs AVX2. Everything included before the target pragma keeps
// the code for any processor.
#include <cstdint>
#include <cstring>

#include "engine/BlockSetup.h"
#include "engine/LaneBuilds.h"

#if defined(PELQA_X86_LANES)
#include <immintrin.h>

PELQA_TARGET_BEGIN("avx")

namespace {

struct LaneOps {
    static constexpr int W = 4;
    typedef double V __attribute__((vector_size(32)));
    static PELQA_INLINE uint32_t greater(V a, V b) {
        return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_GT_OQ)));
    }
    // blendv takes each lane's sign bit: -0.0 picks a, +0.0 picks b.
    static PELQA_INLINE V select(uint32_t m, V a, V b) {
        V chosen;
        std::memcpy(&chosen, kSigns[m & 15], sizeof chosen);
        return _mm256_blendv_pd(b, a, chosen);
    }
    // Rows become columns: c[k][i] = r[i][k].
    static PELQA_INLINE void transpose(const V* r, V* c) {
        const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
        const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
        c[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
        c[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
        c[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
        c[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
    }
    static constexpr double o = 0.0, x = -0.0;
    alignas(32) static constexpr double kSigns[16][4] = {
        {o, o, o, o}, {x, o, o, o}, {o, x, o, o}, {x, x, o, o}, {o, o, x, o}, {x, o, x, o},
        {o, x, x, o}, {x, x, x, o}, {o, o, o, x}, {x, o, o, x}, {o, x, o, x}, {x, x, o, x},
        {o, o, x, x}, {x, o, x, x}, {o, x, x, x}, {x, x, x, x}};
};

}  // namespace

#define PELQA_LANE_STRETCH laneStretchAvx
#include "engine/VoiceLanes.h"

PELQA_TARGET_END
#endif
