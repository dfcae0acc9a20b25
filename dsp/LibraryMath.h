#pragma once

// The C library's natural logarithm and exponential, bit for bit, called as directly as the
// library allows. The level control calls both on every loud sample, in its feedback loop;
// glibc's exported log and exp are wrappers that check their result to set errno (which this
// code never reads) around the cores that do the work, and the wrappers cost about a fifth of
// the two calls. glibc still exports the cores themselves, for programs once built with
// finite-only math, so where they can be found, and give exactly what log and exp give, they
// are called instead. Anywhere else these are log and exp.
namespace LibraryMath
{
    using Function = double (*) (double);

    // Written once before main() runs (or not at all), only read afterwards.
    extern Function logarithm;
    extern Function exponential;

    inline double log (double x) noexcept   { return logarithm (x); }
    inline double exp (double x) noexcept   { return exponential (x); }

    // Whether the cores were found and are in use, for tests and reports.
    bool usesLibraryCores() noexcept;

    // Looks for the cores and checks them against log and exp; the pair to use, which is log
    // and exp themselves where the cores are missing or differ. Run once before main(); any
    // thread may run it again.
    struct Functions
    {
        Function log, exp;
    };

    Functions lookUp() noexcept;
}
