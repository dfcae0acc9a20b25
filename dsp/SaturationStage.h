#pragma once

#include "Biquad.h"
#include "NoiseSequence.h"
#include "OnePole.h"
#include "RandomWalk.h"
#include "Waveshaper.h"

// The drive chain that gives the plug-in its character. Per sample: drive gain, treble
// pre-emphasis, a slow random level drift, a feedback level control, the oversampled
// waveshaper, the drive gain undone, de-emphasis, treble roll-off, a low bump, two treble
// shelves, the drift undone, a very low output noise, and DC removal. One instance serves a
// stereo pair, or channel 0 alone through the mono entry point.
class SaturationStage
{
public:
    // Called once per block. driveDb from -40 to +20, freqResponse from -10 to 10, trimFactor
    // from 0 to 0.4, asymmetry from 0 to 1.
    void setParameters (bool relaxed, double sampleRate, double driveDb, double freqResponse,
                        double trimFactor, double asymmetry) noexcept;

    // Restarts the output noise from a known seed, so that two stages fed alike give identical
    // output. The noise source is seeded randomly at construction.
    void seedNoise (juce::int64 seed) noexcept   { noise.setSeed (seed); }

    StereoPair processStereo (StereoPair x) noexcept;
    double processMono (double x) noexcept;

    double getDriveGain() const noexcept         { return driveGain[0]; }
    double getDriveTarget() const noexcept       { return driveTarget[0]; }
    double getNoiseAmplitude() const noexcept    { return noiseAmp[0]; }

    double getLevelEnvelope() const noexcept     { return levelEnvelope; }

    // The level control's gain for a smoothed squared level: a soft knee at offset dB below the
    // envelope's full scale (L = 0), near unity below it, and falling by |slope| dB for every
    // dB above it.
    static double levelControlGain (double envelope, double offset, double slope) noexcept;

private:
    double nextLevelControlGain() noexcept;
    StereoPair nextLevelControlGainPair() noexcept;

    // Undoes the drive gain at the shaper's level (about 2^(1/6) / 4, the 4 being the fixed
    // push into the curve).
    static constexpr double shaperMakeUp = 0.28061551207733998;
    static constexpr double shaperPush = 4.0;

    Waveshaper waveshaper;
    Biquad preEmphasis, deEmphasis, lowBump;
    OnePole toneLowPass, trebleShelf10k, trebleShelf14k, dcBlocker;
    RandomWalk modulation;
    NoiseSequence noise;

    std::int32_t ditherState = 0;

    // The drive glide, the same in both lanes.
    StereoPair driveGain {}, driveTarget {}, driveSmoothing {};
    StereoPair relaxedGain = stereoPair (1.0);
    StereoPair noiseAmp = stereoPair (1e-11);
    StereoPair depth {};   // the same in both lanes
    double levelOffset = 0.0, envelopeSmoothing = 0.0, slope = 0.0;
    double prevMid = 0.0, levelEnvelope = 0.0;

    // Below this envelope the level control certainly sits under its knee (with a margin of
    // 1 %, far beyond any rounding of the logarithm), where its gain is the constant
    // quietGain; quiet passages then skip the logarithm. 0 until the first setParameters.
    double quietEnvelope = 0.0, quietGain = 0.0;
    StereoPair quietGains {};
};

inline double SaturationStage::levelControlGain (double envelope, double offset, double slope) noexcept
{
    // 20 / ln 10 and ln 10 / 20: decibels from and back to natural logs.
    constexpr double decibelsPerNeper = 8.6858896380650368;
    constexpr double nepersPerDecibel = 0.1151292546497;

    // Keeps the gain just under 1 below the knee.
    constexpr double kneeScale = 25.0;

    const double level = std::log (std::abs (envelope)) * decibelsPerNeper + offset;
    const double exponent = level > 0.0 ? level * slope * nepersPerDecibel : 0.0;
    const double g = std::exp (exponent) * kneeScale;
    return g / std::sqrt (g * g + 1.0);
}

inline double SaturationStage::nextLevelControlGain() noexcept
{
    // Driven by the previous sample's output of the level control: a feedback design.
    const double q = prevMid * prevMid;
    levelEnvelope = (levelEnvelope - q) * envelopeSmoothing + q;

    if (levelEnvelope < quietEnvelope)
        return quietGain;

    return levelControlGain (levelEnvelope, levelOffset, slope);
}

// The same gain in both lanes, for the stereo path.
inline StereoPair SaturationStage::nextLevelControlGainPair() noexcept
{
    const double q = prevMid * prevMid;
    levelEnvelope = (levelEnvelope - q) * envelopeSmoothing + q;

    if (levelEnvelope < quietEnvelope)
        return quietGains;

    return stereoPair (levelControlGain (levelEnvelope, levelOffset, slope));
}

// Forced inline: the block loop then keeps its state and constants in registers across the
// stage instead of saving and reloading them around a call.
forcedinline StereoPair SaturationStage::processStereo (StereoPair x) noexcept
{
    const StereoPair v = driveGain = (driveGain - driveTarget) * driveSmoothing + driveTarget;

    const StereoPair emphasised = preEmphasis.process (x * v);

    const StereoPair mod = modulation.next() * depth + 1.0;
    const StereoPair k = nextLevelControlGainPair();

    const StereoPair controlled = emphasised * mod * k;
    prevMid = (controlled[0] + controlled[1]) * 0.5;

    StereoPair o = waveshaper.process (shaperPush * controlled);
    o = o * (shaperMakeUp / v) * relaxedGain;

    o = deEmphasis.process (o);
    o = toneLowPass.lowPass (o);
    o = lowBump.process (o);
    o = trebleShelf10k.highShelf (o);
    o = trebleShelf14k.highShelf (o);

    o = o / mod;

    // One-sided noise, left draw first; its mean goes with the DC blocker.
    const double noiseL = noise.nextDouble();
    const double noiseR = noise.nextDouble();
    o = o + stereoPair (noiseL, noiseR) * noiseAmp;

    return dcBlocker.highPass (o);
}

forcedinline double SaturationStage::processMono (double x) noexcept
{
    const double v = driveGain[0] = (driveGain[0] - driveTarget[0]) * driveSmoothing[0] + driveTarget[0];

    // A tiny gain dither from a congruential generator; 1 / 139968 is its period.
    ditherState = (ditherState * 3877 + 29573) % 139968;
    const double a = x * (v + (1.0 + 2 * ditherState * -7.144490169181527e-06) * 1e-05);

    const double emphasised = preEmphasis.process (0, a);

    const double mod = modulation.next()[0] * depth[0] + 1.0;
    const double k = nextLevelControlGain();

    const double controlled = emphasised * mod * k;
    prevMid = controlled;

    double o = waveshaper.process (shaperPush * controlled);
    o = o * (shaperMakeUp / v);

    o = deEmphasis.process (0, o);
    o = toneLowPass.lowPass (0, o);
    o = lowBump.process (0, o);
    o = trebleShelf10k.highShelf (0, o);
    o = trebleShelf14k.highShelf (0, o);

    o = o / mod;
    o = o + noise.nextDouble() * noiseAmp[0];

    // Here the relaxed attenuation comes last, so it also lowers the noise.
    return dcBlocker.highPass (0, o) * relaxedGain[0];
}
