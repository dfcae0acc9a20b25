/*
 * Builds a plain-text table of the processor's parameters: a header row, then one row per ranged
 * parameter with its ID, accepted values, default and current value. Parameters that are not a
 * RangedAudioParameter are left out.
 */
#include "ParameterListing.h"

#include "ParameterSetter.h"

juce::String ParameterListing::describe (juce::AudioProcessor& processor)
{
    struct Row
    {
        juce::String id, accepts, defaultText, valueText;
    };

    std::vector<Row> rows { { "ID", "accepts", "default", "value" } };

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            rows.push_back ({ ranged->paramID,
                              ParameterSetter::describeAcceptedValues (*ranged),
                              ranged->getText (ranged->getDefaultValue(), 0),
                              ranged->getText (ranged->getValue(), 0) });

    // The widths include the header row, and the last column is not padded, so lines carry no
    // trailing spaces.
    int idWidth = 0, acceptsWidth = 0, defaultWidth = 0;

    for (const auto& row : rows)
    {
        idWidth = juce::jmax (idWidth, row.id.length());
        acceptsWidth = juce::jmax (acceptsWidth, row.accepts.length());
        defaultWidth = juce::jmax (defaultWidth, row.defaultText.length());
    }

    juce::String text;

    for (const auto& row : rows)
        text << row.id.paddedRight (' ', idWidth + 2)
             << row.accepts.paddedRight (' ', acceptsWidth + 2)
             << row.defaultText.paddedRight (' ', defaultWidth + 2)
             << row.valueText << "\n";

    return text;
}
