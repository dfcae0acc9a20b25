#pragma once

#include "DesignUnits.h"

#include <cmath>

// Ratio of the output's running RMS to the input's, over about 0.6 s, scaled so the needle
// rests at 2^(-2/3) of the scale when the plug-in neither adds nor removes level.
class RmsRatioMeter
{
public:
    static constexpr double scale = 0.62996052494743604;

    void setSampleRate (double sampleRate) noexcept
    {
        c = std::exp (-1.0 / (DesignUnits::tunedMilliseconds (600.0) * sampleRate));
    }

    double update (double inLevel, double outLevel) noexcept
    {
        advance (inLevel, outLevel);
        return reading();
    }

    // The averages alone, for a loop that reads the meter once, after its last levels.
    void advance (double inLevel, double outLevel) noexcept
    {
        const double inSquared = inLevel * inLevel;
        const double outSquared = outLevel * outLevel;
        meanSquareIn = (meanSquareIn - inSquared) * c + inSquared;
        meanSquareOut = (meanSquareOut - outSquared) * c + outSquared;
    }

    double reading() const noexcept
    {
        if (meanSquareIn > 0.0)
            return std::sqrt (meanSquareOut) / std::sqrt (meanSquareIn) * scale;

        return scale;
    }

private:
    double c = 0.0;
    double meanSquareIn = 0.0, meanSquareOut = 0.0;
};
