#include "SaturationStage.h"

#include <algorithm>

namespace
{
    // ln 10 / 20: decibels to natural-log gain. The treble shelves use a rounded 0.115.
    constexpr double nepersPerDecibel = 0.1151292546497;
    constexpr double shelfNepersPerDecibel = 0.115;

    constexpr double twoPi = 6.2831853071795862;
}

void SaturationStage::setParameters (bool relaxed, double sampleRate, double driveDb,
                                     double freqResponse, double trimFactor, double asymmetry) noexcept
{
    const bool r = relaxed;
    const double fs = sampleRate;

    // The drive glides: 1 % of a jump is left after 50 ms (ln 0.01 over 50 ms).
    driveSmoothing = stereoPair (std::exp (-4.6051701859880909 / (50.0 * fs * 0.001)));

    // About -8 dB, balancing the relaxed correction filter's lift.
    relaxedGain = stereoPair (r ? 0.39810717055350453 : 1.0);
    noiseAmp = stereoPair (r ? 8.5e-06 : 1.5e-06);

    waveshaper.setSmoothing (fs, r);

    // 5 Hz.
    dcBlocker.setCoefficient (fs, 0.031830988618379068);
    dcBlocker.setShelf (0.0);

    // The level control: knee, attack and release of about 0.8 ms (0.2 ms relaxed) written as
    // milliseconds times the single-precision value of 0.001, and a ratio of 21:10 (27:10).
    levelOffset = 55.0;
    envelopeSmoothing = std::exp (-1.0 / (fs * (r ? 0.00020000000949949026 : 0.000800000037997961)));
    slope = r ? -0.62962962962962965 : -0.52380952380952384;

    // L = 0 lies at exp (-levelOffset / (20 / ln 10)); log (0) gives the gain below the knee.
    quietEnvelope = std::exp (-levelOffset / 8.6858896380650368) * 0.99;
    quietGain = levelControlGain (0.0, levelOffset, slope);
    quietGains = stereoPair (quietGain);

    driveTarget = stereoPair (std::exp (driveDb * nepersPerDecibel));

    waveshaper.setEvenAmount (driveDb);

    // 14 kHz shelf: lifts the top as the drive falls and the asymmetry rises.
    trebleShelf14k.setCoefficient (fs, 1.1368210220849668e-05);
    trebleShelf14k.setShelf (std::exp (std::max (0.0, 60.0 - (driveDb + 40.0)) * asymmetry * 0.17
                                       * shelfNepersPerDecibel) - 1.0);

    // Emphasis around the shaper: FreqResponse tilts how much treble is driven into it, and
    // relaxed pulls the treble out of the drive.
    const double emphasisDb = 0.5 * freqResponse + (r ? -8.3 : 0.0);

    // 2374 Hz before, 3374 Hz after.
    preEmphasis.setCoefficients (Biquad::highShelf (14916.281919244338, fs,
                                                    std::exp (emphasisDb * nepersPerDecibel), 0.4));
    deEmphasis.setCoefficients (Biquad::highShelf (21199.467226423923, fs,
                                                   std::exp (emphasisDb * -nepersPerDecibel), 0.4));

    // Treble roll-off at 12 kHz (20 kHz relaxed), closing in as FreqResponse goes positive.
    const double highCorner = r ? 20000.0 : 12000.0;
    const double toneCorner = freqResponse > 0.0
                                  ? highCorner - 6000.0 * std::pow (0.05 * std::abs (freqResponse), 0.3)
                                  : highCorner;
    toneLowPass.setCoefficient (fs, 1.0 / (toneCorner * twoPi));
    toneLowPass.setShelf (0.0);

    // 56 Hz bump, fuller at low drive and towards either end of FreqResponse.
    const double bumpDb = (r ? -0.67 : 0.0)
                        + ((30.0 - (driveDb + 40.0)) * 0.02 + std::abs (freqResponse) * (r ? 0.3 : 0.05));
    lowBump.setCoefficients (Biquad::peaking (351.85837720205683, fs, std::exp (bumpDb * nepersPerDecibel)));

    // 10 kHz shelf: brighter with positive FreqResponse, darker with asymmetry when relaxed.
    trebleShelf10k.setCoefficient (fs, 1.5915494309189534e-05);
    trebleShelf10k.setShelf (std::exp (((freqResponse > 0.0 ? 0.7 * freqResponse : 0.0)
                                        - (r ? 10.3 * asymmetry : 0.0)) * shelfNepersPerDecibel) - 1.0);

    modulation.setSampleRate (fs);

    // The drift's depth grows steeply with the trim: none at -20 dB.
    depth = stereoPair (std::pow (trimFactor, 5.0) * 10.5);

    waveshaper.setShape (asymmetry, r);
}
