#include "Processor.h"

#include "DecibelText.h"
#include "ParameterIds.h"
#include "dsp/ChunkSize.h"
#include "dsp/CpuPath.h"
#include "dsp/CrosstalkStage.h"
#include "dsp/DecibelScale.h"
#include "dsp/ProcessRandom.h"
#include "dsp/Quad.h"
#include "dsp/RmsRatioMeter.h"
#include "dsp/SaturationStage.h"
#include "dsp/VuBallistics.h"
#include "editor/Editor.h"

#include <limits>
#include <type_traits>

namespace
{
    juce::AudioParameterFloat* makeDecibelParameter (const char* id, float start, float end,
                                                     float interval, float defaultValue)
    {
        return new juce::AudioParameterFloat (juce::ParameterID { id, 0 }, id,
                                              juce::NormalisableRange<float> (start, end, interval),
                                              defaultValue,
                                              juce::AudioParameterFloatAttributes()
                                                  .withStringFromValueFunction (decibelText));
    }

    juce::AudioParameterFloat* makeDialParameter (const char* id, float start, float end,
                                                  float interval, float defaultValue)
    {
        return new juce::AudioParameterFloat (juce::ParameterID { id, 0 }, id,
                                              juce::NormalisableRange<float> (start, end, interval),
                                              defaultValue);
    }
}

struct Processor::ChunkBuffers
{
    StereoPair signal[maxChunkFrames];
    // The chunk's inputs after the four before them, so that the dry signal is read four
    // places back instead of shifting a delay line every sample.
    StereoPair dryHistory[Processor::latencySamples + maxChunkFrames];
    double monoSignal[maxChunkFrames];
    double monoDry[maxChunkFrames];
    double inLevels[maxChunkFrames];
};

Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (latencySamples);
    createParameters();

    isMono = getMainBusNumInputChannels() == 1 || getMainBusNumOutputChannels() == 1;

    crosstalk = std::make_unique<CrosstalkStage>();
    saturation = std::make_unique<SaturationStage>();
    vu = std::make_unique<VuBallistics>();
    rms = std::make_unique<RmsRatioMeter>();
    chunk = std::make_unique<ChunkBuffers>();
    prepareMeters();

    lastRelaxed = relaxedParam->get();
}

Processor::~Processor() = default;

void Processor::seedRandomSources (juce::int64 noiseSeed, unsigned int driftSeed) noexcept
{
    saturation->seedNoise (noiseSeed);
    ProcessRandom::seed (driftSeed);
}

void Processor::createParameters()
{
    // Registration order is the host's parameter order; hosts that store automation by index
    // depend on it.
    addParameter (trimParam = makeDecibelParameter (ParameterIds::trim, -20.0f, 20.0f, 0.1f, 0.0f));
    addParameter (driveParam = makeDialParameter (ParameterIds::drive, 0.0f, 10.0f, 0.01f, 0.0f));
    addParameter (outputParam = makeDecibelParameter (ParameterIds::output, -20.0f, 20.0f, 0.1f, 0.0f));
    addParameter (asymmetryParam = makeDialParameter (ParameterIds::asymmetry, 0.0f, 10.0f, 0.01f, 5.0f));
    addParameter (freqResponseParam = makeDialParameter (ParameterIds::freqResponse, -10.0f, 10.0f, 0.1f, 0.0f));
    addParameter (crosstalkLevelParam = makeDecibelParameter (ParameterIds::crosstalkLevel, -120.0f, -60.0f, 1.0f, -90.0f));
    addParameter (relaxedParam = new juce::AudioParameterBool (juce::ParameterID { ParameterIds::relaxed, 0 },
                                                               ParameterIds::relaxed, false));
    addParameter (vuModeParam = new juce::AudioParameterChoice (juce::ParameterID { ParameterIds::vuMode, 0 },
                                                                ParameterIds::vuMode,
                                                                juce::StringArray { "Input", "Output", "RMS Difference Out-In" },
                                                                0));
    addParameter (bypassParam = new juce::AudioParameterBool (juce::ParameterID { ParameterIds::bypass, 0 },
                                                              ParameterIds::bypass, false));
}

