#include "Artwork.h"

#include "look/PanelTypeface.h"

namespace
{
    /** Capital height as a fraction of the font height, measured on the ink of an "H": a
        glyph's bounding box is its whole line cell, ascent to descent, not its outline. */
    float capHeightRatio()
    {
        static const float ratio = []
        {
            constexpr float probeHeight = 1000.0f;
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (juce::Font (getPanelTypeface()).withHeight (probeHeight), "H", 0.0f, 0.0f);

            juce::Path outline;
            glyphs.createPath (outline);
            return outline.getBounds().getHeight() / probeHeight;
        }();

        return ratio;
    }
}

namespace Artwork
{
    juce::Font panelFont (float capHeight)
    {
        return juce::Font (getPanelTypeface()).withHeight (capHeight / capHeightRatio());
    }

    void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                          float capHeight, juce::Justification horizontal, float tracking)
    {
        auto font = panelFont (capHeight);
        font.setExtraKerningFactor (tracking);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        auto width = glyphs.getBoundingBox (0, -1, false).getWidth();

        // Tracking adds space after the last letter too; leave it out when aligning.
        width -= tracking * font.getHeight();

        auto left = centre.x;

        if (horizontal.testFlags (juce::Justification::horizontallyCentred))
            left -= width * 0.5f;
        else if (horizontal.testFlags (juce::Justification::right))
            left -= width;

        glyphs.moveRangeOfGlyphs (0, -1, left, centre.y + capHeight * 0.5f);
        glyphs.draw (g);
    }
}
