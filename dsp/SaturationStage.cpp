#include "SaturationStage.h"

#include "DesignUnits.h"
#include "WaveshaperStepsAvx2.h"

#include <algorithm>
#include <array>

namespace
{
    using DecibelScale::nepersPerDecibel;
    using DecibelScale::shelfNepersPerDecibel;
    using DesignUnits::angular;
    using DesignUnits::timeConstant;
    using DesignUnits::tunedMilliseconds;

    // ln 0.01, written out: the C library's logarithm is not available at compile time.
    constexpr double lnOnePercent = -4.6051701859880909;

    // Runs count samples (0 to count - 1) of each step, the steps taking turns two samples at a
    // time. Beside the level control, whose library calls keep nothing in registers, the other
    // steps' filter memories are then put away and fetched back once for two samples instead of
    // once for each.
    template <typename... Steps>
    inline __attribute__ ((always_inline))
    void takeTurns (int count, Steps&&... steps) noexcept
    {
        int k = 0;

        for (; k + 2 <= count; k += 2)
            ((steps (k), steps (k + 1)), ...);

        for (; k < count; ++k)
            (steps (k), ...);
    }

    // A software pipeline over short runs of a chunk. While the level control works through
    // run r (intoShaper), waiting on its logarithm and exponential, the waveshaper's curve
    // shapes run r - 1 (already upsampled) and the filters after the shaper (outOfShaper) finish
    // run r - 2 (already decimated); the shaper's steps (one of the Waveshaper::Steps classes)
    // upsample and downsample a whole run at a time. On quiet passages the level control has
    // nothing to wait for, and the steps are faster apart; aboveQuiet says, between runs,
    // whether the level control's envelope is where it needs the logarithm. Every step still
    // meets the samples in order, so the result is that of running them one after another.
    template <typename AboveQuiet, typename IntoShaper, typename ShaperSteps, typename OutOfShaper>
    inline __attribute__ ((always_inline))
    void runPipelined (int numSamples, AboveQuiet&& aboveQuiet, IntoShaper&& intoShaper, ShaperSteps&& shaper,
                       OutOfShaper&& outOfShaper) noexcept
    {
        constexpr int runLength = 32;
        int upsampled = 0, curved = 0, downsampled = 0, finished = 0;

        // The curve through all that is upsampled, the filters after the shaper through all
        // that is decimated, then the newly curved samples decimated.
        const auto catchUp = [&]
        {
            for (; curved < upsampled; ++curved)
                shaper.shape (curved);

            for (; finished < downsampled; ++finished)
                outOfShaper (finished);

            shaper.downsample (downsampled, curved - downsampled);
            downsampled = curved;
        };

        for (int start = 0; start < numSamples; start += runLength)
        {
            const int end = std::min (start + runLength, numSamples);
            int i = start;

            if (aboveQuiet())
            {
                const int withCurve = std::min (end - i, upsampled - curved);
                const int withBoth = std::min (withCurve, downsampled - finished);

                takeTurns (withBoth, [&, i] (int k) { intoShaper (i + k); },
                                     [&, c = curved] (int k) { shaper.shape (c + k); },
                                     [&, finished] (int k) { outOfShaper (finished + k); });
                i += withBoth;
                curved += withBoth;
                finished += withBoth;

                // The first run after the chunk's first has no decimated run to finish yet.
                takeTurns (withCurve - withBoth, [&, i] (int k) { intoShaper (i + k); },
                                                 [&, c = curved] (int k) { shaper.shape (c + k); });
                i += withCurve - withBoth;
                curved += withCurve - withBoth;
            }

            for (; i < end; ++i)
                intoShaper (i);

            catchUp();
            shaper.upsample (start, end - start);
            upsampled = end;
        }

        // The last run's curve beside the run before it through the filters after the shaper.
        const int drained = std::min (upsampled - curved, downsampled - finished);
        takeTurns (drained, [&, c = curved] (int k) { shaper.shape (c + k); },
                            [&, finished] (int k) { outOfShaper (finished + k); });
        curved += drained;
        finished += drained;

        catchUp();

        for (; finished < downsampled; ++finished)
            outOfShaper (finished);

        shaper.finish();
    }
}