const juce::String Processor::getName() const
{
    return "Orbel";
}

void Processor::prepareToPlay (double newSampleRate, int)
{
    isMono = getTotalNumInputChannels() == 1;
    sampleRate = usableSampleRate (newSampleRate);
    prepareMeters();
}

void Processor::prepareMeters()
{
    const double rate = usableSampleRate (getSampleRate());
    vu->setSampleRate (rate);
    rms->setSampleRate (rate);
}

double Processor::usableSampleRate (double rate) noexcept
{
    // A host that processes before announcing a rate would otherwise leave infinite or NaN
    // coefficients behind for good.
    if (std::isfinite (rate) && rate >= minimumSampleRate)
        lastUsableSampleRate = rate;

    return lastUsableSampleRate;
}

void Processor::releaseResources()
{
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    startBlock (buffer);
    processBypassed (buffer);
}

void Processor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    startBlock (buffer);
    processBypassed (buffer);
}

namespace
{
    using DecibelScale::nepersPerDecibel;

    // Silence for a NaN or infinity, and a hold at the level limit: one bad sample would
    // otherwise stay in every filter memory for the life of the instance.
    inline double sanitise (double x) noexcept
    {
        if (std::abs (x) <= Processor::levelLimit)
            return x;

        return std::isnan (x) || std::isinf (x) ? 0.0 : std::copysign (Processor::levelLimit, x);
    }

    inline StereoPair sanitise (StereoPair x) noexcept
    {
        if (bothLanes (abs (x) <= Processor::levelLimit))
            return x;

        return stereoPair (sanitise (x[0]), sanitise (x[1]));
    }

    // Pushes x into one channel's dry delay line and returns the input of four samples earlier.
    inline double delayDry (std::array<StereoPair, Processor::latencySamples + 1>& d, int channel, double x) noexcept
    {
        d[4][channel] = d[3][channel];
        d[3][channel] = d[2][channel];
        d[2][channel] = d[1][channel];
        d[1][channel] = d[0][channel];
        d[0][channel] = x;
        return d[4][channel];
    }

    // Writes a stereo sample back, narrowed to the buffer's precision.
    inline void store (StereoPair out, double* left, double* right) noexcept
    {
        *left = out[0];
        *right = out[1];
    }

    inline void store (StereoPair out, float* left, float* right) noexcept
    {
       #if defined (__SSE2__)
        const __m128 narrowed = _mm_cvtpd_ps (out);
        _mm_store_ss (left, narrowed);
        _mm_store_ss (right, _mm_shuffle_ps (narrowed, narrowed, 1));
       #else
        *left = (float) out[0];
        *right = (float) out[1];
       #endif
    }
}

