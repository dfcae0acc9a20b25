#include "ProcessorHarness.h"

#include "dsp/BitExact.h"

#include <gtest/gtest.h>

#include <limits>

using harness::Channels;
using harness::Settings;

namespace
{
    template <typename SampleType>
    void expectIdentical (const Channels<SampleType>& a, const Channels<SampleType>& b)
    {
        for (size_t ch = 0; ch < a.size(); ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
                ASSERT_TRUE (sameBits ((double) a[ch][i], (double) b[ch][i]))
                    << "channel " << ch << " sample " << i << ": " << a[ch][i] << " vs " << b[ch][i];
    }

    template <typename SampleType>
    void expectFinite (const Channels<SampleType>& a, const Processor& p)
    {
        for (const auto& ch : a)
            for (size_t i = 0; i < ch.size(); ++i)
                ASSERT_TRUE (std::isfinite (ch[i])) << i;

        ASSERT_TRUE (std::isfinite (p.meterValue.load()));
    }

    // Replaces a few samples of a test signal, returning the changed copy.
    template <typename SampleType>
    Channels<SampleType> withSamples (Channels<SampleType> x, SampleType value, std::initializer_list<size_t> positions)
    {
        for (auto& ch : x)
            for (const auto i : positions)
                ch[i] = value;

        return x;
    }

    template <typename SampleType>
    void expectBadSamplesTreatedAsSilence (int numChannels, const Settings& s, SampleType bad, bool bypassed)
    {
        SCOPED_TRACE (std::to_string (numChannels) + " channels, bad sample " + std::to_string (bad)
                      + (bypassed ? ", bypassed" : ""));

        const auto clean = harness::signal<SampleType> (numChannels, 6000);
        const auto poisoned = withSamples (clean, bad, { 10, 11, 2500, 4000 });
        const auto silenced = withSamples (clean, SampleType (0), { 10, 11, 2500, 4000 });

        // Each processor is made right before its run: making one restarts the shared rand
        // sequence.
        auto a = harness::make (48000.0, numChannels, s);
        *a->bypassParam = bypassed;
        const auto out = harness::run (*a, poisoned, { 100 });
        expectFinite (out, *a);

        auto b = harness::make (48000.0, numChannels, s);
        *b->bypassParam = bypassed;
        expectIdentical (out, harness::run (*b, silenced, { 100 }));

        // Whatever happened, later audio comes out clean.
        *a->bypassParam = false;
        expectFinite (harness::run (*a, clean), *a);
    }
}

// A NaN or an infinity would otherwise stay in every filter memory for good, through bypass and
// new prepareToPlay calls too.
TEST (Robustness, NonFiniteSamplesAreSilence)
{
    constexpr auto nanF = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infF = std::numeric_limits<float>::infinity();
    constexpr auto nanD = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infD = std::numeric_limits<double>::infinity();

    for (const int numChannels : { 2, 1 })
    {
        for (const bool bypassed : { false, true })
        {
            for (const auto& s : { Settings {}, Settings { 20.0f, 10.0f, 20.0f, 10.0f, 10.0f, -60.0f, true, 2 } })
            {
                expectBadSamplesTreatedAsSilence<float> (numChannels, s, nanF, bypassed);
                expectBadSamplesTreatedAsSilence<float> (numChannels, s, infF, bypassed);
                expectBadSamplesTreatedAsSilence<float> (numChannels, s, -infF, bypassed);
                expectBadSamplesTreatedAsSilence<double> (numChannels, s, nanD, bypassed);
                expectBadSamplesTreatedAsSilence<double> (numChannels, s, -infD, bypassed);
            }
        }
    }

    // In a float buffer the trim's multiply itself overflows above about 3.4e37 at +20 dB.
    Settings hot;
    hot.trim = 20.0f;
    expectBadSamplesTreatedAsSilence<float> (2, hot, 3.0e38f, false);
}

TEST (Robustness, LevelsFarBeyondFullScaleAreHeldAtTheLimit)
{
    for (const int numChannels : { 2, 1 })
    {
        for (const int vuMode : { 0, 1, 2 })
        {
            Settings s { 20.0f, 10.0f, 20.0f, 0.0f, 10.0f, -60.0f, true, vuMode };
            const auto clean = harness::signal<double> (numChannels, 6000);

            for (const double huge : { 1.0e200, -1.0e300, 1.0e307 })
            {
                auto a = harness::make (48000.0, numChannels, s);
                const auto out = harness::run (*a, withSamples (clean, huge, { 5, 6, 7, 3000 }));
                expectFinite (out, *a);
                expectFinite (harness::run (*a, clean), *a);

                const double held = std::copysign (Processor::levelLimit, huge);
                auto b = harness::make (48000.0, numChannels, s);
                expectIdentical (out, harness::run (*b, withSamples (clean, held, { 5, 6, 7, 3000 })));
            }
        }
    }

}

// A host that processes before prepareToPlay, or announces a rate of 0 or NaN, would leave
// infinite coefficients behind for good; the designs keep the last usable rate instead.
TEST (Robustness, UnusableSampleRateKeepsTheLastUsableOne)
{
    const auto input = harness::signal<float> (2, 4000);
    Settings s;
    s.crosstalk = -60.0f;

    // Never prepared: the rate at construction, 44100.
    {
        Processor unprepared;
        harness::apply (unprepared, s);
        unprepared.seedRandomSources (1, 1);
        const auto out = harness::run (unprepared, input);
        expectFinite (out, unprepared);
        expectIdentical (out, harness::run (*harness::make (44100.0, 2, s), input));
    }

    // Prepared at 48000, then told nonsense.
    for (const double bad : { 0.0, -48000.0, 10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        auto p = harness::make (48000.0, 2, s);
        p->setRateAndBufferSizeDetails (bad, 512);
        p->prepareToPlay (bad, 512);
        const auto out = harness::run (*p, input);
        expectFinite (out, *p);
        expectIdentical (out, harness::run (*harness::make (48000.0, 2, s), input));
    }
}

// Below 8 kHz the treble corners would pass Nyquist; the designs hold them below it, so even a
// 1 kHz rate gives finite output (the rates from 8 kHz up are checked elsewhere).
TEST (Robustness, RatesDownTo1kHzStayFinite)
{
    for (const double fs : { 1000.0, 2000.0, 4000.0, 4700.0, 6700.0, 7700.0 })
    {
        for (const bool relaxed : { false, true })
        {
            Settings s { 20.0f, 10.0f, 20.0f, 10.0f, 10.0f, -60.0f, relaxed, 1 };
            auto p = harness::make (fs, 2, s);
            expectFinite (harness::run (*p, harness::signal<float> (2, 8000)), *p);
        }
    }
}
