#include "dsp/LibraryMath.h"

#include "BitExact.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// The level control's logarithm and exponential must be the C library's to the bit, whichever
// entry points are in use.
TEST (LibraryMath, GivesTheLibrarysBits)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::mt19937_64 random (7);

    // Levels from the smallest subnormal to far above full scale, at random and at the edges.
    std::uniform_real_distribution<double> decades (-323.0, 308.0);

    for (int i = 0; i < 200000; ++i)
    {
        const double x = std::pow (10.0, decades (random));
        ASSERT_TRUE (sameBits (LibraryMath::log (x), std::log (x))) << x;
    }

    for (const double x : { 0.0, -0.0, 1.0, 2.0, 0.5, 4.9e-324, 1.7976931348623157e308, infinity, -1.0,
                            std::numeric_limits<double>::quiet_NaN() })
        EXPECT_TRUE (sameBits (LibraryMath::log (x), std::log (x))) << x;

    // Exponents over the whole range that does not overflow or vanish, and past it.
    std::uniform_real_distribution<double> exponents (-746.0, 710.0);

    for (int i = 0; i < 200000; ++i)
    {
        const double x = exponents (random);
        ASSERT_TRUE (sameBits (LibraryMath::exp (x), std::exp (x))) << x;
    }

    for (const double x : { 0.0, -0.0, 1.0, -1.0, 709.78, -745.2, 1000.0, -1000.0, infinity, -infinity,
                            std::numeric_limits<double>::quiet_NaN() })
        EXPECT_TRUE (sameBits (LibraryMath::exp (x), std::exp (x))) << x;
}

// The look-up runs while a host loads the plug-in, perhaps with denormals flushed to zero (as
// hosts run their audio threads); it must end there too, and settle on the same functions.
TEST (LibraryMath, LookUpEndsWithDenormalsFlushedToZero)
{
    const juce::ScopedNoDenormals flushed;
    const auto functions = LibraryMath::lookUp();
    EXPECT_EQ (functions.log, LibraryMath::logarithm);
    EXPECT_EQ (functions.exp, LibraryMath::exponential);
}

#if defined (__GLIBC__) && defined (__x86_64__)
// Where the library's cores exist, they are what the signal path calls.
TEST (LibraryMath, UsesTheLibrarysCoresOnGlibc)
{
    EXPECT_TRUE (LibraryMath::usesLibraryCores());
}
#endif