template <typename SampleType>
void Processor::processSamples (juce::AudioBuffer<SampleType>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    startBlock (buffer);

    if (bypassParam->get())
    {
        processBypassed (buffer);
        return;
    }

    // Parameters are read once per block; the stages' coefficients follow them at block
    // boundaries, while the drive gain glides per sample inside the saturation stage.
    const float trim = trimParam->get();
    const auto trimGain = (float) std::exp (trim * nepersPerDecibel);
    const double outputGain = (float) std::exp (outputParam->get() * nepersPerDecibel);
    const float driveDb = driveParam->get() * 6.0f - 40.0f;
    const float crosstalkLevel = crosstalkLevelParam->get();
    const bool crosstalkEnabled = crosstalkLevel > -120.0f;
    const int vuMode = juce::roundToInt (vuModeParam->getIndex());
    const bool relaxed = relaxedParam->get();

    crosstalk->setParameters ((double) crosstalkLevel, sampleRate);
    saturation->setParameters (relaxed, usableSampleRate (getSampleRate()), (double) driveDb,
                               (double) freqResponseParam->get(), 0.01 * trim + 0.2,
                               0.1 * asymmetryParam->get());

    // Switching Relaxed retunes the whole drive stage at once; fading the block in on both
    // sides of the stage hides the jump.
    if (relaxed != lastRelaxed && numSamples > 0)
        buffer.applyGainRamp (0, numSamples, (SampleType) 0, (SampleType) 1);

    const int numChannels = buffer.getNumChannels();
    const bool mono = isMono || numChannels < 2;

    if (numChannels > 0)
    {
        auto* left = buffer.getWritePointer (0);

        // The per-block choices become separate loops, so the sample loop tests nothing.
        if (mono)
        {
            juce::FloatVectorOperations::multiply (left, (SampleType) trimGain, numSamples);

            switch (vuMode)
            {
                case 0:   processMono<0> (left, numSamples, outputGain); break;
                case 1:   processMono<1> (left, numSamples, outputGain); break;
                default:  processMono<2> (left, numSamples, outputGain); break;
            }
        }
        else
        {
            // The stereo loops apply the trim as they read each sample, in the buffer's precision.
            auto* right = buffer.getWritePointer (1);

            if (crosstalkEnabled)
            {
                switch (vuMode)
                {
                    case 0:   processStereo<true, 0> (left, right, numSamples, trimGain, outputGain); break;
                    case 1:   processStereo<true, 1> (left, right, numSamples, trimGain, outputGain); break;
                    default:  processStereo<true, 2> (left, right, numSamples, trimGain, outputGain); break;
                }
            }
            else
            {
                switch (vuMode)
                {
                    case 0:   processStereo<false, 0> (left, right, numSamples, trimGain, outputGain); break;
                    case 1:   processStereo<false, 1> (left, right, numSamples, trimGain, outputGain); break;
                    default:  processStereo<false, 2> (left, right, numSamples, trimGain, outputGain); break;
                }
            }
        }
    }

    const bool relaxedAfter = relaxedParam->get();

    if (relaxedAfter != lastRelaxed && numSamples > 0)
        buffer.applyGainRamp (0, numSamples, (SampleType) 0, (SampleType) 1);

    lastRelaxed = relaxedAfter;
}

template <int vuMode>
class Processor::MeterFeed
{
public:
    explicit MeterFeed (Processor& p) noexcept
        : processor (p), needle (*p.vu), ratio (*p.rms), inLevels (p.chunk->inLevels)
    {
    }

    void input (int i, double level) noexcept
    {
        if constexpr (vuMode == 0)
            needleFilter = needle.follow (level);
        else if constexpr (vuMode == 2)
            inLevels[i] = level;
    }

    void output (int i, double level) noexcept
    {
        if constexpr (vuMode == 1)
            needleFilter = needle.follow (level);
        else if constexpr (vuMode == 2)
            ratio.advance (inLevels[i], level);
    }

    void finish (int numSamples) noexcept;

    // For an input loop that runs the needle's filter beside other filters.
    VuBallistics& getNeedle() noexcept    { return needle; }

private:
    Processor& processor;
    VuBallistics needle;
    RmsRatioMeter ratio;
    double* inLevels;
    double needleFilter = 0.0;
};

template <int vuMode>
void Processor::MeterFeed<vuMode>::finish (int numSamples) noexcept
{
    if (numSamples == 0)
        return;

    if constexpr (vuMode == 2)
    {
        *processor.rms = ratio;
        processor.meterValue.store (ratio.reading(), std::memory_order_relaxed);
    }
    else
    {
        *processor.vu = needle;
        processor.meterValue.store (VuBallistics::limited (needleFilter), std::memory_order_relaxed);
    }
}

namespace
{
    // The dry signal's delay: the inputs a chunk's first sample needs from before it.
    constexpr int delayedSamples = Processor::latencySamples;

