#include "look/NeedlePosition.h"

#include <cmath>

float NeedlePosition::forMeterValue (double meterValue, int vuMode) noexcept
{
    const auto showsLevel = vuMode < 2;
    const auto m = showsLevel ? meterValue * (1.0 / levelFullScale) : meterValue;

    // Limiting before the conversion to float gives the same value and keeps an out-of-range
    // double away from the conversion.
    if (std::isnan (m) || m <= 0.0)
        return 0.0f;

    return m >= 1.0 ? 1.0f : (float) m;
}
