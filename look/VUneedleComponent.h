#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The moving needle of the edgewise VU meter: a vertical capsule that slides across the
    component's width. It draws nothing else; the scale card lies beneath it and the panel's
    meter window above it. The owner writes the position and repaints; the component holds no
    meter logic and never repaints by itself.
*/
class VUneedleComponent : public juce::Component
{
public:
    VUneedleComponent();
    ~VUneedleComponent() override;

    /** Rebuilds the needle outline from the current size. The component does not follow its own
        resizing, so the owner calls this after every change of bounds. */
    void rebuildNeedlePath();

    void paint (juce::Graphics& g) override;

    /** The strip the needle covers at its current value, full height, with room either side
        for its antialiased edges and for the resampling of the buffered picture. Repainting
        this strip before and after a move redraws all the move changes and nothing else. */
    juce::Rectangle<int> getNeedleArea() const;

    /** Position as a fraction of the width, 0 to 1. */
    float needleValue = 0.0f;
    juce::Colour needleColour { 0xff000000 };
    juce::Path needlePath;
    /** Needle width relative to the component width. */
    float needleWidthFactor = 0.02f;

    /** The needle's travel ends just inside the meter window at both ends. */
    static constexpr float travelStart = 0.0195f;
    static constexpr float travelEnd = 0.985f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUneedleComponent)
};
