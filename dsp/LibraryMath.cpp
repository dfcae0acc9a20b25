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
    // exponents), and at the edges.
    bool agreeWithLibrary (LibraryMath::Function log, LibraryMath::Function exp) noexcept
    {
        for (double x = 1.0e-310; x < 1.0e300; x *= 1.0437)
            if (! sameBits (log (x), libraryLog (x)))
                return false;

        for (double x = -745.0; x < 709.0; x += 0.1371)
            if (! sameBits (exp (x), libraryExp (x)))
                return false;

        for (const double x : { 0.0, 1.0, 2.0, 0.5, 1.0e-320, -0.0 })
            if (! sameBits (log (x), libraryLog (x)) || ! sameBits (exp (x), libraryExp (x)))
                return false;

        return true;
    }

    struct Cores
    {
        LibraryMath::Function log = libraryLog, exp = libraryExp;
    };

    Cores findCores() noexcept
    {
       #if ORBEL_GLIBC_MATH_CORES
        // The math library is already loaded by whatever runs this code; only look in it.
        if (void* libm = dlopen ("libm.so.6", RTLD_LAZY | RTLD_NOLOAD))
        {
            auto* log = reinterpret_cast<LibraryMath::Function> (dlvsym (libm, "__log_finite", "GLIBC_2.15"));
            auto* exp = reinterpret_cast<LibraryMath::Function> (dlvsym (libm, "__exp_finite", "GLIBC_2.15"));
            dlclose (libm);

            if (log != nullptr && exp != nullptr && agreeWithLibrary (log, exp))
                return { log, exp };
        }
       #endif

        return {};
    }

}

// Plain log and exp from the start (constant initialisation, so even code running before this
// file's initialisers gets them); the cores replace them once found.
LibraryMath::Function LibraryMath::logarithm = libraryLog;
LibraryMath::Function LibraryMath::exponential = libraryExp;

namespace
{
    const bool coresLookedUp = []
    {
        const Cores cores = findCores();
        LibraryMath::logarithm = cores.log;
        LibraryMath::exponential = cores.exp;
        return true;
    }();
}

bool LibraryMath::usesLibraryCores() noexcept
{
    return logarithm != libraryLog;
}