void SaturationStage::setParameters (bool relaxed, double sampleRate, double driveDb,
                                     double freqResponse, double trimFactor, double asymmetry) noexcept
{
    // Hosts send the same settings block after block; the designs below only need redoing
    // when one of them moves.
    const std::array<double, 6> settings { relaxed ? 1.0 : 0.0, sampleRate, driveDb, freqResponse, trimFactor, asymmetry };

    if (settings == appliedSettings)
        return;

    appliedSettings = settings;

    const bool r = relaxed;
    const double fs = sampleRate;

    // The drive glides: 1 % of a jump is left after 50 ms.
    driveSmoothing = stereoPair (std::exp (lnOnePercent / (50.0 * fs * 0.001)));

    // About -8 dB, balancing the relaxed correction filter's lift.
    relaxedGain = stereoPair (r ? 0.39810717055350453 : 1.0);
    noiseAmp = stereoPair (r ? 8.5e-06 : 1.5e-06);

    waveshaper.setSmoothing (fs, r);

    after.dcBlocker.setCoefficient (fs, timeConstant (5.0));
    after.dcBlocker.setShelf (0.0);

    // The level control: knee, attack and release of 0.8 ms (0.2 ms relaxed), and a ratio of
    // 21:10 (27:10), which loses 1 - 10/21 dB for every dB above the knee.
    levelOffset = 55.0;
    envelopeSmoothing = std::exp (-1.0 / (fs * tunedMilliseconds (r ? 0.2 : 0.8)));
    slope = r ? 10.0 / 27.0 - 1.0 : 10.0 / 21.0 - 1.0;

    // L = 0 lies at exp (-levelOffset / (20 / ln 10)); log (0) gives the gain below the knee.
    quietEnvelope = std::exp (-levelOffset / DecibelScale::decibelsPerNeper) * 0.99;
    quietGain = levelControlGain (0.0, levelOffset, slope);
    quietGains = stereoPair (quietGain);

    driveTarget = stereoPair (std::exp (driveDb * nepersPerDecibel));

    waveshaper.setEvenAmount (driveDb);

    // 14 kHz shelf: lifts the top as the drive falls and the asymmetry rises.
    after.trebleShelf14k.setCoefficient (fs, timeConstant (14000.0));
    after.trebleShelf14k.setShelf (std::exp (std::max (0.0, 60.0 - (driveDb + 40.0)) * asymmetry * 0.17
                                       * shelfNepersPerDecibel) - 1.0);

    // Emphasis around the shaper: FreqResponse tilts how much treble is driven into it, and
    // relaxed pulls the treble out of the drive.
    const double emphasisDb = 0.5 * freqResponse + (r ? -8.3 : 0.0);

    // The two corners differ on purpose: the de-emphasis sits 1 kHz above the pre-emphasis.
    preEmphasis.setCoefficients (Biquad::highShelf (angular (2374.0), fs,
                                                    std::exp (emphasisDb * nepersPerDecibel), 0.4));
    after.deEmphasis.setCoefficients (Biquad::highShelf (angular (3374.0), fs,
                                                   std::exp (emphasisDb * -nepersPerDecibel), 0.4));

    // Treble roll-off at 12 kHz (20 kHz relaxed), closing in as FreqResponse goes positive.
    const double highCorner = r ? 20000.0 : 12000.0;
    const double toneCorner = freqResponse > 0.0
                                  ? highCorner - 6000.0 * std::pow (0.05 * std::abs (freqResponse), 0.3)
                                  : highCorner;
    after.toneLowPass.setCoefficient (fs, 1.0 / (toneCorner * DesignUnits::twoPi));
    after.toneLowPass.setShelf (0.0);

    // A bump at 56 Hz, fuller at low drive and towards either end of FreqResponse.
    const double bumpDb = (r ? -0.67 : 0.0)
                        + ((30.0 - (driveDb + 40.0)) * 0.02 + std::abs (freqResponse) * (r ? 0.3 : 0.05));
    after.lowBump.setCoefficients (Biquad::peaking (angular (56.0), fs, std::exp (bumpDb * nepersPerDecibel)));

    // 10 kHz shelf: brighter with positive FreqResponse, darker with asymmetry when relaxed.
    after.trebleShelf10k.setCoefficient (fs, timeConstant (10000.0));
    after.trebleShelf10k.setShelf (std::exp (((freqResponse > 0.0 ? 0.7 * freqResponse : 0.0)
                                        - (r ? 10.3 * asymmetry : 0.0)) * shelfNepersPerDecibel) - 1.0);

    modulation.setSampleRate (fs);

    // The drift's depth grows steeply with the trim: none at -20 dB.
    depth = stereoPair (std::pow (trimFactor, 5.0) * 10.5);

    waveshaper.setShape (asymmetry, r);
}

void SaturationStage::processStereo (StereoPair* x, int numSamples) noexcept
{
    jassert (numSamples <= maxChunkFrames);

   #if ORBEL_AVX2_PATH
    if (CpuPaths::active() == CpuPath::avx2)
    {
        processStereoAvx2 (x, numSamples);
        return;
    }
   #endif

    processStereoChunk<false> (x, numSamples);
}

#if ORBEL_AVX2_PATH
// Flattened: the curve's AVX2 step is inlined into the loops that run it.
__attribute__ ((target ("avx2"), flatten))
void SaturationStage::processStereoAvx2 (StereoPair* x, int numSamples) noexcept
{
    processStereoChunk<true> (x, numSamples);
}
#endif

template <bool fourLanes>
inline void SaturationStage::processStereoChunk (StereoPair* x, int numSamples) noexcept
{
    // The glide ends where a step no longer moves the gain (short of the target by a rounding
    // error or two); from there every step gives the same gain again.
    const double nextGain = ((driveGain - driveTarget) * driveSmoothing + driveTarget)[0];

    if (nextGain == driveGain[0] && makeUpDriveGain == driveGain[0])
        processStereoBlock<true, fourLanes> (x, numSamples);
    else
        processStereoBlock<false, fourLanes> (x, numSamples);
}

