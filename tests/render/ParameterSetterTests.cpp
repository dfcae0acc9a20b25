/*
 * Checks that ParameterSetter, given a command-line setting such as "Drive=6.555", leaves a
 * Processor's parameter at exactly the normalised value a host stores when the same quantity is
 * typed into its field. Each case makes two processors and pushes every parameter of both away
 * from its default. It then applies the setting to one through ParameterSetter and to the other
 * through the parameter's own getValueForText, and compares the two stored values. The table
 * covers names in any case, spaces around the equals sign, units, signs, exponents, switch words,
 * and choices given by name, in quotes or by index.
 */
#include "tools/render/ParameterSetter.h"

#include "plugin/Processor.h"

#include <gtest/gtest.h>

namespace
{
    // Every parameter moved away from its default, so a setting that does nothing shows.
    void moveAwayFromDefaults (Processor& processor)
    {
        // Values here are normalised: a default below 0.5 goes to 1 and any other default goes to
        // 0, so every parameter ends at an end of its range other than its default.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    }

    // Finds a parameter by its paramID and throws, failing the test with the id named, when none
    // matches.
    juce::RangedAudioParameter& parameter (Processor& processor, const char* id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == id)
                return *ranged;

        throw std::runtime_error (std::string ("no parameter ") + id);
    }
}

TEST (ParameterSetter, LandsOnTheValueAHostStoresForTheSameText)
{
    struct Case
    {
        const char* setting;
        const char* id;
        // Text the parameter's getValueForText turns into the value the setter must match.
        const char* hostText;   // what a user would type into the host's field
    };

    const Case cases[] = {
        { "Trim=-3",                            "Trim",           "-3" },
        { "trim=-3 dB",                         "Trim",           "-3 dB" },
        { "Output=+2.5dB",                      "Output",         "2.5" },
        { "Output = 20",                        "Output",         "20" },
        { "CrosstalkLevel=-120",                "CrosstalkLevel", "-120" },
        { "CrosstalkLevel=-75.4 dB",            "CrosstalkLevel", "-75.4" },
        { "Drive=6.555",                        "Drive",          "6.555" },
        { "Drive=0",                            "Drive",          "0" },
        { "Asymmetry=1e-1",                     "Asymmetry",      "0.1" },
        { "FreqResponse=-10",                   "FreqResponse",   "-10" },
        { "Relaxed=on",                         "Relaxed",        "On" },
        { "Relaxed=OFF",                        "Relaxed",        "Off" },
        { "Bypass=1",                           "Bypass",         "On" },
        { "Bypass=false",                       "Bypass",         "Off" },
        { "VUmode=RMS Difference Out-In",       "VUmode",         "RMS Difference Out-In" },
        { "VUmode=\"Output\"",                  "VUmode",         "Output" },
        { "vumode=input",                       "VUmode",         "Input" },
        { "VUmode=2",                           "VUmode",         "RMS Difference Out-In" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        Processor ours, host;
        moveAwayFromDefaults (ours);
        moveAwayFromDefaults (host);

        ParameterSetter (ours).apply (c.setting);

        auto& hosted = parameter (host, c.id);
        // What a host does with typed text: convert it to a normalised value and set that.
        hosted.setValueNotifyingHost (hosted.getValueForText (c.hostText));

        // Exact float equality, so rounding in the setter shows; on failure both values are
        // printed as the parameter's own text.
        EXPECT_EQ (parameter (ours, c.id).getValue(), hosted.getValue())
            << parameter (ours, c.id).getCurrentValueAsText() << " instead of " << hosted.getCurrentValueAsText();
    }
}
