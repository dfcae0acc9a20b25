#include "PanelSnapshot.h"

#include "editor/Editor.h"

juce::Image renderPanel (Processor& processor, float scale)
{
    Editor editor (processor);

    // The controls read their parameters when they are made; the needle waits for the editor's
    // first timer tick, which is run here instead of waiting 47 ms.
    editor.timerCallback();

    return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
}

juce::String applySetting (Processor& processor, const juce::String& assignment)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

    if (id.isEmpty() || text.isEmpty())
        return "expected ID=VALUE, got \"" + assignment + "\"";

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged != nullptr && ranged->getParameterID() == id)
        {
            ranged->setValueNotifyingHost (ranged->getValueForText (text));
            return {};
        }
    }

    return "no parameter with the ID \"" + id + "\"";
}