template <bool driveSettled, bool fourLanes>
inline void SaturationStage::processStereoBlock (StereoPair* x, int numSamples) noexcept
{
    // The filters run on local copies so their memories stay in registers.
    auto gain = driveGain;
    auto emphasis = preEmphasis;
    auto walk = modulation;
    double envelope = levelEnvelope;
    double mid = prevMid;
    auto chain = after;
    const StereoPair settledMakeUp = makeUp;

    // Drive gain, pre-emphasis, drift and the level control, up to the shaper. The level
    // control is driven by its own previous output, a feedback design, so it goes sample by
    // sample.
    const auto intoShaper = [&] (int i)
    {
        StereoPair v = gain;

        if constexpr (! driveSettled)
        {
            v = gain = (gain - driveTarget) * driveSmoothing + driveTarget;
            makeUps[i] = makeUpFor (v);
        }

        const StereoPair mod = walk.next() * depth + 1.0;
        const StereoPair emphasised = emphasis.process (x[i] * v) * mod;
        modulations[i] = mod;

        const double q = mid * mid;
        envelope = (envelope - q) * envelopeSmoothing + q;

        StereoPair k = quietGains;

        if (! (envelope < quietEnvelope))
            k = levelControlGains (envelope);

        const StereoPair controlled = emphasised * k;
        mid = (controlled[0] + controlled[1]) * 0.5;
        x[i] = shaperPush * controlled;
    };

    // From the shaper's output on.
    const auto outOfShaper = [&] (int i)
    {
        StereoPair o = x[i] * (driveSettled ? settledMakeUp : makeUps[i]) * relaxedGain;

        o = chain.deEmphasis.process (o);
        o = chain.toneLowPass.lowPass (o);
        o = chain.lowBump.process (o);
        o = chain.trebleShelf10k.highShelf (o);
        o = chain.trebleShelf14k.highShelf (o);

        o = o / modulations[i];
        o = o + noises[i] * noiseAmp;

        x[i] = chain.dcBlocker.highPass (o);
    };

    // One-sided noise, left draw first; its mean goes with the DC blocker.
    chain.noise.fill (reinterpret_cast<double*> (noises), 2 * numSamples);

    const auto aboveQuiet = [&] { return ! (envelope < quietEnvelope); };

   #if ORBEL_AVX2_PATH
    if constexpr (fourLanes)
        runPipelined (numSamples, aboveQuiet, intoShaper, Waveshaper::StepsAvx2 (waveshaper, x), outOfShaper);
    else
   #endif
        runPipelined (numSamples, aboveQuiet, intoShaper, Waveshaper::Steps (waveshaper, x), outOfShaper);

    driveGain = gain;
    preEmphasis = emphasis;
    modulation = walk;
    levelEnvelope = envelope;
    prevMid = mid;
    after = chain;
}

void SaturationStage::processMono (double* x, int numSamples) noexcept
{
    jassert (numSamples <= maxChunkFrames);

    double gain = driveGain[0];
    auto dither = ditherState;
    auto emphasis = preEmphasis;
    auto walk = modulation;
    double envelope = levelEnvelope;
    double mid = prevMid;
    auto chain = after;

    const auto intoShaper = [&] (int i)
    {
        const double v = gain = (gain - driveTarget[0]) * driveSmoothing[0] + driveTarget[0];

        // A tiny gain dither from a congruential generator of period 139968.
        dither = (dither * 3877 + 29573) % 139968;
        const double a = x[i] * (v + (1.0 + 2 * dither * (-1.0 / 139968.0)) * 1e-05);

        const double mod = walk.next()[0] * depth[0] + 1.0;
        const double emphasised = emphasis.process (0, a) * mod;
        modulations[i][0] = mod;
        makeUps[i][0] = makeUpFor (stereoPair (v))[0];

        const double q = mid * mid;
        envelope = (envelope - q) * envelopeSmoothing + q;

        double k = quietGain;

        if (! (envelope < quietEnvelope))
            k = levelControlGain (envelope);

        mid = emphasised * k;
        x[i] = shaperPush * mid;
    };

    const auto outOfShaper = [&] (int i)
    {
        double o = x[i] * makeUps[i][0];

        o = chain.deEmphasis.process (0, o);
        o = chain.toneLowPass.lowPass (0, o);
        o = chain.lowBump.process (0, o);
        o = chain.trebleShelf10k.highShelf (0, o);
        o = chain.trebleShelf14k.highShelf (0, o);

        o = o / modulations[i][0];
        o = o + chain.noise.nextDouble() * noiseAmp[0];

        // Here the relaxed attenuation comes last, so it also lowers the noise.
        x[i] = chain.dcBlocker.highPass (0, o) * relaxedGain[0];
    };

    runPipelined (numSamples, [&] { return ! (envelope < quietEnvelope); }, intoShaper,
                  Waveshaper::MonoSteps (waveshaper, x), outOfShaper);

    driveGain[0] = gain;
    ditherState = dither;
    preEmphasis = emphasis;
    modulation = walk;
    levelEnvelope = envelope;
    prevMid = mid;
    after = chain;
}
