#pragma once

#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// Two doubles processed in lockstep: lane 0 is the left channel (channel 0), lane 1 the right
// (channel 1). Every operation acts lane by lane with the same IEEE operation the scalar code
// uses, so running a stereo pair through it gives exactly the bits of two scalar runs; it only
// lets the compiler issue one instruction for both channels.
typedef double StereoPair __attribute__ ((vector_size (16)));

// The integer vector a lane-wise comparison of two StereoPairs yields: all ones where true.
typedef long long StereoMask __attribute__ ((vector_size (16)));

inline StereoPair stereoPair (double both) noexcept           { return StereoPair { both, both }; }
inline StereoPair stereoPair (double left, double right) noexcept { return StereoPair { left, right }; }

inline StereoPair sqrt (StereoPair x) noexcept
{
   #if defined (__SSE2__)
    return _mm_sqrt_pd (x);
   #else
    return StereoPair { std::sqrt (x[0]), std::sqrt (x[1]) };
   #endif
}

// Lane-wise choice: ifTrue where the mask is set, ifFalse elsewhere. Pure bit selection, so
// the chosen values pass unchanged.
inline StereoPair select (StereoMask mask, StereoPair ifTrue, StereoPair ifFalse) noexcept
{
    return (StereoPair) ((mask & (StereoMask) ifTrue) | (~mask & (StereoMask) ifFalse));
}

// The two lanes exchanged: (right, left).
inline StereoPair swapLanes (StereoPair x) noexcept
{
   #if defined (__SSE2__)
    return _mm_shuffle_pd (x, x, 1);
   #else
    return StereoPair { x[1], x[0] };
   #endif
}

// Lane-wise magnitude: the sign bits cleared.
inline StereoPair abs (StereoPair x) noexcept
{
    const StereoMask signs = (StereoMask) stereoPair (-0.0);
    return (StereoPair) ((StereoMask) x & ~signs);
}

// The mask as two bits: bit 0 for the left lane, bit 1 for the right.
inline int laneBits (StereoMask mask) noexcept
{
   #if defined (__SSE2__)
    return _mm_movemask_pd ((__m128d) mask);
   #else
    return (mask[0] != 0 ? 1 : 0) | (mask[1] != 0 ? 2 : 0);
   #endif
}

// True when the comparison that gave the mask held in both lanes.
inline bool bothLanes (StereoMask mask) noexcept   { return laneBits (mask) == 3; }

