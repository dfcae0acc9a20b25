// The editor's running costs: a needle timer tick with a moving meter, painting the whole panel,
// and opening the editor.

#include "editor/Editor.h"

#include "BinaryData.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    // The editor inside a window component, as the plug-in wrappers place it, painted the way a
    // window paints the areas that were asked to be repainted.
    struct PanelWindow
    {
        PanelWindow()
            : editor (processor)
        {
            window.setSize (Editor::windowWidth, Editor::windowHeight);
            window.setOpaque (true);
            window.addAndMakeVisible (editor);
            window.setVisible (true);

            paint (window.getLocalBounds());
        }

        ~PanelWindow()
        {
            window.removeChildComponent (&editor);
        }

        void paint (juce::Rectangle<int> area)
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (area);
            window.paintEntireComponent (g, true);
        }

        template <typename ComponentType>
        ComponentType& find()
        {
            for (auto* child : editor.getChildren())
                if (auto* c = dynamic_cast<ComponentType*> (child))
                    return *c;

            throw std::runtime_error ("missing child");
        }

        Processor processor;
        Editor editor;
        juce::Component window;
        juce::Image screen { juce::Image::RGB, Editor::windowWidth, Editor::windowHeight, true };
    };

    void invalidateEverything (juce::Component& c)
    {
        c.repaint();

        for (auto* child : c.getChildren())
            invalidateEverything (*child);
    }
}

// One tick of the 47 ms timer while the meter moves: the needle takes its new value, and the
// window repaints the needle's area, where only the needle's own buffer is redrawn.
static void needleTickWithMovingMeter (benchmark::State& state)
{
    PanelWindow w;
    auto& needle = w.find<VUneedleComponent>();
    const auto needleArea = w.window.getLocalArea (&needle, needle.getLocalBounds()).getSmallestIntegerContainer();

    double phase = 0.0;

    for (auto _ : state)
    {
        phase += 0.37;
        w.processor.meterValue.store (0.06 + 0.05 * std::sin (phase));
        w.editor.timerCallback();
        w.paint (needleArea);
        benchmark::DoNotOptimize (w.screen.getPixelAt (0, 0));
    }
}
BENCHMARK (needleTickWithMovingMeter)->Unit (benchmark::kMicrosecond);

// The same tick when the meter has not moved: nothing is repainted.
static void needleTickWithStillMeter (benchmark::State& state)
{
    PanelWindow w;
    w.processor.meterValue.store (0.05);
    w.editor.timerCallback();

    for (auto _ : state)
        w.editor.timerCallback();
}
BENCHMARK (needleTickWithStillMeter)->Unit (benchmark::kMicrosecond);

// The whole panel painted with every buffered image redrawn, as on the first paint.
static void fullPanelPaintCold (benchmark::State& state)
{
    PanelWindow w;

    for (auto _ : state)
    {
        invalidateEverything (w.window);
        w.paint (w.window.getLocalBounds());
        benchmark::DoNotOptimize (w.screen.getPixelAt (0, 0));
    }
}
BENCHMARK (fullPanelPaintCold)->Unit (benchmark::kMicrosecond);

// The whole window painted again from the buffered images, as when it is uncovered.
static void fullPanelPaintFromBuffers (benchmark::State& state)
{
    PanelWindow w;

    for (auto _ : state)
    {
        w.paint (w.window.getLocalBounds());
        benchmark::DoNotOptimize (w.screen.getPixelAt (0, 0));
    }
}
BENCHMARK (fullPanelPaintFromBuffers)->Unit (benchmark::kMicrosecond);

// Opening and closing the editor; the artwork was decoded by the first editor of the process.
static void openAndCloseEditor (benchmark::State& state)
{
    Processor processor;
    { Editor first (processor); }

    for (auto _ : state)
    {
        Editor editor (processor);
        benchmark::DoNotOptimize (editor.getWidth());
    }
}
BENCHMARK (openAndCloseEditor)->Unit (benchmark::kMicrosecond);

// What every opening would cost on top if the six images were decoded each time.
static void decodeAllArtwork (benchmark::State& state)
{
    const std::pair<const char*, int> images[] = {
        { BinaryData::vu_scale_png, BinaryData::vu_scale_pngSize },
        { BinaryData::background_png, BinaryData::background_pngSize },
        { BinaryData::vu_glass_png, BinaryData::vu_glass_pngSize },
        { BinaryData::led_on_png, BinaryData::led_on_pngSize },
        { BinaryData::knob_big_png, BinaryData::knob_big_pngSize },
        { BinaryData::knob_small_png, BinaryData::knob_small_pngSize },
    };

    for (auto _ : state)
        for (const auto& [data, size] : images)
            benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}
BENCHMARK (decodeAllArtwork)->Unit (benchmark::kMillisecond);
