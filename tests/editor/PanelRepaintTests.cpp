// The editor redraws only what changed: the strips a moving needle leaves and enters, from
// images resampled once for the screen. What it shows must stay what a full repaint shows.

#include "EditorFixture.h"

#include "look/ClippedImageCache.h"
#include "look/PrescaledImageComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace editortest;

namespace
{
    struct Difference
    {
        int largest = 0;     // largest difference of one colour channel, 0 to 255
        int pixels = 0;      // pixels that differ at all
        juce::Rectangle<int> where;
    };

    Difference compare (const juce::Image& a, const juce::Image& b)
    {
        Difference d;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto largest = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                 std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
                d.largest = juce::jmax (d.largest, largest);
                d.pixels += largest > 0 ? 1 : 0;

                if (largest > 0)
                    d.where = d.where.getUnion ({ x, y, 1, 1 });
            }
        }

        return d;
    }

    // Stands in for a window's peer: collects the areas it is asked to repaint.
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override                          {}
        bool invalidateAll() override                                  { areas.add ({ 0, 0, 1 << 16, 1 << 16 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override    { areas.add (area); return true; }
        void releaseResources() override                               {}

        juce::RectangleList<int> areas;
    };

    void invalidateEverything (juce::Component& c)
    {
        c.repaint();

        for (auto* child : c.getChildren())
            invalidateEverything (*child);
    }

    /** The editor in a window that, like a real one, paints only the areas it was asked to. */
    struct PanelWindow
    {
        explicit PanelWindow (float density)
            : editor (processor), pixelsPerUnit (density)
        {
            window.setSize (Editor::windowWidth, Editor::windowHeight);
            window.setOpaque (true);
            window.addAndMakeVisible (editor);
            window.setVisible (true);
            window.setCachedComponentImage (recorder);
            paintAsked();
        }

        ~PanelWindow()  { window.removeChildComponent (&editor); }

        void paintAsked()
        {
            juce::Graphics g (screen);
            g.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
            g.reduceClipRegion (recorder->areas.getBounds().getIntersection (window.getLocalBounds()));
            recorder->areas.clear();
            window.paintEntireComponent (g, true);
        }

        /** The whole window drawn from scratch, every buffer redrawn. */
        juce::Image repaintedFromScratch()
        {
            invalidateEverything (window);
            recorder->areas.clear();

            juce::Image full (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
            juce::Graphics g (full);
            g.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
            window.paintEntireComponent (g, true);
            return full;
        }

        ImageButton_Param& bypassSwitch()
        {
            for (auto* child : editor.getChildren())
                if (auto* button = dynamic_cast<ImageButton_Param*> (child); button != nullptr && button->getName() == "Bypass")
                    return *button;

            throw std::runtime_error ("no Bypass switch");
        }

        Processor processor;
        Editor editor;
        float pixelsPerUnit;
        juce::Component window;
        RepaintRecorder* recorder = new RepaintRecorder();   // owned by the window
        juce::Image screen { juce::Image::RGB, juce::roundToInt (Editor::windowWidth * pixelsPerUnit),
                             juce::roundToInt (Editor::windowHeight * pixelsPerUnit), true };
    };
}

TEST (PanelRepaint, AMovingNeedleLeavesThePanelAsAFullRepaintDrawsIt)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // In the out/in mode the needle shows the meter value as it is. Small steps, jumps across
    // the scale, both ends of the travel, and the glass switched on and off on the way.
    struct Step { double meter; bool bypass; };
    const Step steps[] = {
        { 0.30, false }, { 0.31, false }, { 0.33, false }, { 0.90, false }, { 0.05, false },
        { 0.0, false }, { -1.0, false }, { 1.0, false }, { 2.0, false }, { 0.64, true },
        { 0.20, true }, { 0.21, false }, { nan, false }, { 0.5, false }, { 0.5004, false },
    };

    for (auto density : { 1.0f, 2.0f, 1.5f })
    {
        PanelWindow w (density);
        hostSets (*w.processor.vuModeParam, 2.0f);
        auto& glass = w.bypassSwitch();

        for (const auto& step : steps)
        {
            // The switch follows its parameter at its next poll.
            hostSets (*w.processor.bypassParam, step.bypass ? 1.0f : 0.0f);
            static_cast<juce::Timer&> (glass).timerCallback();

            w.processor.meterValue = step.meter;
            w.editor.timerCallback();
            w.paintAsked();
        }

        // Within one level of 255: the renderer rounds a blend differently now and then when a
        // pixel is drawn under a clip of another shape. A needle left behind or a strip not
        // drawn again is off by tens of levels.
        const auto difference = compare (w.screen, w.repaintedFromScratch());
        EXPECT_LE (difference.largest, 1) << "density " << density << ", " << difference.pixels << " pixels differ in " << difference.where.toString();
    }
}

namespace
{
    /** A component drawn into a window-sized picture at a pixel density, under a transform. */
    juce::Image drawnAt (juce::Component& c, float density)
    {
        juce::Component window;
        window.setSize (300, 200);
        window.addAndMakeVisible (c);

        juce::Image picture (juce::Image::RGB, juce::roundToInt (300 * density), juce::roundToInt (200 * density), true);
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (density));
        window.paintEntireComponent (g, true);

        window.removeChildComponent (&c);
        return picture;
    }

    const juce::Image& panelArtwork()
    {
        static const auto image = artwork (BinaryData::background_png, BinaryData::background_pngSize);
        return image;
    }

    // Densities and placements the panel meets: 1x and 2x screens and the fractional ones in
    // between, at the panel's 0.54 and at other transforms. The full-panel images sit at the
    // editor's origin, always on a whole pixel of its buffer.
    struct Placement { float density; float scale; juce::Rectangle<int> bounds; };
    const Placement placements[] = {
        { 1.0f, 0.54f, { 0, 0, 608, 832 } },
        { 2.0f, 0.54f, { 0, 0, 608, 832 } },
        { 1.5f, 0.54f, { 0, 0, 608, 832 } },
        { 1.25f, 0.54f, { 0, 0, 608, 832 } },
        { 1.0f, 0.3f, { 0, 0, 365, 94 } },
        { 1.0f, 1.0f, { 7, 3, 250, 180 } },
    };
}

