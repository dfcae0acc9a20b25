#include "LibraryMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined (__GLIBC__) && defined (__x86_64__)
 #include <dlfcn.h>
 #define ORBEL_GLIBC_MATH_CORES 1
#else
 #define ORBEL_GLIBC_MATH_CORES 0
#endif

namespace
{
    double libraryLog (double x)    { return std::log (x); }
    double libraryExp (double x)    { return std::exp (x); }

    bool sameBits (double a, double b) noexcept
    {
        std::uint64_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }

    // The cores must agree with log and exp to the bit over the arguments the signal path
    // gives them (levels from far below the knee to far above full scale, and their
    // exponents), and at the edges. The arguments are counted out with integers: this runs
    // while a host loads the plug-in, maybe with denormals flushed to zero, where a loop
    // stepping a float up from a denormal would never move.
    bool agreeWithLibrary (LibraryMath::Function log, LibraryMath::Function exp) noexcept
    {
        for (int exponent = -1022; exponent <= 1023; ++exponent)
            for (const double mantissa : { 1.0, 1.0009765625, 1.2, 1.4142135623730951, 1.75, 1.9999999999999998 })
                if (const double x = std::ldexp (mantissa, exponent); ! sameBits (log (x), libraryLog (x)))
                    return false;

        for (int step = 0; step <= 20000; ++step)
            if (const double x = -745.0 + step * 0.0727; ! sameBits (exp (x), libraryExp (x)))
                return false;

        for (const double x : { 0.0, 1.0, 2.0, 0.5, 1.0e-320, -0.0 })
            if (! sameBits (log (x), libraryLog (x)) || ! sameBits (exp (x), libraryExp (x)))
                return false;

        return true;
    }
}

LibraryMath::Functions LibraryMath::lookUp() noexcept
{
   #if ORBEL_GLIBC_MATH_CORES
    // The math library is already loaded by whatever runs this code; only look in it.
    if (void* libm = dlopen ("libm.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        auto* log = reinterpret_cast<Function> (dlvsym (libm, "__log_finite", "GLIBC_2.15"));
        auto* exp = reinterpret_cast<Function> (dlvsym (libm, "__exp_finite", "GLIBC_2.15"));
        dlclose (libm);

        if (log != nullptr && exp != nullptr && agreeWithLibrary (log, exp))
            return { log, exp };
    }
   #endif

    return { libraryLog, libraryExp };
}

// Plain log and exp from the start (constant initialisation, so even code running before this
// file's initialisers gets them); the cores replace them once found.
LibraryMath::Function LibraryMath::logarithm = libraryLog;
LibraryMath::Function LibraryMath::exponential = libraryExp;

namespace
{
    const bool coresLookedUp = []
    {
        const auto functions = LibraryMath::lookUp();
        LibraryMath::logarithm = functions.log;
        LibraryMath::exponential = functions.exp;
        return true;
    }();
}

bool LibraryMath::usesLibraryCores() noexcept
{
    return logarithm != libraryLog;
}