    // A stereo input sample trimmed in the buffer's precision, then made safe, unless the whole
    // chunk is known to be safe already.
    template <bool knownSafe = false, typename SampleType>
    inline StereoPair readInput (const SampleType* left, const SampleType* right, int i, SampleType trim) noexcept
    {
        const StereoPair x = stereoPair ((double) (left[i] * trim), (double) (right[i] * trim));

        if constexpr (knownSafe)
            return x;
        else
            return sanitise (x);
    }

    // Whether every trimmed sample of a chunk is already what sanitise leaves alone (finite and
    // within the level limit), in one pass the compiler vectorises. A float is within the limit
    // exactly when it is finite.
    template <typename SampleType>
    inline bool allWithinLevelLimit (const SampleType* left, const SampleType* right, int numSamples, SampleType trim) noexcept
    {
        constexpr auto limit = std::is_same_v<SampleType, float> ? (SampleType) std::numeric_limits<float>::max()
                                                                 : (SampleType) Processor::levelLimit;
        static_assert (std::numeric_limits<float>::max() < Processor::levelLimit);
        unsigned outside = 0;

        for (int i = 0; i < numSamples; ++i)
            outside |= (unsigned) ! (std::abs (left[i] * trim) <= limit) | (unsigned) ! (std::abs (right[i] * trim) <= limit);

        return outside == 0;
    }

    // What the meters read of a stereo sample.
    inline double inputLevel (StereoPair x) noexcept
    {
        return (std::abs (x[0]) + std::abs (x[1])) / 2.0;
    }

    // How many samples the needle's filter trails the crosstalk shelves in the four-lane loop.
    constexpr int needleLag = 4;

    // The start-up fade from the dry to the processed signal, one sample on: it keeps 99 % of
    // the way still to go. 1.0 - 0.99 is slightly above 0.01 in double arithmetic; the fade
    // therefore settles just below 1.0 and keeps running, as the sound was tuned.
    inline double nextMix (double mix) noexcept
    {
        constexpr double kept = 0.99;
        return mix != 1.0 ? kept * mix + (1.0 - kept) : mix;
    }

    // Whether the fade has come to rest: from a value the next step leaves alone, every later
    // step gives that value again.
    inline bool mixHasSettled (double mix) noexcept
    {
        return nextMix (mix) == mix;
    }

    // Runs loop with the condition as a compile-time constant (std::true_type or
    // std::false_type), so that each case gets a loop of its own without a test inside.
    template <typename Loop>
    inline __attribute__ ((always_inline)) void runSpecialised (bool condition, Loop&& loop) noexcept
    {
        if (condition)
            loop (std::true_type {});
        else
            loop (std::false_type {});
    }
}

template <int vuMode, typename SampleType>
void Processor::processMono (SampleType* samples, int numSamples, double outputGain)
{
    for (int start = 0; start < numSamples; start += maxChunkFrames)
        processMonoChunk<vuMode> (samples + start, juce::jmin (maxChunkFrames, numSamples - start), outputGain);
}

template <bool crosstalkEnabled, int vuMode, typename SampleType>
void Processor::processStereo (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain)
{
    for (int start = 0; start < numSamples; start += maxChunkFrames)
        processStereoChunk<crosstalkEnabled, vuMode> (left + start, right + start,
                                                      juce::jmin (maxChunkFrames, numSamples - start),
                                                      trimGain, outputGain);
}

template <int vuMode, typename SampleType>
void Processor::processMonoChunk (SampleType* samples, int numSamples, double outputGain)
{
    auto* x = chunk->monoSignal;
    auto* dry = chunk->monoDry;
    MeterFeed<vuMode> meter (*this);

    auto delay = dryDelay;

    for (int i = 0; i < numSamples; ++i)
    {
        x[i] = sanitise ((double) samples[i]);
        dry[i] = delayDry (delay, 0, x[i]);
        meter.input (i, std::abs (x[i]));
    }

    dryDelay = delay;

    saturation->processMono (x, numSamples);

    double mix = mixAmount;

    const auto outputLoop = [&] (auto mixSettled)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if constexpr (! mixSettled)
                mix = nextMix (mix);

            const double out = dry[i] + (outputGain * x[i] - dry[i]) * mix;
            samples[i] = (SampleType) out;
            meter.output (i, std::abs (out));
        }
    };

    runSpecialised (mixHasSettled (mix), outputLoop);

    mixAmount = mix;
    meter.finish (numSamples);
}

