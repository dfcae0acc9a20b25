#include "NoiseSequence.h"

#include "CpuPath.h"

#if ORBEL_AVX2_PATH
 #include <immintrin.h>
#endif

void NoiseSequence::fill (double* out, int count) noexcept
{
   #if ORBEL_AVX2_PATH
    if (CpuPaths::active() == CpuPath::avx2)
    {
        fillAvx2 (out, count);
        return;
    }
   #endif

    for (int i = 0; i < count; ++i)
        out[i] = nextDouble();
}

#if ORBEL_AVX2_PATH
// Four draws at a time: the lanes hold four consecutive states, and one step of the generator
// applied four times over is again a step of the same kind (multiply, add, modulo 2^64), so all
// four lanes move on by four draws at once. AVX2 has no 64-bit multiply; it is made of three
// 32-bit ones (the high halves' product falls outside 64 bits). The 32 bits each draw reads are
// turned into a double exactly, through the mantissa of 2^52.
__attribute__ ((target ("avx2")))
void NoiseSequence::fillAvx2 (double* out, int count) noexcept
{
    if (count < 4)
    {
        for (int i = 0; i < count; ++i)
            out[i] = nextDouble();

        return;
    }

    std::uint64_t fourStepsMultiplier = 1, fourStepsIncrement = 0;

    for (int k = 0; k < 4; ++k)
    {
        fourStepsMultiplier *= multiplier;
        fourStepsIncrement = fourStepsIncrement * multiplier + increment;
    }

    alignas (32) std::uint64_t first[4];

    for (auto& s : first)
        s = state = state * multiplier + increment;

    const __m256i multiplierLow = _mm256_set1_epi64x ((long long) (fourStepsMultiplier & 0xffffffffu));
    const __m256i multiplierHigh = _mm256_set1_epi64x ((long long) (fourStepsMultiplier >> 32));
    const __m256i fourStepsAdd = _mm256_set1_epi64x ((long long) fourStepsIncrement);
    const __m256i low32 = _mm256_set1_epi64x (0xffffffffLL);
    const __m256d twoTo52 = _mm256_set1_pd (4503599627370496.0);
    const __m256d scale = _mm256_set1_pd (1.0 / 4294967296.0);

    __m256i states = _mm256_load_si256 ((const __m256i*) first);
    __m256i last = states;
    int i = 0;

    for (;;)
    {
        const __m256i drawn = _mm256_and_si256 (_mm256_srli_epi64 (states, 16), low32);
        const __m256d asDouble = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (drawn, _mm256_castpd_si256 (twoTo52))), twoTo52);
        _mm256_storeu_pd (out + i, _mm256_mul_pd (asDouble, scale));
        last = states;
        i += 4;

        if (i + 4 > count)
            break;

        const __m256i lowProduct = _mm256_mul_epu32 (states, multiplierLow);
        const __m256i cross = _mm256_add_epi64 (_mm256_mul_epu32 (_mm256_srli_epi64 (states, 32), multiplierLow),
                                                _mm256_mul_epu32 (states, multiplierHigh));
        states = _mm256_add_epi64 (_mm256_add_epi64 (lowProduct, _mm256_slli_epi64 (cross, 32)), fourStepsAdd);
    }

    alignas (32) std::uint64_t used[4];
    _mm256_store_si256 ((__m256i*) used, last);
    state = used[3];

    for (; i < count; ++i)
        out[i] = nextDouble();
}
#endif
