/*
 * Checks the fixed properties a host queries on a Processor: name, latency, tail, MIDI and editor
 * flags, precision, buses, the single unchangeable program, the bus layouts accepted, and when
 * isMono follows a layout change.
 */
#include "plugin/Processor.h"

#include <gtest/gtest.h>

TEST (ProcessorProperties, WhatAHostSees)
{
    Processor processor;
    EXPECT_EQ (processor.getName(), "Orbel");
    // The processor reports four samples of latency.
    EXPECT_EQ (processor.getLatencySamples(), 4);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_FALSE (processor.supportsMPE());
    // No parameter is offered to the host as its own bypass switch.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.isMono);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorProperties, OneFixedProgramNamedDefault)
{
    Processor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);

    // Both calls are ignored: the current program stays 0, and every index is named "Default",
    // including ones out of range such as 3.
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (3), "Default");
}

TEST (ProcessorProperties, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case { const char* name; Set in; Set out; bool accepted; };

    // Only identical mono or stereo sets on input and output are accepted; mixed, multichannel or
    // disabled buses are refused.
    const Case cases[] = {
        { "mono/mono",       Set::mono(),     Set::mono(),     true },
        { "stereo/stereo",   Set::stereo(),   Set::stereo(),   true },
        { "mono/stereo",     Set::mono(),     Set::stereo(),   false },
        { "stereo/mono",     Set::stereo(),   Set::mono(),     false },
        { "surround",        Set::create5point1(), Set::create5point1(), false },
        { "LCR",             Set::createLCR(), Set::createLCR(), false },
        { "disabled input",  Set::disabled(), Set::stereo(),   false },
        { "disabled output", Set::stereo(),   Set::disabled(), false },
        { "both disabled",   Set::disabled(), Set::disabled(), false },
    };

    Processor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

TEST (ProcessorProperties, MonoLayoutIsTakenOverAtTheNextBlock)
{
    Processor processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    EXPECT_FALSE (processor.isMono); // computed at preparation and at each block, not on a layout change

    processor.prepareToPlay (48000.0, 64);
    // prepareToPlay recomputes the flag from the mono layout set above.
    EXPECT_TRUE (processor.isMono);
}
