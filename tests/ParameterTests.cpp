/*
 * Checks what a host sees of the Processor's nine parameters: their order, IDs, names, ranges,
 * defaults and flags, and that the typed pointers on Processor are the same objects the host
 * enumerates. It also checks text in both directions. decibelText and getText format values,
 * rounding and then cutting to a maximum length. getValueForText reads typed text back, after
 * which the plain value is snapped to the parameter's interval and clamped to its range.
 * expectedParameters is indexed by host order, so a change in registration order shows up as
 * mismatched IDs.
 */
#include "plugin/DecibelText.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

namespace
{
    struct ExpectedParameter
    {
        const char* id;
        float start, end, interval;
        // Normalised default, for example Trim's 0 dB on -20..20 gives 0.5 and CrosstalkLevel's
        // -90 dB on -120..-60 gives 0.5.
        float normalisedDefault;
        const char* defaultText;
    };

    // Host order, as hosts enumerate and automate by index.
    const ExpectedParameter expectedParameters[] = {
        { "Trim",           -20.0f,  20.0f, 0.1f,  0.5f, "0.0 dB" },
        { "Drive",            0.0f,  10.0f, 0.01f, 0.0f, "0.00" },
        { "Output",         -20.0f,  20.0f, 0.1f,  0.5f, "0.0 dB" },
        { "Asymmetry",        0.0f,  10.0f, 0.01f, 0.5f, "5.00" },
        { "FreqResponse",   -10.0f,  10.0f, 0.1f,  0.5f, "0.0" },
        { "CrosstalkLevel", -120.0f, -60.0f, 1.0f, 0.5f, "-90.0 dB" },
        { "Relaxed",          0.0f,   1.0f, 1.0f,  0.0f, "Off" },
        { "VUmode",           0.0f,   2.0f, 1.0f,  0.0f, "Input" },
        { "Bypass",           0.0f,   1.0f, 1.0f,  0.0f, "Off" },
    };

    // Throws instead of returning null, so a missing ID fails the test with a message rather than
    // dereferencing nothing.
    juce::RangedAudioParameter& parameter (Processor& processor, const char* id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
                return *ranged;

        throw std::runtime_error (std::string ("no parameter ") + id);
    }
}

TEST (Parameters, HostSeesNineParametersInOrderWithRangesDefaultsAndTexts)
{
    Processor processor;
    const auto& parameters = processor.getParameters();
    // Asserting the count first keeps the index into the nine-entry table in bounds.
    ASSERT_EQ (parameters.size(), 9);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterIndex(), index);
        EXPECT_EQ (ranged->paramID, expected.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // The display name is expected to equal the ID.
        EXPECT_EQ (ranged->getName (100), expected.id);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        // A skew of 1 makes the mapping linear: normalised = (plain − start) / (end − start).
        EXPECT_FLOAT_EQ (range.skew, 1.0f);

        EXPECT_FLOAT_EQ (ranged->getValue(), expected.normalisedDefault);
        EXPECT_FLOAT_EQ (ranged->getDefaultValue(), expected.normalisedDefault);
        EXPECT_EQ (ranged->getCurrentValueAsText(), expected.defaultText);
    }

    // A host that shows groups shows all nine at the top level.
    EXPECT_TRUE (processor.getParameterTree().getSubgroups (false).isEmpty());
}

TEST (Parameters, TypedPointersMatchTheRegisteredParameters)
{
    Processor processor;
    const auto& parameters = processor.getParameters();

    const juce::AudioProcessorParameter* typed[] = {
        processor.trimParam, processor.driveParam, processor.outputParam, processor.asymmetryParam,
        processor.freqResponseParam, processor.crosstalkLevelParam, processor.relaxedParam,
        processor.vuModeParam, processor.bypassParam
    };

    // The typed members must point at the same objects, in the same order, as the host's list.
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ (typed[index], parameters[index]) << index;
}

TEST (Parameters, DecibelTextRoundsToOneDecimalCutsThenAppendsUnit)
{
    struct Case { float value; int maximumLength; const char* text; };

    // Rounds to one decimal, cuts to maximumLength, then appends " dB". For -120 with 3, "-120.0"
    // is cut to "-12". A length of 0, a negative length or one longer than the text leaves it
    // uncut, and 19.96 rounds up to "20.0".
    const Case cases[] = {
        { 0.0f,    0, "0.0 dB" },
        { -90.0f,  0, "-90.0 dB" },
        { 12.3f,   0, "12.3 dB" },
        { -20.0f,  4, "-20. dB" },
        { -120.0f, 3, "-12 dB" },
        { 5.25f,   -1, "5.2 dB" },   // correctly rounded: 5.25f is exactly 5.25, ties to even
        { 19.96f,  100, "20.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decibelText (c.value, c.maximumLength), c.text) << c.value << " / " << c.maximumLength;
}

TEST (Parameters, TextsAtMaximumLengthAndInRange)
{
    Processor processor;
    auto& trim = parameter (processor, "Trim");
    // Normalised 0 maps to -20, so "-20.0" is cut to four characters before the unit is added.
    EXPECT_EQ (trim.getText (0.0f, 4), "-20. dB");
    EXPECT_EQ (trim.getText (1.0f, 0), "20.0 dB");

    auto& drive = parameter (processor, "Drive");
    EXPECT_EQ (drive.getText (drive.convertTo0to1 (3.33f), 0), "3.33");
    // Drive shows two decimals and no unit, so a maximum length of 3 cuts "3.33" to "3.3".
    EXPECT_EQ (drive.getText (drive.convertTo0to1 (3.33f), 3), "3.3");

    auto& vuMode = parameter (processor, "VUmode");
    // On a 0..2 range with step 1, normalised 0.5 is index 1 and 1.0 is index 2.
    EXPECT_EQ (vuMode.getText (0.5f, 0), "Output");
    EXPECT_EQ (vuMode.getText (1.0f, 0), "RMS Difference Out-In");

    EXPECT_EQ (parameter (processor, "Bypass").getText (1.0f, 0), "On");
}

TEST (Parameters, TextTypedByTheUserReadsTheLeadingNumber)
{
    struct Case { const char* id; const char* text; float plain; };

    const Case cases[] = {
        { "Output",         "-6 dB",   -6.0f },
        { "Trim",           "3.14 dB", 3.1f },     // snapped to the 0.1 dB interval
        { "Trim",           "99",      20.0f },    // clamped to the range
        { "Drive",          "abc",     0.0f },
        { "CrosstalkLevel", "abc",     -60.0f },   // no number reads as 0, clamped to the range
        { "CrosstalkLevel", "-100.4",  -100.0f },
        { "FreqResponse",   "-2.5x",   -2.5f },
    };

    Processor processor;

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        // The text is converted to normalised form and back, so the expected plain value shows the
        // snapping and clamping. "abc" reads as 0, which CrosstalkLevel clamps to -60, and
        // trailing text after the number, as in "-2.5x", is ignored.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValueForText (c.text)), c.plain) << c.id << " '" << c.text << "'";
    }
}
