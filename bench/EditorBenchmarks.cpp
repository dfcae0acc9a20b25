// The editor's running costs: a needle timer tick with a moving meter, painting the whole panel,
// and opening the editor.

#include "editor/Editor.h"

#include "BinaryData.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    // What a window's peer does with repaint requests: it collects the areas and paints them
    // on its next paint. The window here has no peer, so this stands in for one.
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override                          {}
        bool invalidateAll() override                                  { everything = true; return true; }
        bool invalidate (const juce::Rectangle<int>& area) override    { areas.add (area); return true; }
        void releaseResources() override                               {}

        juce::RectangleList<int> areas;
        bool everything = false;
    };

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
            window.setCachedComponentImage (recorder);

            paint (window.getLocalBounds());
            recorder->areas.clear();
        }

        ~PanelWindow()
        {
            window.removeChildComponent (&editor);
        }

        void paint (const juce::RectangleList<int>& areas)
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (areas);
            window.paintEntireComponent (g, true);
        }

        /** Paints what the window was asked to repaint since the last call, as its peer would. */
        void paintRequestedAreas()
        {
            auto areas = recorder->everything ? juce::RectangleList<int> (window.getLocalBounds()) : recorder->areas;
            recorder->areas.clear();
            recorder->everything = false;

            if (! areas.isEmpty())
                paint (areas);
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
        RepaintRecorder* recorder = new RepaintRecorder();   // owned by the window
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
// window repaints what the editor asked it to repaint.
static void needleTickWithMovingMeter (benchmark::State& state)
{
    PanelWindow w;
    double phase = 0.0;

    for (auto _ : state)
    {
        phase += 0.37;
        w.processor.meterValue.store (0.06 + 0.05 * std::sin (phase));
        w.editor.timerCallback();
        w.paintRequestedAreas();
        benchmark::DoNotOptimize (w.screen.getPixelAt (0, 0));
    }
}
BENCHMARK (needleTickWithMovingMeter)->Unit (benchmark::kMicrosecond);

// The same tick when the meter has not moved: nothing is asked to be repainted.
static void needleTickWithStillMeter (benchmark::State& state)
{
    PanelWindow w;
    w.processor.meterValue.store (0.05);
    w.editor.timerCallback();
    w.paintRequestedAreas();

    for (auto _ : state)
    {
        w.editor.timerCallback();
        w.paintRequestedAreas();
    }
}
BENCHMARK (needleTickWithStillMeter)->Unit (benchmark::kMicrosecond);

// The whole panel painted with every buffered image redrawn, as on the first paint.
static void fullPanelPaintCold (benchmark::State& state)
{
    PanelWindow w;

    for (auto _ : state)
    {
        invalidateEverything (w.window);
        w.paint (juce::RectangleList<int> (w.window.getLocalBounds()));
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
        w.paint (juce::RectangleList<int> (w.window.getLocalBounds()));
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