template <bool crosstalkEnabled, int vuMode, typename SampleType>
void Processor::processStereoChunk (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain)
{
   #if ORBEL_AVX2_PATH
    if (CpuPaths::active() == CpuPath::avx2)
    {
        stereoChunkLoopsAvx2<crosstalkEnabled, vuMode> (left, right, numSamples, trimGain, outputGain);
        return;
    }
   #endif

    stereoChunkLoops<crosstalkEnabled, vuMode, false> (left, right, numSamples, trimGain, outputGain);
}

#if ORBEL_AVX2_PATH
template <bool crosstalkEnabled, int vuMode, typename SampleType>
__attribute__ ((target ("avx2")))
void Processor::stereoChunkLoopsAvx2 (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain)
{
    stereoChunkLoops<crosstalkEnabled, vuMode, true> (left, right, numSamples, trimGain, outputGain);
}
#endif

template <bool crosstalkEnabled, int vuMode, bool fourLanes, typename SampleType>
inline __attribute__ ((always_inline))
void Processor::stereoChunkLoops (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain)
{
    const auto trim = (SampleType) trimGain;
    auto* x = chunk->signal;
    auto* history = chunk->dryHistory;
    auto* inputs = history + delayedSamples;
    MeterFeed<vuMode> meter (*this);

    // dryDelay holds the newest input first; history holds it last.
    for (int k = 0; k < delayedSamples; ++k)
        history[k] = dryDelay[(size_t) (delayedSamples - 1 - k)];

    auto bleed = *crosstalk;

    const auto inputLoops = [&] (auto knownSafe)
    {
        int done = 0;

        if constexpr (fourLanes && crosstalkEnabled && vuMode == 0)
        {
            if (numSamples > needleLag)
            {
                // The first samples as below; from then on, the crosstalk shelves in lanes 0 and
                // 1 and the needle's filter in lane 2, on the level measured needleLag samples
                // before, so that the needle's input does not wait on the shelves' output just
                // computed; the last levels are fed to the needle after the loop. Lane 3 (the
                // needle filter's unused channel) is fed the same and not handed back. Each lane
                // does what Biquad::process does to it. The levels wait in the chunk's level
                // buffer, free in this meter mode.
                double* levels = chunk->inLevels;
                StereoPair in;

                for (int i = 0; i < needleLag; ++i)
                {
                    in = readInput<knownSafe> (left, right, i, trim);
                    inputs[i] = in;
                    in = bleed.process (in);
                    x[i] = in;
                    levels[i] = inputLevel (in);
                }

                auto& shelves = bleed.getShelves();
                auto& needleFilter = meter.getNeedle().getFilter();
                const auto s = shelves.getLanes();
                auto n = needleFilter.getLanes();

                const Quad b0 { s.b0[0], s.b0[1], n.b0[0], n.b0[1] };
                const Quad b1 { s.b1[0], s.b1[1], n.b1[0], n.b1[1] };
                const Quad b2 { s.b2[0], s.b2[1], n.b2[0], n.b2[1] };
                const Quad a1 { s.a1[0], s.a1[1], n.a1[0], n.a1[1] };
                const Quad a2 { s.a2[0], s.a2[1], n.a2[0], n.a2[1] };
                Quad x1 { s.x1[0], s.x1[1], n.x1[0], n.x1[1] };
                Quad x2 { s.x2[0], s.x2[1], n.x2[0], n.x2[1] };
                Quad y1 { s.y1[0], s.y1[1], n.y1[0], n.y1[1] };
                Quad y2 { s.y2[0], s.y2[1], n.y2[0], n.y2[1] };
                const StereoPair gains = bleed.getGains();

               #pragma GCC unroll 4
                for (int i = needleLag; i < numSamples; ++i)
                {
                    in = readInput<knownSafe> (left, right, i, trim);
                    inputs[i] = in;

                    const double needleInput = std::abs (levels[i - needleLag]);
                    const Quad input { in[1], in[0], needleInput, needleInput };
                    const Quad y = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                    x2 = x1;
                    x1 = input;
                    y2 = y1;
                    y1 = y;

                    in = in + gains * StereoPair { y[0], y[1] };
                    x[i] = in;
                    levels[i] = inputLevel (in);
                }

                shelves.setMemories ({ s.b0, s.b1, s.b2, s.a1, s.a2,
                                       StereoPair { x1[0], x1[1] }, StereoPair { x2[0], x2[1] },
                                       StereoPair { y1[0], y1[1] }, StereoPair { y2[0], y2[1] } });
                n.x1[0] = x1[2];
                n.x2[0] = x2[2];
                n.y1[0] = y1[2];
                n.y2[0] = y2[2];
                needleFilter.setMemories (n);

                for (int i = numSamples - needleLag; i < numSamples; ++i)
                    meter.input (i, levels[i]);

                done = numSamples;
            }
        }

        for (int i = done; i < numSamples; ++i)
        {
            StereoPair in = readInput<knownSafe> (left, right, i, trim);
            inputs[i] = in;

            if constexpr (crosstalkEnabled)
                in = bleed.process (in);

            // The input meter reads the signal after the bleed.
            x[i] = in;
            meter.input (i, inputLevel (in));
        }
    };

    runSpecialised (allWithinLevelLimit (left, right, numSamples, trim), inputLoops);

    for (int k = 0; k < (int) dryDelay.size(); ++k)
        dryDelay[(size_t) k] = inputs[numSamples - 1 - k];

    if constexpr (crosstalkEnabled)
        *crosstalk = bleed;

    saturation->processStereo (x, numSamples);

    const StereoPair outputGains = stereoPair (outputGain);
    double mix = mixAmount;

    const auto outputLoop = [&] (auto mixSettled)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if constexpr (! mixSettled)
                mix = nextMix (mix);

            const StereoPair dry = history[i];
            const StereoPair out = dry + (outputGains * x[i] - dry) * stereoPair (mix);
            store (out, left + i, right + i);
            meter.output (i, (std::abs (out[0]) + std::abs (out[1])) / 2.0);
        }
    };

    runSpecialised (mixHasSettled (mix), outputLoop);

    mixAmount = mix;
    meter.finish (numSamples);
}

