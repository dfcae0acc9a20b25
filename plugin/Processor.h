#pragma once

#include "dsp/StereoPair.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class CrosstalkStage;
class SaturationStage;
class VuBallistics;
class RmsRatioMeter;

// The audio processor a host talks to: nine parameters, the XML state, the block driver and the
// meter value the editor's needle shows.
class Processor : public juce::AudioProcessor
{
public:
    Processor();
    ~Processor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    // The host's own bypass switch: the same delayed pass-through as the Bypass parameter, so
    // the audio keeps its place in time against the latency the host compensates.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Non-owning; the parameter tree owns them. Set once in the constructor, never null.
    juce::AudioParameterFloat* trimParam = nullptr;
    juce::AudioParameterFloat* driveParam = nullptr;
    juce::AudioParameterFloat* outputParam = nullptr;
    juce::AudioParameterFloat* asymmetryParam = nullptr;
    juce::AudioParameterFloat* freqResponseParam = nullptr;
    juce::AudioParameterFloat* crosstalkLevelParam = nullptr;
    juce::AudioParameterChoice* vuModeParam = nullptr;
    juce::AudioParameterBool* relaxedParam = nullptr;
    juce::AudioParameterBool* bypassParam = nullptr;

    bool isMono = false;

    // Written by the audio thread once per processed sample, read by the editor's timer.
    std::atomic<double> meterValue { 1.0 };

    // The dry signal is delayed by this much so that bypass and the start-up fade line up with
    // the processed path; it is also the latency reported to the host.
    static constexpr int latencySamples = 4;

    // Any input beyond this is held at it: far above any real signal (and above the largest
    // single-precision value), yet low enough that no square or fourth power in the signal path
    // can overflow, so the filter memories stay finite whatever a host sends.
    static constexpr double levelLimit = 1.0e50;

    // Sample rates below this, or not finite, are taken for a host error: the designs keep the
    // last usable rate instead.
    static constexpr double minimumSampleRate = 1000.0;

    // Restarts both sources of randomness from known seeds: the output noise, which is seeded
    // randomly at construction, and the drift's targets, drawn from the process-wide rand()
    // sequence. Two processors restarted alike and given the same settings and input produce
    // identical output.
    void seedRandomSources (juce::int64 noiseSeed, unsigned int driftSeed) noexcept;

    // The dry-to-wet position of the start-up fade, for tests.
    double getMixAmount() const noexcept         { return mixAmount; }

private:
    template <typename SampleType>
    void processSamples (juce::AudioBuffer<SampleType>& buffer);

    template <typename SampleType>
    void startBlock (juce::AudioBuffer<SampleType>& buffer);

    template <typename SampleType>
    void processBypassed (juce::AudioBuffer<SampleType>& buffer);

    template <int vuMode, typename SampleType>
    void processMono (SampleType* samples, int numSamples, double outputGain);

    template <bool crosstalkEnabled, int vuMode, typename SampleType>
    void processStereo (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain);

    template <int vuMode, typename SampleType>
    void processMonoChunk (SampleType* samples, int numSamples, double outputGain);

    template <bool crosstalkEnabled, int vuMode, typename SampleType>
    void processStereoChunk (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain);

    // processStereoChunk's loops, and the same source compiled for AVX2 (same operations, in
    // three-operand form).
    // fourLanes: the input loop runs the crosstalk shelves and the needle's filter in one
    // four-lane register (AVX2 only).
    template <bool crosstalkEnabled, int vuMode, bool fourLanes, typename SampleType>
    void stereoChunkLoops (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain);

    template <bool crosstalkEnabled, int vuMode, typename SampleType>
    void stereoChunkLoopsAvx2 (SampleType* left, SampleType* right, int numSamples, float trimGain, double outputGain);

    // The meter's part of a chunk's loops: local copies of the selected meter, fed the input
    // and output level of each sample, read and put back once at the end.
    template <int vuMode>
    class MeterFeed;

    double usableSampleRate (double rate) noexcept;
    void prepareMeters();

    void createParameters();

    double sampleRate = 44100.0;
    double lastUsableSampleRate = 44100.0;
    double mixAmount = 0.0;

    std::unique_ptr<CrosstalkStage> crosstalk;
    std::unique_ptr<SaturationStage> saturation;
    std::unique_ptr<VuBallistics> vu;
    std::unique_ptr<RmsRatioMeter> rms;

    // The signal, the delayed dry signal and the meter levels of the chunk in hand.
    struct ChunkBuffers;
    std::unique_ptr<ChunkBuffers> chunk;

    // d0..d4, one channel per lane: d0 is the newest input sample, d4 the input of four samples
    // earlier.
    std::array<StereoPair, latencySamples + 1> dryDelay {};

    bool lastRelaxed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
