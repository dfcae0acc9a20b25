#pragma once

#include "DesignUnits.h"
#include "ProcessRandom.h"
#include "StereoPair.h"

#include <cmath>

// A slow random level drift: the value glides (one-pole, 5 ms) towards a random target in
// (0, 1], and a new target is drawn whenever the value comes within 0.1 of the old one.
class RandomWalk
{
public:
    void setSampleRate (double sampleRate) noexcept
    {
        const double s = std::exp (-1.0 / (sampleRate * DesignUnits::tunedMilliseconds (5.0)));
        smoothing = stereoPair (s);
        oneMinusSmoothing = stereoPair (1.0 - s);
    }

    // The next value, in both lanes.
    StereoPair next() noexcept
    {
        if (std::abs (value[0] - target[0]) <= 0.1)
            target = stereoPair ((ProcessRandom::next() % numTargets + 1) * targetStep);

        value = value * smoothing + target * oneMinusSmoothing;
        return value;
    }

private:
    // Targets lie on a grid of 40000 steps of 2.5e-05, from 2.5e-05 up to 1.
    static constexpr int numTargets = 40000;
    static constexpr double targetStep = 2.5e-05;

    // Held in both lanes, ready for the stereo path.
    StereoPair smoothing {}, oneMinusSmoothing {};
    StereoPair value {}, target {};
};
