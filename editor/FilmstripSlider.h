#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob drawn as one frame of a vertical filmstrip: the frame that matches the current
    value, stretched to the component. Dragging, ranges and snapping are juce::Slider's; Shift
    makes the mouse wheel a hundred times finer.
*/
class FilmstripSlider : public juce::Slider
{
public:
    explicit FilmstripSlider (const juce::String& name);
    ~FilmstripSlider() override;

    /** Uses `image` as a strip of `frames` equal frames stacked top to bottom, the first frame
        standing for the start of the range. A null image draws nothing. */
    void setFilmstrip (const juce::Image& image, int frames);

    const juce::Image& getFilmstrip() const noexcept   { return filmstrip; }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

private:
    int getFrameIndex() const;

    juce::Image filmstrip;
    int numFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider)
};
