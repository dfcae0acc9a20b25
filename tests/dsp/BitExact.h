#pragma once

#include <cstdint>
#include <cstring>

// Same bits, so a sign of zero or a NaN payload counts too.
inline bool sameBits (double a, double b)
{
    std::uint64_t x, y;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}