template <typename SampleType>
void Processor::startBlock (juce::AudioBuffer<SampleType>& buffer)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    isMono = getMainBusNumInputChannels() == 1;
}

// Each channel only passes through its dry delay line, which continues from wherever processed
// or bypassed blocks left it: whichever way the block is bypassed, the audio stays in time.
template <typename SampleType>
void Processor::processBypassed (juce::AudioBuffer<SampleType>& buffer)
{
    const auto numChannels = juce::jmin (isMono ? 1 : 2, buffer.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = static_cast<SampleType> (delayDry (dryDelay, channel, sanitise (static_cast<double> (samples[i]))));
    }
}

bool Processor::supportsDoublePrecisionProcessing() const
{
    return true;
}

double Processor::getTailLengthSeconds() const
{
    return 0.0;
}

bool Processor::acceptsMidi() const
{
    return false;
}

bool Processor::producesMidi() const
{
    return false;
}

bool Processor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}

bool Processor::hasEditor() const
{
    return true;
}

int Processor::getNumPrograms()
{
    return 1;
}

int Processor::getCurrentProgram()
{
    return 0;
}

void Processor::setCurrentProgram (int)
{
}

const juce::String Processor::getProgramName (int)
{
    return "Default";
}

void Processor::changeProgramName (int, const juce::String&)
{
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}
