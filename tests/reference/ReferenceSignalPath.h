/*
 * Holds a scalar double-precision model of the signal path, built from small filter structs that
 * each keep two channels of state. SignalPath::process runs one block: it trims the input, delays
 * a dry copy by four samples, optionally bleeds each side into the other, and runs
 * SaturationStage. It then crossfades the dry copy into the scaled wet signal and updates a meter.
 * SaturationStage owns its filters, the modulation random walk, the dither counter and the noise
 * generator, and setParameters recomputes their coefficients without clearing any filter state.
 * Construct with a noise seed and call prepare before the first process call.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstdlib>

// A second, deliberately plain implementation of the whole signal path: one scalar statement per
// step of the algorithm, no layout tricks, no shared code with the product. Tests run it beside
// the processor on the same input, noise seed and rand() sequence and expect the same samples.
// It draws its random-walk targets from the C library's rand() itself, so seed that with
// std::srand before a run.
namespace reference
{
    struct Biquad
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        // Index 0 and 1 hold separate histories, so processing the left channel never disturbs the
        // right one's state.
        double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};

        double process (int ch, double x)
        {
            const double y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
            x2[ch] = x1[ch];
            x1[ch] = x;
            y2[ch] = y1[ch];
            y1[ch] = y;
            return y;
        }

        // K is divided by fs and fed to sin and cos, so it is an angular frequency in radians per
        // second. A sets the shelf level and D widens or narrows the transition through beta; all
        // five coefficients are normalised by a0.
        void highShelf (double K, double fs, double A, double D)
        {
            const double w = K / fs;
            const double s = std::sin (w), c = std::cos (w);
            const double beta = std::sqrt (A) * s / D;
            const double a0 = (A + 1.0) - (A - 1.0) * c + beta;
            b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
            b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
            a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
        }

        // The bandwidth term comes from sinh of a scaled w over sin(w), and A multiplies or
        // divides alpha to set boost or cut. A equal to 1 makes numerator and denominator
        // identical, so the section passes its input through.
        void peaking (double K, double fs, double A)
        {
            const double w = K / fs;
            const double s = std::sin (w), c = std::cos (w);
            const double alpha = s * std::sinh (w * 0.62383246250395075 / s);
            const double a0 = 1.0 + alpha / A;
            b0 = (1.0 + alpha * A) / a0;
            b1 = -2.0 * c / a0;
            b2 = (1.0 - alpha * A) / a0;
            a1 = -2.0 * c / a0;
            a2 = (1.0 - alpha / A) / a0;
        }

        // twoQ divides sin(w) directly, so callers pass twice the Q; for example, prepare passes
        // 1.2 for the meter filter.
        void lowPass (double K, double fs, double twoQ)
        {
            const double w = K / fs;
            const double s = std::sin (w), c = std::cos (w);
            const double alpha = s / twoQ;
            const double a0 = 1.0 + alpha;
            b0 = 0.5 * (1.0 - c) / a0;
            b1 = (1.0 - c) / a0;
            b2 = 0.5 * (1.0 - c) / a0;
            a1 = -2.0 * c / a0;
            a2 = (1.0 - alpha) / a0;
        }
    };

    // One-pole smoother with state per channel. k is only read by highShelf and is set directly by
    // the caller, never by setCoefficient.
    struct OnePole
    {
        double fs = 44100.0, g = 0.0, k = 0.0;
        double s[2] {};

        // Changing the coefficient leaves s and k untouched, so recomputing it on every block does
        // not reset the filter.
        void setCoefficient (double sampleRate, double c)
        {
            fs = sampleRate;
            g = std::tan (1.0 / (1.0 + sampleRate * c));
        }

        void update (int ch, double x) { s[ch] = s[ch] + g * (x - s[ch]); }
        double lowPass (int ch, double x) { update (ch, x); return s[ch]; }
        double highPass (int ch, double x) { update (ch, x); return x - s[ch]; }
        // The high band (x minus the smoothed value) is added back scaled by k, so k = 0 returns x
        // unchanged while s still advances.
        double highShelf (int ch, double x) { update (ch, x); return x + k * (x - s[ch]); }
    };

    // Two chains of four sections run on every input. The output averages chain A's current result
    // with chain B's result from the previous call, which gives B a one-sample offset.
    struct HalfbandFilter
    {
        struct Section { double a, x1 = 0, x2 = 0, y1 = 0, y2 = 0; };

        Section chainA[4] { { 0.035832788431062107 }, { 0.2720401433964576 }, { 0.57205719723570025 }, { 0.82712476199732399 } };
        Section chainB[4] { { 0.1340901419430669 }, { 0.42432487127186852 }, { 0.70629214213863944 }, { 0.94150309417375511 } };
        double lastB = 0.0;

        // Each section computes y = x2 + a·(x − y2), using only values two samples back, and feeds
        // its output into the next section.
        static double run (Section (&chain)[4], double x)
        {
            for (auto& section : chain)
            {
                const double y = section.x2 + section.a * (x - section.y2);
                section.x2 = section.x1;
                section.x1 = x;
                section.y2 = section.y1;
                section.y1 = y;
                x = y;
            }

            return x;
        }

        double tick (double x)
        {
            const double yA = run (chainA, x);
            const double y = 0.5 * (yA + lastB);
            lastB = run (chainB, x);
            return y;
        }

        // Used for the oversampled samples whose output is discarded, so both chains and lastB
        // stay in step without forming an average.
        void advance (double x)
        {
            run (chainA, x);
            lastB = run (chainB, x);
        }
    };

    // Per-sample saturation: drive smoothing, pre-emphasis, random-walk gain modulation, level
    // control, 2× oversampled waveshaping, post filters, noise and a DC blocker.
    struct SaturationStage
    {
        HalfbandFilter upsampler[2], downsampler[2];
        OnePole toneLowPass, trebleShelf10k, trebleShelf14k, dcBlocker;
        Biquad preEmphasis, deEmphasis, lowBump;
        int modN = 0;
        double modStep = 0, modS = 0, modOneMinusS = 0, modValue = 0, modTarget = 0;
        int32_t ditherState = 0;
        juce::Random noise;
        double driveGain = 0, cD = 0, relaxedGain = 1.0;
        double b = 0, oneMinusB = 0, invPow = 0, cPow = 0, even = 0, e = 0, invE = 0, rNeg = 0, invRNeg = 0;
        double m[2] {}, wPrev[2] {};
        double mod[2] {}, depth = 0, driveTarget = 0, out[2] {};
        double levelOffset = 0, envCoef = 0, prevMid = 0, slope = 0, levelEnvelope = 0;
        int oversampling = 2;
        double noiseAmp = 1e-11;

        // Called on every block, so each smoother and filter keeps its state across parameter
        // changes. driveDb arrives as drive·6 − 40, so driveDb + 40 equals drive·6.
        void setParameters (bool r, double fs, double driveDb, double freqResponse, double trimFactor, double asymmetry)
        {
            cD = std::exp (-4.6051701859880909 / (50.0 * fs * 0.001));
            oversampling = 2;
            relaxedGain = r ? 0.39810717055350453 : 1.0;
            noiseAmp = r ? 8.5e-06 : 1.5e-06;
            const double tau = r ? 7.1832e-05 : 0.0035916;
            b = std::exp (-1.0 / (tau * fs));
            oneMinusB = 1.0 - b;
            invPow = 1.0 / std::pow (b, 3.131);
            cPow = std::pow (1.0 - b, 3.131);
            dcBlocker.setCoefficient (fs, 0.031830988618379068);
            dcBlocker.k = 0.0;
            levelOffset = 55.0;
            envCoef = std::exp (-1.0 / (fs * (r ? 0.00020000000949949026 : 0.000800000037997961)));
            slope = r ? -0.62962962962962965 : -0.52380952380952384;
            driveTarget = std::exp (driveDb * 0.1151292546497);
            even = 0.0121875 * (driveDb + 40.0) + 0.0125;
            trebleShelf14k.setCoefficient (fs, 1.1368210220849668e-05);
            // Once drive·6 reaches 60, the max clamps the exponent to 0, so k becomes 0 and this
            // shelf passes its input through.
            trebleShelf14k.k = std::exp (std::max (0.0, 60.0 - (driveDb + 40.0)) * asymmetry * 0.17 * 0.115) - 1.0;
            const double gE = 0.5 * freqResponse + (r ? -8.3 : 0.0);
            preEmphasis.highShelf (14916.281919244338, fs, std::exp (gE * 0.1151292546497), 0.4);
            deEmphasis.highShelf (21199.467226423923, fs, std::exp (gE * (-0.1151292546497)), 0.4);
            const double hc = r ? 20000.0 : 12000.0;
            // For example, freqResponse = 20 gives 0.05·20 = 1, so fc = hc − 6000: 6000 in normal
            // mode and 14000 in relaxed mode. Zero or negative values keep fc at hc.
            const double fc = freqResponse > 0.0 ? hc - 6000.0 * std::pow (0.05 * std::abs (freqResponse), 0.3) : hc;
            toneLowPass.setCoefficient (fs, 1.0 / (fc * 6.2831853071795862));
            toneLowPass.k = 0.0;
            const double gB = (r ? -0.67 : 0.0) + ((30.0 - (driveDb + 40.0)) * 0.02 + std::abs (freqResponse) * (r ? 0.3 : 0.05));
            lowBump.peaking (351.85837720205683, fs, std::exp (gB * 0.1151292546497));
            trebleShelf10k.setCoefficient (fs, 1.5915494309189534e-05);
            trebleShelf10k.k = std::exp (((freqResponse > 0.0 ? 0.7 * freqResponse : 0.0) - (r ? 10.3 * asymmetry : 0.0)) * 0.115) - 1.0;
            modN = 40000;
            modStep = 2.5e-05;
            modS = std::exp (-1.0 / (fs * 0.0050000002374872565));
            modOneMinusS = 1.0 - modS;
            // With trim 0, trimFactor is 0.2, so depth = 0.2^5 · 10.5 = 0.00336.
            depth = std::pow (trimFactor, 5.0) * 10.5;
            e = 1.0 - 0.1 * asymmetry;
            invE = 1.0 / e;
            rNeg = r ? 1.4 - 0.2 * asymmetry : 1.1 - 0.9 * asymmetry;
            invRNeg = 1.0 / rNeg;
        }

        // Random walk: the smoother chases a target, and a new target is drawn only when modValue
        // comes within 0.1 of it. This means rand() is called on some samples and not others, and
        // its sequence must match the processor's.
        double nextModulation()
        {
            // rand() % 40000 + 1 ranges from 1 to 40000, so with step 2.5e-5 the target lies
            // between 2.5e-5 and 1.0.
            if (std::abs (modValue - modTarget) <= 0.1)
                modTarget = ((std::rand() % modN) + 1) * modStep;

            modValue = modValue * modS + modTarget * modOneMinusS;
            return modValue;
        }

        // Uses prevMid, which is set by the previous sample's call, so the level control acts one
        // sample late.
        double levelControlGain()
        {
            const double q = prevMid * prevMid;
            levelEnvelope = (levelEnvelope - q) * envCoef + q;
            // An envelope of exactly 0 makes log return minus infinity, so L is negative and the
            // branch below chooses ex = 0.
            const double L = std::log (std::abs (levelEnvelope)) * 8.6858896380650368 + levelOffset;
            const double ex = L > 0.0 ? L * slope * 0.1151292546497 : 0.0;
            const double G = std::exp (ex) * 25.0;
            // G/sqrt(G²+1) stays below 1. With ex = 0, G = 25 and the gain is 25/sqrt(626) ≈
            // 0.9992, and a positive L lowers it further because slope is negative.
            return G / std::sqrt (G * G + 1.0);
        }

        // oversampling is set to 2 by setParameters. Step 0 takes the input and steps 1 onward
        // take zeros, then the downsampler keeps only step 0's output.
        double waveshape (int ch, double p)
        {
            double o = 0.0;

            for (int j = 0; j < oversampling; ++j)
            {
                // The input is scaled by the oversampling factor to make up for the inserted zero.
                const double u = j == 0 ? oversampling * p : 0.0;
                const double h = upsampler[ch].tick (u);
                // m is a one-pole smoothing of the upsampled value, with the new sample weighted
                // by b.
                m[ch] = oneMinusB * m[ch] + b * h;
                const double mm = m[ch];
                double P, Q;

                // The sign of h chooses the curve pair. With e = 1 and mm = 1, P = Q = 1/sqrt(2) ≈
                // 0.707.
                if (h > 0.0)
                {
                    P = (e * mm) / std::sqrt ((e * mm) * (e * mm) + 1.0) * invE;
                    Q = mm * mm / std::sqrt (mm * mm * (mm * mm) + 1.0);
                }
                else
                {
                    P = mm / std::sqrt (mm * mm + 1.0);
                    Q = (rNeg * (mm * mm)) / std::sqrt ((rNeg * (mm * mm)) * (rNeg * (mm * mm)) + 1.0) * invRNeg;
                }

                const double w = P - even * Q;
                // Reverses a one-pole step using the previous w for this channel, so wPrev must be
                // updated right after.
                const double z = (w - cPow * wPrev[ch]) * invPow;
                wPrev[ch] = w;

                if (j == 0)
                    o = downsampler[ch].tick (z);
                else
                    downsampler[ch].advance (z);
            }

            return o;
        }

        double postFilters (int ch, double o)
        {
            o = deEmphasis.process (ch, o);
            o = toneLowPass.lowPass (ch, o);
            o = lowBump.process (ch, o);
            o = trebleShelf10k.highShelf (ch, o);
            o = trebleShelf14k.highShelf (ch, o);
            return o;
        }

        // Both channels draw from the same modulation value and the same noise generator, left
        // before right. Swapping that order changes every noise sample.
        std::array<double, 2> processStereo (double xL, double xR)
        {
            // driveGain starts at 0 and moves toward driveTarget by cD each sample, so the first v
            // is driveTarget·(1 − cD), not zero.
            driveGain = (driveGain - driveTarget) * cD + driveTarget;
            const double v = driveGain;
            const double aL = xL * v, aR = xR * v;
            const double pL = preEmphasis.process (0, aL), pR = preEmphasis.process (1, aR);
            const double w = nextModulation();
            mod[0] = mod[1] = w * depth + 1.0;
            const double k = levelControlGain();
            const double sL = pL * mod[0] * k, sR = pR * mod[1] * k;
            // Feeds the next sample's levelControlGain.
            prevMid = (sL + sR) * 0.5;
            double oL = waveshape (0, 4.0 * sL);
            double oR = waveshape (1, 4.0 * sR);
            // Dividing by v removes the drive gain from the saturated signal.
            oL = oL * (0.28061551207733998 / v) * relaxedGain;
            oR = oR * (0.28061551207733998 / v) * relaxedGain;
            oL = postFilters (0, oL);
            oR = postFilters (1, oR);
            oL = oL / mod[0];
            oR = oR / mod[1];
            // nextDouble is never negative, so the noise carries a DC offset that the following
            // highPass removes.
            oL = oL + noise.nextDouble() * noiseAmp;
            oR = oR + noise.nextDouble() * noiseAmp;
            out[0] = dcBlocker.highPass (0, oL);
            out[1] = dcBlocker.highPass (1, oR);
            return { out[0], out[1] };
        }

        // Mono path. It adds a small dither term to the drive gain and applies relaxedGain after
        // the DC blocker, so out[0] holds the unscaled value.
        double processMono (double x)
        {
            driveGain = (driveGain - driveTarget) * cD + driveTarget;
            const double v = driveGain;
            // Integer counter that starts at 0, so the first value is 29573 and every later value
            // stays below 139968.
            ditherState = (ditherState * 3877 + 29573) % 139968;
            const double a = x * (v + (1.0 + 2 * ditherState * (-7.144490169181527e-06)) * 1e-05);
            const double p = preEmphasis.process (0, a);
            const double w = nextModulation();
            mod[0] = mod[1] = w * depth + 1.0;
            const double k = levelControlGain();
            const double s = p * mod[0] * k;
            prevMid = s;
            double o = waveshape (0, 4.0 * s);
            o = o * (0.28061551207733998 / v);
            o = postFilters (0, o);
            o = o / mod[0];
            o = o + noise.nextDouble() * noiseAmp;
            out[0] = dcBlocker.highPass (0, o);
            return out[0] * relaxedGain;
        }
    };

    // drive maps to driveDb = drive·6 − 40, and crosstalk is active only while crosstalkLevel is
    // above −120.
    struct Settings
    {
        float trim = 0.0f, drive = 0.0f, output = 0.0f, asymmetry = 5.0f, freqResponse = 0.0f, crosstalkLevel = -90.0f;
        bool relaxed = false;
        int vuMode = 0;
        bool bypass = false;
    };

    // The block driver around the stages: bypass, trim, crosstalk, saturation, output gain,
    // start-up fade, Relaxed ramps and the meter.
    class SignalPath
    {
    public:
        explicit SignalPath (juce::int64 noiseSeed) { saturation.noise.setSeed (noiseSeed); }

        // Must run before process, which uses sampleRate for every coefficient; it does not reset
        // any filter or meter state.
        void prepare (double rate)
        {
            sampleRate = rate;
            vuLowPass.lowPass (14.81036536692331, rate, 1.2);
            rmsCoefficient = std::exp (-1.0 / (0.6000000284984708 * rate));
        }

        // A single-channel buffer takes the mono path. Otherwise only channels 0 and 1 are read
        // and written.
        template <typename T>
        void process (juce::AudioBuffer<T>& buffer, const Settings& settings)
        {
            const int n = buffer.getNumSamples();
            const bool mono = buffer.getNumChannels() == 1;

            // Bypass still pushes samples through shiftDelay, so its output keeps the same
            // four-sample delay as the dry signal. It returns before mixAmount or lastRelaxed
            // change.
            if (settings.bypass)
            {
                for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, (T) shiftDelay (ch, (double) buffer.getSample (ch, i)));

                return;
            }

            // outputGain passes through float, so it carries float precision even though it is
            // stored as a double.
            const float trimGain = (float) std::exp (settings.trim * 0.1151292546497);
            const double outputGain = (float) std::exp (settings.output * 0.1151292546497);
            const float driveDb = settings.drive * 6.0f - 40.0f;
            const double crosstalkGain = std::exp (((double) settings.crosstalkLevel + 24.0) * 0.1151292546497);
            shelfIntoLeft.highShelf (24146.28113549115, sampleRate, 1.7782794100389026, 0.39);
            shelfIntoRight.highShelf (23876.104167282429, sampleRate, 1.7378008287493565, 0.39);
            const bool crosstalkOn = settings.crosstalkLevel > -120.0f;

            saturation.setParameters (settings.relaxed, sampleRate, driveDb, settings.freqResponse,
                                      0.01 * settings.trim + 0.2, 0.1 * settings.asymmetry);

            // When the relaxed flag changes, the input is faded in across the block here and the
            // output is faded in again after processing.
            if (settings.relaxed != lastRelaxed)
                buffer.applyGainRamp (0, n, T (0), T (1));

            // Trim is applied in place first, so the delayed dry copy also includes it.
            for (int ch = 0; ch < (mono ? 1 : 2); ++ch)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), (T) trimGain, n);

            for (int i = 0; i < n; ++i)
            {
                if (mono)
                {
                    const double x = buffer.getSample (0, i);
                    const double dry = shiftDelay (0, x);
                    advanceMix();
                    const double y = saturation.processMono (x);
                    // mixAmount starts at 0 and is advanced before use, so the first sample is dry
                    // + 0.01·(wet − dry).
                    const double out = dry + (outputGain * y - dry) * mixAmount;
                    buffer.setSample (0, i, (T) out);
                    updateMeter (settings.vuMode, std::abs (x), std::abs (out));
                }
                else
                {
                    double xL = buffer.getSample (0, i), xR = buffer.getSample (1, i);
                    const double dryL = shiftDelay (0, xL), dryR = shiftDelay (1, xR);
                    advanceMix();

                    // Both bleeds are computed from the un-mixed xL and xR, which is why the new
                    // left value is held in newL until the right channel is done.
                    if (crosstalkOn)
                    {
                        const double bleedL = shelfIntoLeft.process (0, xR);
                        const double newL = xL + crosstalkGain * bleedL;
                        const double bleedR = shelfIntoRight.process (1, xL);
                        xR = xR + crosstalkGain * bleedR;
                        xL = newL;
                    }

                    const auto y = saturation.processStereo (xL, xR);
                    const double outL = dryL + (outputGain * y[0] - dryL) * mixAmount;
                    const double outR = dryR + (outputGain * y[1] - dryR) * mixAmount;
                    buffer.setSample (0, i, (T) outL);
                    buffer.setSample (1, i, (T) outR);
                    updateMeter (settings.vuMode, (std::abs (xL) + std::abs (xR)) / 2.0, (std::abs (outL) + std::abs (outR)) / 2.0);
                }
            }

            if (settings.relaxed != lastRelaxed)
                buffer.applyGainRamp (0, n, T (0), T (1));

            lastRelaxed = settings.relaxed;
        }

        double meterValue = 1.0;

    private:
        // Returns the input from four calls earlier; the first four calls return 0.
        double shiftDelay (int ch, double x)
        {
            auto& d = delay[(size_t) ch];
            d[4] = d[3];
            d[3] = d[2];
            d[2] = d[1];
            d[1] = d[0];
            d[0] = x;
            return d[4];
        }

        // Moves mixAmount toward 1 geometrically: 0, 0.01, 0.0199 and so on. The update stops once
        // it equals 1.0 exactly.
        void advanceMix()
        {
            if (mixAmount != 1.0)
                mixAmount = 0.99 * mixAmount + 0.010000000000000009;
        }

        // Mode 2 reports an output-to-input RMS ratio. Mode 0 low-passes the input level, and any
        // other mode low-passes the output level.
        void updateMeter (int vuMode, double inLevel, double outLevel)
        {
            if (vuMode == 2)
            {
                msIn = (msIn - inLevel * inLevel) * rmsCoefficient + inLevel * inLevel;
                msOut = (msOut - outLevel * outLevel) * rmsCoefficient + outLevel * outLevel;
                // While msIn is 0, the ratio would divide by zero, so the meter shows the fixed
                // scale value instead.
                meterValue = msIn > 0.0 ? std::sqrt (msOut) / std::sqrt (msIn) * 0.62996052494743604 : 0.62996052494743604;
                return;
            }

            // The low-passed level is clamped to the range 0 to 1 before being stored.
            const double y = vuLowPass.process (0, std::abs (vuMode == 0 ? inLevel : outLevel));
            meterValue = y < 0.0 ? 0.0 : (y > 1.0 ? 1.0 : y);
        }

        SaturationStage saturation;
        Biquad shelfIntoLeft, shelfIntoRight, vuLowPass;
        double sampleRate = 44100.0, mixAmount = 0.0, rmsCoefficient = 0.0, msIn = 0.0, msOut = 0.0;
        std::array<std::array<double, 5>, 2> delay {};
        bool lastRelaxed = false;
    };
}
