#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace editortest
{
    /** What a piece of drawing code drew: every glyph with its font height, effective colour and
        baseline, and every filled path or rectangle with its colour. */
    struct Recording
    {
        struct Glyph
        {
            float fontHeight;
            juce::Colour colour;
            float baseline;
        };

        struct Fill
        {
            juce::Rectangle<float> bounds;
            juce::Colour colour;
        };

        /** Number of distinct text lines drawn. */
        int numLines() const
        {
            std::vector<float> baselines;

            for (const auto& g : glyphs)
                if (std::find_if (baselines.begin(), baselines.end(),
                                  [&] (float b) { return std::abs (b - g.baseline) < 0.5f; }) == baselines.end())
                    baselines.push_back (g.baseline);

            return (int) baselines.size();
        }

        std::vector<Glyph> glyphs;
        std::vector<Fill> fills;
    };

    /** A software renderer that notes what is drawn on it; the drawing code under test runs on
        it unchanged. */
    class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        RecordingContext (const juce::Image& target, Recording& r)
            : juce::LowLevelGraphicsSoftwareRenderer (target),
              recording (r)
        {
        }

        void setFill (const juce::FillType& fill) override
        {
            current.fill = fill;
            LowLevelGraphicsSoftwareRenderer::setFill (fill);
        }

        void setOpacity (float opacity) override
        {
            current.fill.setOpacity (opacity);
            LowLevelGraphicsSoftwareRenderer::setOpacity (opacity);
        }

        void saveState() override
        {
            saved.push_back (current);
            LowLevelGraphicsSoftwareRenderer::saveState();
        }

        void restoreState() override
        {
            if (! saved.empty())
            {
                current = saved.back();
                saved.pop_back();
            }

            LowLevelGraphicsSoftwareRenderer::restoreState();
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            recording.glyphs.push_back ({ getFont().getHeight(), effectiveColour(), t.getTranslationY() });
            LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            recording.fills.push_back ({ path.getBoundsTransformed (t), effectiveColour() });
            LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }

        void fillRect (const juce::Rectangle<int>& r, bool replace) override
        {
            recording.fills.push_back ({ r.toFloat(), effectiveColour() });
            LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
        }

        void fillRect (const juce::Rectangle<float>& r) override
        {
            recording.fills.push_back ({ r, effectiveColour() });
            LowLevelGraphicsSoftwareRenderer::fillRect (r);
        }

    private:
        juce::Colour effectiveColour() const
        {
            // juce::FillType keeps the opacity in its colour's alpha.
            return current.fill.colour;
        }

        struct State
        {
            juce::FillType fill { juce::Colours::black };
        };

        Recording& recording;
        State current;
        std::vector<State> saved;
    };

    /** Runs `draw` on a recording context over a fresh image of the given size. */
    template <typename Draw>
    Recording record (int width, int height, Draw&& draw)
    {
        Recording recording;
        juce::Image image (juce::Image::ARGB, width, height, true);
        RecordingContext context (image, recording);
        juce::Graphics g (context);
        draw (g);
        return recording;
    }
}
