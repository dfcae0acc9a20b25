#pragma once

#include "Biquad.h"
#include "DecibelScale.h"
#include "LibraryMath.h"
#include "NoiseSequence.h"
#include "OnePole.h"
#include "RandomWalk.h"
#include "Waveshaper.h"

#include <array>
#include <limits>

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
    void seedNoise (juce::int64 seed) noexcept   { after.noise.setSeed (seed); }

    // A chunk of at most maxChunkFrames samples per channel, in place. The steps of the chain
    // take the chunk a short run of samples at a time, overlapping each other's runs, except
    // the level control, whose feedback from one sample to the next keeps it sample by sample.
    void processStereo (StereoPair* samples, int numSamples) noexcept;

    // Channel 0 alone, leaving channel 1's memory untouched.
    void processMono (double* samples, int numSamples) noexcept;

    // One sample at a time.
    StereoPair processStereo (StereoPair x) noexcept   { processStereo (&x, 1); return x; }
    double processMono (double x) noexcept              { processMono (&x, 1); return x; }

    double getDriveGain() const noexcept         { return driveGain[0]; }
    double getDriveTarget() const noexcept       { return driveTarget[0]; }
    double getNoiseAmplitude() const noexcept    { return noiseAmp[0]; }

    double getLevelEnvelope() const noexcept     { return levelEnvelope; }

    // The level control's gain for a smoothed squared level: a soft knee at offset dB below the
    // envelope's full scale (L = 0), near unity below it, and falling by |slope| dB for every
    // dB above it.
    static double levelControlGain (double envelope, double offset, double slope) noexcept;

private:
    // processStereo's body, once for each instruction-set path: the same stages with the same
    // operations, the AVX2 copy (fourLanes) encoded in three-operand form and using the
    // waveshaper's four-lane steps. Once the drive gain's glide has come to rest it stays
    // exactly where it is, and so does its make-up; driveSettled is the chunk's body for that
    // case.
    template <bool fourLanes>
    inline void processStereoChunk (StereoPair* samples, int numSamples) noexcept __attribute__ ((always_inline));
    template <bool driveSettled, bool fourLanes>
    inline void processStereoBlock (StereoPair* samples, int numSamples) noexcept __attribute__ ((always_inline));
   #if ORBEL_AVX2_PATH
    void processStereoAvx2 (StereoPair* samples, int numSamples) noexcept;
   #endif

    // levelControlGain for this stage's knee and slope. Below the knee the exponent is 0, the
    // exponential exactly 1 and the gain exactly quietGain, so only levels above it need the
    // exponential and the square root.
    double levelControlGain (double envelope) const noexcept
    {
        const double level = LibraryMath::log (std::abs (envelope)) * DecibelScale::decibelsPerNeper + levelOffset;

        if (! (level > 0.0))
            return quietGain;

        return kneeCurve (LibraryMath::exp (level * slope * DecibelScale::nepersPerDecibel));
    }

    // The same in both lanes of a pair, ready to scale a stereo sample. The vector square root
    // needs no check for a negative argument, which the knee's never is; nor does the
    // envelope, a smoothed square, need its magnitude taken.
    StereoPair levelControlGains (double envelope) const noexcept
    {
        const double level = LibraryMath::log (envelope) * DecibelScale::decibelsPerNeper + levelOffset;

        // The curve is worked out even at or under the knee, where it is not used: with nothing
        // but arithmetic between the two library calls, the values held across them are saved
        // once around both instead of around each.
        const StereoPair g = stereoPair (LibraryMath::exp (level * slope * DecibelScale::nepersPerDecibel)) * kneeScale;
        const StereoPair aboveKnee = g / sqrt (g * g + 1.0);
        return level > 0.0 ? aboveKnee : quietGains;
    }

    // Keeps the gain just under 1 below the knee.
    static constexpr double kneeScale = 25.0;

    // The gain for the exponential of the level above the knee times the slope.
    static double kneeCurve (double e) noexcept
    {
        const double g = e * kneeScale;
        return g / std::sqrt (g * g + 1.0);
    }

public:

private:
    // The make-up for the drive gain v at the shaper; divides only when v has moved.
    StereoPair makeUpFor (StereoPair v) noexcept
    {
        if (v[0] != makeUpDriveGain)
        {
            makeUpDriveGain = v[0];
            makeUp = shaperMakeUp / v;
        }

        return makeUp;
    }

    // Undoes the drive gain at the shaper's level (about 2^(1/6) / 4, the 4 being the fixed
    // push into the curve).
    static constexpr double shaperMakeUp = 0.28061551207733998;
    static constexpr double shaperPush = 4.0;

    Waveshaper waveshaper;
    Biquad preEmphasis;
    RandomWalk modulation;

    // Everything after the shaper, held together so a block loop takes one local copy.
    struct AfterShaper
    {
        Biquad deEmphasis, lowBump;
        OnePole toneLowPass, trebleShelf10k, trebleShelf14k, dcBlocker;
        NoiseSequence noise;
    };

    AfterShaper after;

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

    // The arguments of the last setParameters call; none yet.
    std::array<double, 6> appliedSettings { std::numeric_limits<double>::quiet_NaN() };

    // The drive gain the make-up was last worked out for (none yet), and that make-up.
    double makeUpDriveGain = std::numeric_limits<double>::quiet_NaN();
    StereoPair makeUp {};

    // Per sample of the chunk in hand: the drift's level factor and the make-up.
    StereoPair modulations[maxChunkFrames];
    StereoPair makeUps[maxChunkFrames];

    // The stereo chunk's output noise, drawn before the chunk is processed.
    StereoPair noises[maxChunkFrames];
};

inline double SaturationStage::levelControlGain (double envelope, double offset, double slope) noexcept
{
    const double level = std::log (std::abs (envelope)) * DecibelScale::decibelsPerNeper + offset;
    const double exponent = level > 0.0 ? level * slope * DecibelScale::nepersPerDecibel : 0.0;
    return kneeCurve (std::exp (exponent));
}
