#include "Processor.h"

#include "DecibelText.h"
#include "ParameterIds.h"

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

Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (latencySamples);
    createParameters();

    isMono = getMainBusNumInputChannels() == 1 || getMainBusNumOutputChannels() == 1;
    lastRelaxed = relaxedParam->get();
}

Processor::~Processor() = default;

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
    sampleRate = newSampleRate;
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

template <typename SampleType>
void Processor::processSamples (juce::AudioBuffer<SampleType>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    isMono = getMainBusNumInputChannels() == 1;

    processBypassed (buffer);
}

template <typename SampleType>
void Processor::processBypassed (juce::AudioBuffer<SampleType>& buffer)
{
    const auto numChannels = juce::jmin (isMono ? 1 : 2, buffer.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& delay = dryDelay[(size_t) channel];
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            delay[4] = delay[3];
            delay[3] = delay[2];
            delay[2] = delay[1];
            delay[1] = delay[0];
            delay[0] = static_cast<double> (samples[i]);
            samples[i] = static_cast<SampleType> (delay[4]);
        }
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
    return new juce::GenericAudioProcessorEditor (*this);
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
