#include "EditorTestSupport.h"
#include "PanelSnapshot.h"

#include "editor/Editor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    juce::Image panel (std::initializer_list<const char*> settings, double meter = 0.06)
    {
        Processor processor;

        for (const auto* setting : settings)
            EXPECT_EQ (applySetting (processor, setting), juce::String()) << setting;

        processor.meterValue = meter;
        return renderPanel (processor);
    }

    float luminance (juce::Colour c)
    {
        return c.getPerceivedBrightness();
    }

    float meanLuminance (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += luminance (image.getPixelAt (x, y));

        return (float) (sum / area.getWidth() / area.getHeight());
    }

    bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // The meter window and the lamps in window pixels, from the panel artwork's geometry.
    const juce::Rectangle<int> meterWindow { 75, 60, 180, 50 };
    const juce::Rectangle<int> driveKnob { 45, 165, 90, 90 };
    juce::Rectangle<int> lampAt (float designCentreX, float designCentreY)
    {
        return juce::Rectangle<int> (0, 0, 12, 12).withCentre ({ juce::roundToInt (designCentreX * 0.54f),
                                                                 juce::roundToInt (designCentreY * 0.54f) });
    }
}

TEST (PanelSnapshot, IsTheWindowSizeAndOpaque)
{
    const auto image = panel ({});

    EXPECT_EQ (image.getWidth(), Editor::windowWidth);
    EXPECT_EQ (image.getHeight(), Editor::windowHeight);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (Editor::windowWidth / 2, Editor::windowHeight / 2).getAlpha(), 255);
}

TEST (PanelSnapshot, NeedleCentreIsWhereTheMeterPutsIt)
{
    // In the out/in mode the needle shows the meter value as it is.
    struct Case { double meter; float needle; };
    const Case cases[] = {
        { 0.0, 0.0195f }, { 0.068, 0.068f }, { 0.201, 0.201f }, { 0.45, 0.45f },
        { 0.641, 0.641f }, { 0.901, 0.901f }, { 1.5, 0.985f },
    };

    const int row = 76;   // through the visible part of the needle, between the upper ticks and the numerals

    for (const auto& c : cases)
    {
        const auto shown = panel ({ "VUmode=RMS Difference Out-In" }, c.meter);
        const auto elsewhere = panel ({ "VUmode=RMS Difference Out-In" }, c.needle < 0.5f ? 0.9 : 0.1);

        // The needle is where this picture is darker than one with the needle far away.
        double sum = 0.0, weight = 0.0;

        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto darker = luminance (elsewhere.getPixelAt (x, row)) - luminance (shown.getPixelAt (x, row));

            if (darker > 0.02f)
            {
                sum += (x + 0.5) * darker;
                weight += darker;
            }
        }

        ASSERT_GT (weight, 0.0) << c.meter;

        // Within a pixel: the needle is buffered, and JUCE sizes the buffer of its 197.1-pixel
        // wide area at 198 pixels, which draws it up to 0.9 pixels short of the exact place at
        // the right end. Any mistake in the mapping itself moves it by several pixels.
        const auto expected = Editor::panelScale * (118.0 + c.needle * 365.0);
        EXPECT_NEAR (sum / weight, expected, 1.0) << "meter " << c.meter;
    }
}

TEST (PanelSnapshot, SwitchesLightTheirPartOfThePanelOnly)
{
    struct Case
    {
        const char* setting;
        juce::Rectangle<int> area;
        bool brighter;
    };

    const Case cases[] = {
        { "Bypass=On", meterWindow, false },
        { "Relaxed=On", lampAt (302.0f, 531.0f), true },
        { "VUmode=Output", lampAt (323.0f, 48.0f), true },
        { "VUmode=Output", lampAt (225.0f, 48.0f), false },
        { "VUmode=RMS Difference Out-In", lampAt (421.0f, 48.0f), true },
    };

    const auto plain = panel ({});

    for (const auto& c : cases)
    {
        const auto changed = panel ({ c.setting });
        const auto before = meanLuminance (plain, c.area);
        const auto after = meanLuminance (changed, c.area);

        if (c.brighter)
            EXPECT_GT (after, before * 1.5f) << c.setting;
        else
            EXPECT_LT (after, before * 0.6f) << c.setting;

        EXPECT_TRUE (samePixels (plain, changed, driveKnob)) << c.setting;
    }
}

TEST (PanelSnapshot, KnobsTurnWithTheirParameters)
{
    const auto low = panel ({ "Drive=0" });
    const auto high = panel ({ "Drive=10" });

    EXPECT_FALSE (samePixels (low, high, driveKnob));
    EXPECT_TRUE (samePixels (low, high, meterWindow));
}
