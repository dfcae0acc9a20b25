#pragma once

#include "ChunkSize.h"
#include "CpuPath.h"
#include "HalfbandDownsampler.h"
#include "HalfbandUpsampler.h"

// The drive stage's nonlinearity, run at twice the host rate: zero-stuffing interpolation, a
// light smoother, an asymmetric algebraic sigmoid minus a drive-dependent even-order term, a
// first-order correction filter and decimation. The curve is computed directly, not looked up.
// Holds the state of both channels; the shape constants are shared.
class Waveshaper
{
public:
    static constexpr int oversampling = 2;

    // The smoother's time constant (and the correction filter built on it) at the host rate.
    void setSmoothing (double sampleRate, bool relaxed) noexcept;

    // Weight of the even-order term, growing with drive (driveDb from -40 to +20).
    void setEvenAmount (double driveDb) noexcept;

    // Curve asymmetry, asymmetry from 0 to 1.
    void setShape (double asymmetry, bool relaxed) noexcept;

    // One host sample per channel in, one out.
    StereoPair process (StereoPair p) noexcept
    {
        const auto up = upsampler.process (oversampling * p);
        const StereoPair first = shapeAndCorrect (up.first);
        const StereoPair second = shapeAndCorrect (up.second);
        return downsampler.process (first, second);
    }

    // Channel 0 only, leaving channel 1's state untouched.
    double process (double p) noexcept
    {
        const auto up = upsampler.process (0, oversampling * p);
        const double first = shapeAndCorrect (up.first);
        const double second = shapeAndCorrect (up.second);
        return downsampler.process (0, first, second);
    }

    // A block of host samples per channel, in place; at most maxChunkFrames.
    void process (StereoPair* samples, int numSamples) noexcept
    {
       #if ORBEL_AVX2_PATH
        if (CpuPaths::active() == CpuPath::avx2)
        {
            processAvx2 (samples, numSamples);
            return;
        }
       #endif

        runSteps (Steps (*this, samples), numSamples);
    }

    // Channel 0 alone, in place. Each host sample's two doubled-rate samples share a pair: the
    // smoother runs through them in turn, the curve and the correction take both at once.
    void process (double* samples, int numSamples) noexcept
    {
        runSteps (MonoSteps (*this, samples), numSamples);
    }

    // A block in its three steps, for a caller that runs the curve sample by sample among other
    // work: upsample a run of the chunk's samples (positions start to start + numSamples - 1),
    // then shape each of them in order, then downsample the same run; successive runs follow on
    // from each other as one block would, and finish() hands the curve's memories back at the
    // end. One class for each layout of the ticks, and a chunk goes through one of them alone:
    // Steps for a stereo pair on two lanes, MonoSteps for channel 0, StepsAvx2 for a stereo pair
    // on four lanes (WaveshaperStepsAvx2.h, compiled for AVX2).
    class Steps
    {
    public:
        Steps (Waveshaper& w, StereoPair* samplesToShape) noexcept
            : shaper (w), samples (samplesToShape), m (w.smoother), previous (w.previousCurve)
        {
        }

        void upsample (int start, int numSamples) noexcept
        {
            shaper.upsampler.process (samples + start, oversampling, firstTicks() + start, secondTicks() + start, numSamples);
        }

        void shape (int i) noexcept
        {
            firstTicks()[i] = shaper.shapeAndCorrect (firstTicks()[i], m, previous);
            secondTicks()[i] = shaper.shapeAndCorrect (secondTicks()[i], m, previous);
        }

        void downsample (int start, int numSamples) noexcept
        {
            shaper.downsampler.process (firstTicks() + start, secondTicks() + start, samples + start, numSamples);
        }

        void finish() noexcept
        {
            shaper.smoother = m;
            shaper.previousCurve = previous;
        }

    private:
        // Each host sample's first and second doubled-rate ticks, in two halves of the buffer.
        StereoPair* firstTicks() noexcept    { return shaper.ticks; }
        StereoPair* secondTicks() noexcept   { return shaper.ticks + maxChunkFrames; }

        Waveshaper& shaper;
        StereoPair* samples;
        StereoPair m, previous;
    };

    class MonoSteps
    {
    public:
        MonoSteps (Waveshaper& w, double* samplesToShape) noexcept
            : shaper (w), samples (samplesToShape), m (w.smoother[0]), previous (w.previousCurve[0])
        {
        }

        void upsample (int start, int numSamples) noexcept
        {
            shaper.upsampler.process (samples + start, oversampling, shaper.ticks + start, numSamples);
        }