TEST (PanelRepaint, ImagesResampledOnceShowWhatAPlainImageComponentShows)
{
    for (const auto& p : placements)
    {
        juce::ImageComponent plain;
        PrescaledImageComponent prescaled;

        for (auto* c : { &plain, static_cast<juce::ImageComponent*> (&prescaled) })
        {
            c->setImage (panelArtwork());
            c->setBounds (p.bounds);
            c->setTransform (juce::AffineTransform::scale (p.scale));
        }

        // Twice: the second paint copies from the image made by the first.
        for (int paint = 0; paint < 2; ++paint)
        {
            // Within two levels of 255: the copy is blended twice, each time rounded. An image
            // placed half a pixel off, or resampled at another size, is off by tens of levels.
            const auto difference = compare (drawnAt (prescaled, p.density), drawnAt (plain, p.density));
            EXPECT_LE (difference.largest, 2) << "density " << p.density << ", scale " << p.scale << ", at "
                                              << p.bounds.toString() << ": " << difference.pixels << " pixels differ";
        }
    }
}

TEST (PanelRepaint, PartiallyCopiedBuffersShowWhatJucesOwnBuffersShow)
{
    // A component that draws the panel artwork and a needle-like bar, buffered one way or the
    // other, then repainted in a narrow strip after the bar moved.
    struct Picture : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.drawImage (panelArtwork(), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            g.setColour (juce::Colour (0xcc000000));
            g.fillRect (juce::Rectangle<float> (barX, 0.0f, 7.3f, (float) getHeight()));
        }

        float barX = 40.0f;
    };

    // The needle and the glass sit off whole pixels; their buffers are resampled when drawn.
    std::vector<Placement> cases (std::begin (placements), std::end (placements));
    cases.push_back ({ 1.0f, 0.54f, { 118, 99, 365, 94 } });
    cases.push_back ({ 1.5f, 0.54f, { 121, 99, 367, 118 } });
    cases.push_back ({ 2.0f, 0.54f, { 118, 99, 365, 94 } });

    for (const auto& p : cases)
    {
        Picture standard, clipped;

        for (auto* c : { &standard, &clipped })
        {
            c->setBufferedToImage (true);
            c->setBounds (p.bounds);
            c->setTransform (juce::AffineTransform::scale (p.scale));
        }

        ClippedImageCache::install (clipped);

        for (auto barX : { 40.0f, 41.5f, 140.0f })
        {
            for (auto* c : { &standard, &clipped })
            {
                c->repaint (juce::Rectangle<float> (c->barX - 4.0f, 0.0f, 15.3f, (float) c->getHeight()).getSmallestIntegerContainer());
                c->barX = barX;
                c->repaint (juce::Rectangle<float> (c->barX - 4.0f, 0.0f, 15.3f, (float) c->getHeight()).getSmallestIntegerContainer());
            }

            const auto difference = compare (drawnAt (clipped, p.density), drawnAt (standard, p.density));
            EXPECT_LE (difference.largest, 1) << "density " << p.density << ", scale " << p.scale << ", bar at "
                                              << barX << ": " << difference.pixels << " pixels differ";
        }
    }
}
