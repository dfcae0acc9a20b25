/*
 * Computes the crosstalk and the saturation stage one sample at a time, as the reference the
 * optimised stages must match bit for bit. Biquad and OnePole share one set of coefficients
 * between both channels and keep a separate history for channel index 0 or 1. Crosstalk adds to
 * each channel a shelved, scaled copy of the other. Saturation runs these steps in order: drive
 * glide, pre-emphasis, random level drift, a level control fed by the previous sample's mid
 * signal, a twice-oversampled asymmetric curve, tone filters, output noise and a DC blocker.
 * setParameters rewrites only coefficients, so filter and smoother state carries across calls.
 */
#pragma once

// The crosstalk and the saturation stage written the plain way: one channel at a time, the
// half-band filters ticking at the doubled rate, the curve with an if, every filter a separate
// object. Slow, but easy to check against the description of the sound; the product's stages,
// which run both channels in lockstep and skip work nobody hears, must match it bit for bit.

#include "dsp/Biquad.h"
#include "dsp/HalfbandFilter.h"
#include "dsp/ProcessRandom.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace literal
{
    // Direct form I: the output combines the current input with this channel's previous two inputs
    // and previous two outputs. The a terms are subtracted, so the coefficients are taken as
    // already normalised.
    struct Biquad
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};

        // Copies the coefficients only and keeps the histories, so a parameter change mid-stream
        // does not restart the filter from rest.
        void set (const ::Biquad::Coefficients& c)
        {
            b0 = c.b0; b1 = c.b1; b2 = c.b2; a1 = c.a1; a2 = c.a2;
        }

        double process (int ch, double x)
        {
            const double y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
            // The shift has to come after y is formed, because y uses the old x1, x2, y1 and y2.
            x2[ch] = x1[ch]; x1[ch] = x; y2[ch] = y1[ch]; y1[ch] = y;
            return y;
        }
    };

    // One-pole smoother whose state s moves a fraction g of the way toward the input on each
    // sample. The low-pass, high-pass and shelf outputs are all read from that one state.
    struct OnePole
    {
        double g = 0, k = 0, s[2] {};

        // c is in seconds, as the tone filter's 1 / (2π fc) shows. A larger fs * c gives a smaller
        // g; for example, fs * c = 9 gives g = tan(0.1), about 0.1003.
        void set (double fs, double c)   { g = std::tan (1.0 / (1.0 + fs * c)); }
        double advance (int ch, double x) { s[ch] = s[ch] + g * (x - s[ch]); return s[ch]; }
        double lowPass (int ch, double x)   { return advance (ch, x); }
        // The input minus the smoothed state, so a constant input settles to zero output.
        double highPass (int ch, double x)  { advance (ch, x); return x - s[ch]; }
        // Adds k times the high-passed part: k = 0 leaves the input unchanged, and the top of the
        // band is scaled by 1 + k.
        double highShelf (int ch, double x) { advance (ch, x); return x + k * (x - s[ch]); }
    };

    // Each output is its own input plus gain times the other input through a high shelf. The two
    // shelves differ slightly in corner and gain, and each uses one history slot: 0 for the bleed
    // into left, 1 for the bleed into right.
    struct Crosstalk
    {
        Biquad shelfIntoLeft, shelfIntoRight;
        double gain = 0;

        void set (double levelDb, double fs)
        {
            // Turns decibels, offset by 24, into a linear gain. For example, -60 gives exp(-36 *
            // 0.1151...), which is 10^(-36/20), about 0.0158, as the crosstalk tests check.
            gain = std::exp ((levelDb + 24.0) * 0.1151292546497);
            shelfIntoLeft.set (::Biquad::highShelf (24146.28113549115, fs, 1.7782794100389026, 0.39));
            shelfIntoRight.set (::Biquad::highShelf (23876.104167282429, fs, 1.7378008287493565, 0.39));
        }

        std::pair<double, double> process (double xL, double xR)
        {
            // Both bleeds read the unmixed inputs, so neither output feeds into the other.
            const double bleedL = shelfIntoLeft.process (0, xR);
            const double outL = xL + gain * bleedL;
            const double bleedR = shelfIntoRight.process (1, xL);
            const double outR = xR + gain * bleedR;
            return { outL, outR };
        }
    };

    // Holds the state carried between samples: filter histories, the random walk (value, target),
    // the drive glide (driveGain), the level envelope with the previous mid sample, and
    // per-channel curve smoothing m with correction history wPrev.
    struct Saturation
    {
        HalfbandFilter upsampler[2], downsampler[2];
        OnePole toneLowPass, trebleShelf10k, trebleShelf14k, dcBlocker;
        Biquad preEmphasis, deEmphasis, lowBump;
        int N = 0; double step = 0, S = 0, oneMinusS = 0, value = 0, target = 0;
        std::int32_t ditherState = 0;
        juce::Random noise;
        double driveGain = 0, cD = 0, relaxedGain = 1, b = 0, oneMinusB = 0, invPow = 0, cPow = 0;
        double even = 0, e = 0, invE = 0, rNeg = 0, invRNeg = 0;
        double m[2] {}, wPrev[2] {}, mod[2] {};
        double depth = 0, driveTarget = 0, levelOffset = 0, envCoef = 0, prevMid = 0, slope = 0;
        double levelEnvelope = 0, noiseAmp = 1e-11;
        int oversampling = 2;

        // All coefficients start at zero, so setParameters has to run before the first sample.
        explicit Saturation (juce::int64 seed) : noise (seed) {}

        void setParameters (bool r, double fs, double driveDb, double freqResponse, double trimFactor, double asymmetry)
        {
            // cD raised to the number of samples in 50 ms gives exp(-4.605...), about 0.01, so the
            // drive covers 99% of a jump in that time.
            cD = std::exp (-4.6051701859880909 / (50 * fs * 0.001));
            oversampling = 2;
            relaxedGain = r ? 0.39810717055350453 : 1.0;
            noiseAmp = r ? 8.5e-06 : 1.5e-06;
            const double tau = r ? 7.1832e-05 : 0.0035916;
            b = std::exp (-1 / (tau * fs));
            oneMinusB = 1 - b;
            // A constant curve output w leaves the correction in waveshape scaled by (1 - cPow) *
            // invPow.
            invPow = 1 / std::pow (b, 3.131);
            cPow = std::pow (1 - b, 3.131);
            dcBlocker.set (fs, 0.031830988618379068);
            dcBlocker.k = 0;
            levelOffset = 55.0;
            envCoef = std::exp (-1 / (fs * (r ? 0.00020000000949949026 : 0.000800000037997961)));
            slope = r ? -0.62962962962962965 : -0.52380952380952384;
            // -40 dB gives 0.01 and 20 dB gives 10, which are the glide test's start and target.
            driveTarget = std::exp (driveDb * 0.1151292546497);
            // Rises linearly with drive, from 0.0125 at -40 dB to 0.74375 at 20 dB.
            even = 0.0121875 * (driveDb + 40) + 0.0125;
            trebleShelf14k.set (fs, 1.1368210220849668e-05);
            // The 14k shelf lifts only while the drive is below 20 dB, because max(0, 60 -
            // (driveDb + 40)) is zero at 20 dB. With asymmetry 0, k is 0.
            trebleShelf14k.k = std::exp (std::max (0.0, 60 - (driveDb + 40)) * asymmetry * 0.17 * 0.115) - 1;
            const double gE = 0.5 * freqResponse + (r ? -8.3 : 0);
            preEmphasis.set (::Biquad::highShelf (14916.281919244338, fs, std::exp (gE * 0.1151292546497), 0.4));
            deEmphasis.set (::Biquad::highShelf (21199.467226423923, fs, std::exp (gE * (-0.1151292546497)), 0.4));
            const double hc = r ? 20000 : 12000;
            // A positive freqResponse lowers the tone corner below hc; zero or a negative value
            // keeps it at hc.
            const double fc = freqResponse > 0 ? hc - 6000 * std::pow (0.05 * std::abs (freqResponse), 0.3) : hc;
            toneLowPass.set (fs, 1 / (fc * 6.2831853071795862));
            toneLowPass.k = 0;
            const double gB = (r ? -0.67 : 0) + ((30 - (driveDb + 40)) * 0.02 + std::abs (freqResponse) * (r ? 0.3 : 0.05));
            lowBump.set (::Biquad::peaking (351.85837720205683, fs, std::exp (gB * 0.1151292546497)));
            trebleShelf10k.set (fs, 1.5915494309189534e-05);
            trebleShelf10k.k = std::exp (((freqResponse > 0 ? 0.7 * freqResponse : 0) - (r ? 10.3 * asymmetry : 0)) * 0.115) - 1;
            // Walk targets are 1 to N times step, so here they run from 2.5e-05 to 1.0.
            N = 40000;
            step = 2.5e-05;
            S = std::exp (-1 / (fs * 0.0050000002374872565));
            oneMinusS = 1 - S;
            // Grows as trim to the fifth power: 0.2 gives 0.00336, and 0 gives 0, which leaves mod
            // at exactly 1.
            depth = std::pow (trimFactor, 5) * 10.5;
            e = 1 - 0.1 * asymmetry;
            invE = 1 / e;
            // e and rNeg set the ceilings of the curve's halves: 1/e for the positive P and 1/rNeg
            // for the negative Q.
            rNeg = r ? 1.4 - 0.2 * asymmetry : 1.1 - 0.9 * asymmetry;
            invRNeg = 1 / rNeg;
        }

        double nextWalk()
        {
            // Draws a new target only once the walk is within 0.1 of the old one; value and target
            // both start at 0, so the first call draws at once. Every draw advances the shared
            // ProcessRandom sequence.
            if (std::abs (value - target) <= 0.1)
                target = ((ProcessRandom::next() % N) + 1) * step;

            value = value * S + target * oneMinusS;
            return value;
        }

        double levelGain()
        {
            // Uses the previous sample's mid, so the level control lags by one sample.
            const double q = prevMid * prevMid;
            levelEnvelope = (levelEnvelope - q) * envCoef + q;
            // An envelope of 10^(-55/20) gives L = 0, the knee. An envelope of 0 gives log(0) =
            // -infinity, L is then not positive, and the gain stays at 25 / sqrt(626).
            const double L = std::log (std::abs (levelEnvelope)) * 8.6858896380650368 + levelOffset;
            const double ex = L > 0 ? L * slope * 0.1151292546497 : 0;
            const double G = std::exp (ex) * 25;
            // Above the knee, G shrinks by slope times the excess in decibels; G / sqrt(G² + 1)
            // keeps the result below 1.
            return G / std::sqrt (G * G + 1);
        }

        double waveshape (int ch, double p)
        {
            double o = 0;

            for (int j = 0; j < oversampling; ++j)
            {
                // Zero-stuffing: the first of each pair of samples carries oversampling times the
                // input and the rest are zero. This keeps the level through the upsampler.
                const double u = j == 0 ? oversampling * p : 0;
                const double h = upsampler[ch].tick (u);
                m[ch] = oneMinusB * m[ch] + b * h;
                double P, Q;

                // The branch follows the sign of the upsampled h, not of m.
                if (h > 0)
                {
                    P = (e * m[ch]) / std::sqrt ((e * m[ch]) * (e * m[ch]) + 1) * invE;
                    Q = (m[ch] * m[ch]) / std::sqrt ((m[ch] * m[ch]) * (m[ch] * m[ch]) + 1);
                }
                else
                {
                    P = m[ch] / std::sqrt (m[ch] * m[ch] + 1);
                    Q = (rNeg * (m[ch] * m[ch])) / std::sqrt ((rNeg * (m[ch] * m[ch])) * (rNeg * (m[ch] * m[ch])) + 1) * invRNeg;
                }

                const double w = P - even * Q;
                const double z = (w - cPow * wPrev[ch]) * invPow;
                wPrev[ch] = w;

                // Only the first downsampler output of each pair is kept; the other sample is fed
                // in through advance.
                if (j == 0)
                    o = downsampler[ch].tick (z);
                else
                    downsampler[ch].advance (z);
            }

            return o;
        }

        double filters (int ch, double o)
        {
            o = deEmphasis.process (ch, o);
            o = toneLowPass.lowPass (ch, o);
            o = lowBump.process (ch, o);
            o = trebleShelf10k.highShelf (ch, o);
            o = trebleShelf14k.highShelf (ch, o);
            return o;
        }

        std::pair<double, double> processStereo (double xL, double xR)
        {
            // Glides one step per sample; driveGain starts at 0, so a fresh stage ramps up from
            // silence.
            driveGain = (driveGain - driveTarget) * cD + driveTarget;
            const double v = driveGain;
            const double aL = xL * v, aR = xR * v;
            const double pL = preEmphasis.process (0, aL), pR = preEmphasis.process (1, aR);
            const double w = nextWalk();
            mod[0] = mod[1] = w * depth + 1;
            // Read before prevMid is overwritten below. Opposite-polarity channels give a mid of 0
            // and leave the envelope at 0.
            const double k = levelGain();
            const double sL = pL * mod[0] * k, sR = pR * mod[1] * k;
            prevMid = (sL + sR) * 0.5;
            double oL = waveshape (0, 4 * sL);
            double oR = waveshape (1, 4 * sR);
            // Dividing by v takes the drive back out after the curve, as dividing by mod below
            // does for the walk.
            oL = oL * (0.28061551207733998 / v) * relaxedGain;
            oR = oR * (0.28061551207733998 / v) * relaxedGain;
            oL = filters (0, oL);
            oR = filters (1, oR);
            oL = oL / mod[0];
            oR = oR / mod[1];
            // Takes two noise draws per stereo sample, left first. Each lies in [0, noiseAmp), so
            // its mean is positive until the DC blocker takes it out.
            oL = oL + noise.nextDouble() * noiseAmp;
            oR = oR + noise.nextDouble() * noiseAmp;
            return { dcBlocker.highPass (0, oL), dcBlocker.highPass (1, oR) };
        }

        double processMono (double x)
        {
            driveGain = (driveGain - driveTarget) * cD + driveTarget;
            const double v = driveGain;
            // Linear congruential step that keeps ditherState within [0, 139967], so the bracket
            // below runs from 1 down to about -1.
            ditherState = (ditherState * 3877 + 29573) % 139968;
            const double a = x * (v + (1 + 2 * ditherState * (-7.144490169181527e-06)) * 1e-05);
            const double p = preEmphasis.process (0, a);
            const double w = nextWalk();
            mod[0] = mod[1] = w * depth + 1;
            const double k = levelGain();
            const double s = p * mod[0] * k;
            prevMid = s;
            double o = waveshape (0, 4 * s);
            o = o * (0.28061551207733998 / v);
            o = filters (0, o);
            o = o / mod[0];
            o = o + noise.nextDouble() * noiseAmp;
            // Mono applies relaxedGain after the DC blocker, whereas stereo applies it before the
            // filters.
            return dcBlocker.highPass (0, o) * relaxedGain;
        }
    };
}