        void shape (int i) noexcept
        {
            const auto& w = shaper;
            const StereoPair h = w.ticks[i];
            const double m0 = w.oneMinusB[0] * m + w.b[0] * h[0];
            m = w.oneMinusB[0] * m0 + w.b[0] * h[1];

            const StereoPair curve = w.shape (h, stereoPair (m0, m));
            shaper.ticks[i] = (curve - w.cPow * stereoPair (previous, curve[0])) * w.invPow;
            previous = curve[1];
        }

        void downsample (int start, int numSamples) noexcept
        {
            shaper.downsampler.process (shaper.ticks + start, samples + start, numSamples);
        }

        void finish() noexcept
        {
            shaper.smoother[0] = m;
            shaper.previousCurve[0] = previous;
        }

    private:
        Waveshaper& shaper;
        double* samples;
        double m, previous;
    };

   #if ORBEL_AVX2_PATH
    class StepsAvx2;
   #endif

    // The bare curve for a smoother output m; the branch follows the sign of the smoother's
    // input h.
    double shape (double h, double m) const noexcept
    {
        if (h > 0.0)
        {
            // Positive half: flatter and saturating at 1/e.
            const double em = e * m;
            const double p = em / std::sqrt (em * em + 1.0) * invE;
            const double m2 = m * m;
            const double q = m2 / std::sqrt (m2 * m2 + 1.0);
            return p - even[0] * q;
        }

        const double p = m / std::sqrt (m * m + 1.0);
        const double rm2 = rNeg * (m * m);
        const double q = rm2 / std::sqrt (rm2 * rm2 + 1.0) * invRNeg;
        return p - even[0] * q;
    }

    // The same for both channels, without a branch: each lane takes its half's factors from
    // the table, where the factors a half does not have are exactly 1.
    StereoPair shape (StereoPair h, StereoPair m) const noexcept
    {
        const auto& f = halves[laneBits (h > 0.0)];

        const StereoPair pIn = f.pIn * m;
        const StereoPair p = pIn / sqrt (pIn * pIn + 1.0) * f.pOut;

        const StereoPair qIn = f.qIn * (m * m);
        const StereoPair q = qIn / sqrt (qIn * qIn + 1.0) * f.qOut;

        return p - even * q;
    }


private:
    // A whole block through one of the step classes.
    template <typename StepsType>
    static void runSteps (StepsType&& steps, int numSamples) noexcept
    {
        steps.upsample (0, numSamples);

        for (int i = 0; i < numSamples; ++i)
            steps.shape (i);

        steps.downsample (0, numSamples);
        steps.finish();
    }

   #if ORBEL_AVX2_PATH
    // The stereo block with four lanes: the two channels of both doubled-rate samples, or of
    // both chains of a half-band filter, side by side; StepsAvx2's up- and downsampling.
    void processAvx2 (StereoPair* samples, int numSamples) noexcept;
    void upsampleAvx2 (const StereoPair* samples, int start, int numSamples) noexcept;
    void downsampleAvx2 (StereoPair* samples, int start, int numSamples) noexcept;
   #endif

    // Smoother, curve and correction filter at one doubled-rate tick.
    StereoPair shapeAndCorrect (StereoPair h) noexcept
    {
        return shapeAndCorrect (h, smoother, previousCurve);
    }

    // The same on a block loop's local copies of the smoother and the correction's memory.
    StereoPair shapeAndCorrect (StereoPair h, StereoPair& m, StereoPair& previous) const noexcept
    {
        m = oneMinusB * m + b * h;
        const StereoPair w = shape (h, m);
        const StereoPair z = (w - cPow * previous) * invPow;
        previous = w;
        return z;
    }

    double shapeAndCorrect (double h) noexcept
    {
        smoother[0] = oneMinusB[0] * smoother[0] + b[0] * h;
        const double w = shape (h, smoother[0]);
        const double z = (w - cPow[0] * previousCurve[0]) * invPow[0];
        previousCurve[0] = w;
        return z;
    }

    HalfbandUpsampler upsampler;
    HalfbandDownsampler downsampler;
    StereoPair smoother {};
    StereoPair previousCurve {};   // the correction filter's memory

    // Shared by both channels; held in both lanes, ready for the stereo path.
    StereoPair b {}, oneMinusB {}, invPow {}, cPow {};
    StereoPair even {};

    // The positive half is scaled by e inside and 1/e outside; the negative half's even term
    // by rNeg and 1/rNeg.
    double e = 0.0, invE = 0.0, rNeg = 0.0, invRNeg = 0.0;

    // The curve's factors for each pair of signs: index bit 0 set when the left lane's h is
    // positive, bit 1 for the right lane.
    struct HalfFactors
    {
        StereoPair pIn, pOut, qIn, qOut;
    };

    HalfFactors halves[4] {};

    // The doubled-rate samples of the chunk in hand.
    alignas (32) StereoPair ticks[2 * maxChunkFrames];
};
