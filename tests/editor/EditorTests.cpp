/*
 * Exercises the plug-in editor the way a host meets it, using GoogleTest. Each test opens editors
 * through OpenEditor on a fresh Processor, then does some of the following: inspects the editor's
 * children, hit-tests window pixels, clicks, or ticks the needle timer. HostLog records what
 * reaches the host, and in these tests it is attached after the editor opens, so writes made
 * during set-up are not counted. hostSets changes a parameter without notifying anyone, so tests
 * that expect the editor to follow run the message loop until its polling timers catch up. Image
 * tests compare decoded pixel-data pointers to show that one decoded image is shared.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace editortest;

namespace
{
    // Names a component by what it shows, in the words used by the layout table and the hit cases.
    // Image components are told apart by comparing their pixel data with the artwork fetched again
    // from the image cache, so a match means the very same decoded object, not merely equal
    // pixels.
    juce::String describe (juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";

        if (auto* image = dynamic_cast<juce::ImageComponent*> (c))
        {
            const auto data = image->getImage().getPixelData();

            if (data == artwork (BinaryData::vu_scale_png, BinaryData::vu_scale_pngSize).getPixelData())
                return "meter scale";

            if (data == artwork (BinaryData::background_png, BinaryData::background_pngSize).getPixelData())
                return "panel";

            return "another image";
        }

        if (dynamic_cast<VUneedleComponent*> (c) != nullptr)   return "needle";
        if (auto* label = dynamic_cast<juce::Label*> (c))      return "label " + label->getText();
        if (dynamic_cast<FilmstripSlider_Param*> (c) != nullptr) return "knob " + c->getName();
        if (dynamic_cast<ImageButton_Param*> (c) != nullptr)     return "switch " + c->getName();
        if (dynamic_cast<RadioButton*> (c) != nullptr)           return "selector";

        // Reached only by components that are not the selector themselves. A child of the selector
        // is named by its position in the selector's items; indexOf gives -1 for a child that is
        // not one of them.
        if (auto* selector = dynamic_cast<RadioButton*> (c->getParentComponent()))
            return "lamp " + juce::String (selector->items.indexOf (dynamic_cast<ImageButton_Mireldusk*> (c)));

        return "something else";
    }

    // One expected child: its description, its bounds in the parent's coordinates (which JUCE
    // reports without the child's transform), and whether it carries the panel's scale transform.
    struct Placement
    {
        const char* child;
        juce::Rectangle<int> bounds;
        bool scaled;
    };

    // Back to front.
    const Placement panelLayout[] = {
        { "meter scale",         PanelLayout::vuScaleImage,     true },
        { "needle",              PanelLayout::vuNeedle,         true },
        { "panel",               PanelLayout::backgroundImage,  true },
        { "label 2.5.0",         { 292, 419, 34, 18 },          false },
        { "switch Relaxed",      PanelLayout::relaxedButton,    true },
        { "selector",            PanelLayout::vuModeSelector,   true },
        { "knob Drive",          PanelLayout::driveKnob,        true },
        { "knob Output",         PanelLayout::outputKnob,       true },
        { "knob Asymmetry",      PanelLayout::asymmetryKnob,    true },
        { "knob FreqResponse",   PanelLayout::freqResponseKnob, true },
        { "knob Trim",           PanelLayout::trimKnob,         true },
        { "knob CrosstalkLevel", PanelLayout::crosstalkKnob,    true },
        { "switch Bypass",       PanelLayout::bypassButton,     true },
    };
}

// Each resize attempt gets its own processor and editor. Whatever size a host asks for, the editor
// keeps its fixed window size and moves only to the requested position. Every child must keep its
// z order, bounds, visibility and transform.
TEST (Editor, KeepsItsLayoutWhateverSizeIsAskedFor)
{
    struct Attempt
    {
        const char* what;
        std::function<void (juce::Component&)> resize;
        juce::Point<int> position;
    };

    const Attempt attempts[] = {
        { "as opened", [] (juce::Component&) {}, {} },
        { "a host asks for 500 x 600", [] (juce::Component& e) { e.setSize (500, 600); }, {} },
        { "a host moves and shrinks it", [] (juce::Component& e) { e.setBounds (10, 20, 100, 80); }, { 10, 20 } },
        { "a host asks for the design size", [] (juce::Component& e) { e.setSize (608, 832); }, {} },
    };

    for (const auto& attempt : attempts)
    {
        Processor processor;
        OpenEditor e (processor);
        attempt.resize (*e.editor);

        EXPECT_EQ (e.editor->getBounds(), juce::Rectangle<int> (attempt.position.x, attempt.position.y, PanelLayout::windowWidth, PanelLayout::windowHeight)) << attempt.what;

        const auto children = e.editor->getChildren();
        // Asserted rather than expected, because the loop below indexes panelLayout by child index
        // and would run past the table if the counts differed.
        ASSERT_EQ (children.size(), (int) std::size (panelLayout)) << attempt.what;

        for (int i = 0; i < children.size(); ++i)
        {
            const auto& expected = panelLayout[i];
            auto* child = children[i];

            EXPECT_EQ (describe (child), expected.child) << attempt.what << ", z " << i;
            EXPECT_EQ (child->getBounds(), expected.bounds) << attempt.what << ", " << expected.child;
            EXPECT_TRUE (child->isVisible()) << attempt.what << ", " << expected.child;
            // Scaled children keep their bounds in design units and get the panel scale as a
            // transform. The version label is placed directly in window pixels and has no
            // transform.
            EXPECT_EQ (child->getTransform(),
                       expected.scaled ? juce::AffineTransform::scale (PanelLayout::scale) : juce::AffineTransform())
                << attempt.what << ", " << expected.child;
        }

        // Seen in the window, a design rectangle is 0.54 times as large.
        const auto drive = e.editor->getLocalArea (&e.knobFor ("Drive"), e.knobFor ("Drive").getLocalBounds().toFloat());
        // The values 41.04, 159.84 and 99.9 are the Drive knob's design x 76, y 296 and width 185,
        // each multiplied by 0.54. The tolerance absorbs float rounding in the transform.
        EXPECT_NEAR (drive.getX(), 41.04f, 1.0e-3f) << attempt.what;
        EXPECT_NEAR (drive.getY(), 159.84f, 1.0e-3f) << attempt.what;
        EXPECT_NEAR (drive.getWidth(), 99.9f, 1.0e-3f) << attempt.what;

        // Lamp bounds are relative to the selector, so adding the selector's design position puts
        // them in design coordinates to compare with vuModeLamp.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (e.selector().items[i]->getBounds() + PanelLayout::vuModeSelector.getPosition(), PanelLayout::vuModeLamp (i))
                << attempt.what;

        // The needle shape follows the layout's size: 7.3 units wide, the full height.
        EXPECT_NEAR (e.needle().needlePath.getBounds().getWidth(), 7.3f, 1.0e-4f) << attempt.what;
        EXPECT_NEAR (e.needle().needlePath.getBounds().getHeight(), 94.0f, 1.0e-4f) << attempt.what;

        auto& look = dynamic_cast<LookAndFeelMireldusk&> (e.editor->getLookAndFeel());
        // The font height is scaled by the same factor as the artwork, so text keeps its size
        // relative to the panel.
        EXPECT_FLOAT_EQ (look.fontHeight, 27.0f * PanelLayout::scale) << attempt.what;
        EXPECT_FLOAT_EQ (look.textHeightFactor, 0.6f) << attempt.what;
    }
}

TEST (Editor, VersionReadOutIsAPlainDimmedLeftAlignedText)
{
    Processor processor;
    OpenEditor e (processor);
    auto& label = e.find<Label_Mireldusk>();

    EXPECT_EQ (label.getText(), "2.5.0");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    // A tolerance of half an 8-bit step lets the alpha pass even if it is kept at byte precision.
    EXPECT_NEAR (label.getAlpha(), 0.75f, 0.5f / 255.0f);
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
}

// hit() goes through JUCE's getComponentAt, so the topmost component that accepts clicks wins.
// Pixels over the meter window therefore reach the Bypass glass rather than the meter scale or
// needle beneath it.
TEST (Editor, ClicksReachTheControlOnTopAndTheArtworkIgnoresThem)
{
    struct Case { const char* where; juce::Point<int> pixel; const char* reaches; };
    const Case cases[] = {
        { "middle of the meter window", windowPixel (300.0f, 150.0f), "switch Bypass" },
        { "left end of the meter window", windowPixel (125.0f, 110.0f), "switch Bypass" },
        { "first VUmode lamp", windowPixel (225.0f, 48.0f), "lamp 0" },
        { "middle VUmode lamp", windowPixel (323.0f, 48.0f), "lamp 1" },
        { "last VUmode lamp", windowPixel (421.0f, 48.0f), "lamp 2" },
        { "Relaxed lamp", windowPixel (302.0f, 531.0f), "switch Relaxed" },
        { "Drive knob", windowPixel (168.0f, 388.0f), "knob Drive" },
        { "FreqResponse knob", windowPixel (441.0f, 641.0f), "knob FreqResponse" },
        { "Trim knob", windowPixel (56.0f, 178.0f), "knob Trim" },
        { "X-Talk knob", windowPixel (559.0f, 178.0f), "knob CrosstalkLevel" },
        { "between meter and knobs", windowPixel (300.0f, 260.0f), "panel" },
        { "version read-out", { 300, 428 }, "label 2.5.0" },
    };

    Processor processor;
    OpenEditor e (processor);

    for (const auto& c : cases)
        EXPECT_EQ (describe (e.hit (c.pixel).first), c.reaches) << c.where;

    // A click on the bare panel changes nothing.
    HostLog host (processor);
    // Both the panel pixel and the version read-out must leave the log empty.
    e.clickAt (windowPixel (300.0f, 260.0f));
    e.clickAt ({ 300, 428 });
    EXPECT_TRUE (host.events.empty());
}

// Each case gets a fresh processor, so the Input lamp, the first, starts lit. A click must write
// its parameter as bare values with no change gesture around them.
TEST (Editor, ClicksOnTheLampsAndTheGlassWriteOnce)
{
    struct Case
    {
        const char* what;
        juce::Point<int> pixel;
        int parameterIndex;
        std::vector<float> writes;
    };

    const Case cases[] = {
        { "middle lamp while Input is lit", windowPixel (323.0f, 48.0f), 7, { 0.5f } },
        { "the lit Input lamp", windowPixel (225.0f, 48.0f), 7, {} },
        { "the meter window", windowPixel (300.0f, 150.0f), 8, { 1.0f } },
        { "the Relaxed lamp", windowPixel (302.0f, 531.0f), 6, { 1.0f } },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        OpenEditor e (processor);
        HostLog host (processor);

        e.clickAt (c.pixel);

        // Values are normalised. The middle of three VUmode choices is 1 / 2 = 0.5, a switch
        // turned on is 1.0, and clicking the lamp that is already lit writes nothing.
        EXPECT_EQ (host.values(), c.writes) << c.what;
        EXPECT_EQ (host.count (HostLog::Kind::begin), 0) << c.what;

        for (const auto& event : host.events)
            EXPECT_EQ (event.index, c.parameterIndex) << c.what;
    }

    // A separate editor checks what the click leaves behind: the clicked lamp lights alone and the
    // choice index becomes 1.
    Processor processor;
    OpenEditor e (processor);
    e.clickAt (windowPixel (323.0f, 48.0f));
    EXPECT_EQ (e.litLamps(), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (processor.vuModeParam->getIndex(), 1);
}

// The cases pin down the needle mapping. In modes 0 and 1 the meter is multiplied by 8 (0.05 gives
// 0.4, 0.125 gives 1.0) and clamped to 0..1; in mode 2 it is only clamped. NaN, negatives and
// minus infinity give 0, and plus infinity gives 1.
TEST (Editor, NeedleShowsTheMeterValueForTheMode)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case { int mode; double meter; float needle; };
    const Case cases[] = {
        { 0, 0.05, 0.4f }, { 0, 0.2, 1.0f }, { 0, nan, 0.0f }, { 0, -0.01, 0.0f }, { 0, 0.125, 1.0f },
        { 1, 0.05, 0.4f }, { 1, -inf, 0.0f },
        { 2, 0.63, 0.63f }, { 2, 2.5, 1.0f }, { 2, 0.05, 0.05f }, { 2, inf, 1.0f }, { 2, nan, 0.0f },
    };

    Processor processor;
    OpenEditor e (processor);

    for (const auto& c : cases)
    {
        // hostSets notifies no listener, so the needle can follow the new mode only by reading the
        // parameter on the tick.
        hostSets (*processor.vuModeParam, (float) c.mode);
        processor.meterValue = c.meter;
        e.tick();

        EXPECT_FLOAT_EQ (e.needle().needleValue, c.needle) << "mode " << c.mode << ", meter " << c.meter;
    }

    EXPECT_TRUE (e.get().isTimerRunning());
    EXPECT_EQ (e.get().getTimerInterval(), 47);
}

namespace
{
    // Stands in for the needle's buffered image and counts how often it is invalidated, which is
    // what a repaint request amounts to for a buffered component.
    struct CountingCache : public juce::CachedComponentImage
    {
        explicit CountingCache (juce::Component& c) : owner (c) {}

        // Draws the component directly every time, so nothing is actually buffered; only the
        // invalidation count matters.
        void paint (juce::Graphics& g) override          { owner.paintEntireComponent (g, false); }
        // Both invalidation paths are counted, because repainting the whole needle or only a
        // region ends in one of them.
        bool invalidateAll() override                    { ++invalidations; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++invalidations; return true; }
        void releaseResources() override                 {}

        juce::Component& owner;
        int invalidations = 0;
    };
}

TEST (Editor, NeedleIsRepaintedOnlyWhenItMoves)
{
    Processor processor;
    OpenEditor e (processor);
    auto& needle = e.needle();

    // The component takes ownership of the cache and deletes it later, so this raw pointer is used
    // only to read the count.
    auto* cache = new CountingCache (needle);
    needle.setCachedComponentImage (cache);

    // In mode 0, the first 0.05 moves the needle to 0.4 and the repeats leave it there. Then 0.06
    // moves it to 0.48, 0.2 reaches the clamp at 1.0, and 0.3 stays at 1.0. NaN drops the needle
    // to 0, where -1 and 0 keep it.
    struct Step { double meter; bool repaints; };
    const Step steps[] = {
        { 0.05, true }, { 0.05, false }, { 0.05, false },
        { 0.06, true }, { 0.2, true }, { 0.3, false },    // both beyond full scale
        { std::numeric_limits<double>::quiet_NaN(), true }, { -1.0, false }, { 0.0, false },
    };

    for (const auto& step : steps)
    {
        const auto before = cache->invalidations;
        processor.meterValue = step.meter;
        e.tick();
        // Only whether the count grew is checked, so one tick may invalidate more than once.
        EXPECT_EQ (cache->invalidations > before, step.repaints) << step.meter;
    }
}

// Every control that mirrors a parameter polls it every 100 ms. Host changes made with hostSets
// reach the display only through that polling, and must never come back as writes.
TEST (Editor, HostChangesShowWithinAPollAndAreNotWrittenBack)
{
    Processor processor;
    OpenEditor e (processor);
    HostLog host (processor);

    for (auto* poller : std::initializer_list<juce::Timer*> { &e.switchFor ("Bypass"), &e.switchFor ("Relaxed"),
                                                               &e.selector(), &e.knobFor ("Drive") })
    {
        EXPECT_TRUE (poller->isTimerRunning());
        EXPECT_EQ (poller->getTimerInterval(), 100);
    }

    struct Change { const char* what; std::function<void()> apply; std::function<bool()> shown; };
    const Change changes[] = {
        { "Bypass on", [&] { hostSets (*processor.bypassParam, 1.0f); }, [&] { return e.switchFor ("Bypass").getToggleState(); } },
        { "Relaxed on", [&] { hostSets (*processor.relaxedParam, 1.0f); }, [&] { return e.switchFor ("Relaxed").getToggleState(); } },
        { "VUmode RMS Difference", [&] { hostSets (*processor.vuModeParam, 2.0f); },
          [&] { return e.litLamps() == std::vector<bool> { false, false, true }; } },
        { "Drive 7.5", [&] { hostSets (*processor.driveParam, 7.5f); }, [&] { return e.knobFor ("Drive").getValue() == 7.5; } },
        { "Bypass off", [&] { hostSets (*processor.bypassParam, 0.0f); }, [&] { return ! e.switchFor ("Bypass").getToggleState(); } },
        { "VUmode Input", [&] { hostSets (*processor.vuModeParam, 0.0f); },
          [&] { return e.litLamps() == std::vector<bool> { true, false, false }; } },
    };

    for (const auto& change : changes)
    {
        change.apply();
        // Waits up to a second, ten poll intervals, for the control to show the change.
        EXPECT_TRUE (runMessagesUntil (change.shown, 1000)) << change.what;
    }

    // 150 ms covers at least one more poll, so a control that wrote its new state back would show
    // up in the log.
    runMessagesFor (150);
    EXPECT_TRUE (host.events.empty());
}

// Each editor sees changes made in the other only by polling the shared parameters, so every check
// waits on the message loop.
TEST (Editor, TwoEditorsOnOneProcessorFollowEachOther)
{
    Processor processor;
    OpenEditor a (processor);
    OpenEditor b (processor);

    a.clickAt (windowPixel (421.0f, 48.0f));
    EXPECT_TRUE (runMessagesUntil ([&] { return b.litLamps() == std::vector<bool> { false, false, true }; }, 1000));

    b.clickAt (windowPixel (300.0f, 150.0f));
    EXPECT_TRUE (runMessagesUntil ([&] { return a.switchFor ("Bypass").getToggleState(); }, 1000));

    auto& bDrive = b.knobFor ("Drive");
    Pointer mouse (bDrive);
    // A drag 50 pixels up, in the knob's own coordinates, raises Drive from its starting value.
    mouse.press ({ 90.0f, 90.0f });
    mouse.dragTo ({ 90.0f, 40.0f });
    mouse.release ({ 90.0f, 40.0f });
    ASSERT_GT (bDrive.getValue(), 0.0);
    EXPECT_TRUE (runMessagesUntil ([&] { return a.knobFor ("Drive").getValue() == bDrive.getValue(); }, 1000));

    // Both needles read the same meter.
    processor.meterValue = 0.05;
    a.tick();
    b.tick();
    // Both needles read processor.meterValue on their own tick, so the same meter value must give
    // equal needles.
    EXPECT_EQ (a.needle().needleValue, b.needle().needleValue);
}

namespace
{
    // The decoded images an editor shows: meter scale, panel, glass, lamp, large and small strip.
    std::vector<juce::ImagePixelData*> shownImages (const OpenEditor& e)
    {
        // Throws std::bad_cast if the child at that z index is not an ImageComponent.
        const auto imageAt = [&] (int z)
        {
            return dynamic_cast<juce::ImageComponent&> (*e.editor->getChildComponent (z)).getImage().getPixelData();
        };

        // Children 0 and 2 in z order are the meter scale and panel images, as in panelLayout. The
        // glass and the lamp are the down images of the Bypass and Relaxed switches.
        return { imageAt (0), imageAt (2),
                 e.switchFor ("Bypass").getDownImage().getPixelData(),
                 e.switchFor ("Relaxed").getDownImage().getPixelData(),
                 e.knobFor ("Drive").getFilmstrip().getPixelData(),
                 e.knobFor ("Trim").getFilmstrip().getPixelData() };
    }
}

// The pointers taken from the first editor outlive that editor. Each later editor, alternating
// between two processors, must show those same pixel-data objects even after the cache has
// released images that nobody holds.
TEST (Editor, ReopeningDecodesNothingAgain)
{
    Processor first;
    // The editor is destroyed when the lambda returns, leaving only the pointers.
    const auto original = [&] { OpenEditor e (first); return shownImages (e); }();

    // Non-null pointers are required so that the equality checks below cannot pass on empty
    // images.
    for (auto* data : original)
        ASSERT_NE (data, nullptr);

    Processor second;

    for (int i = 0; i < 20; ++i)
    {
        // The image cache gives up images nobody else holds; the editor's must survive that.
        juce::ImageCache::releaseUnusedImages();

        OpenEditor e (i % 2 == 0 ? first : second);
        EXPECT_EQ (shownImages (e), original) << "editor " << i;

        // One decoded strip or lamp serves every control that shows it.
        for (const auto* id : { "Output", "Asymmetry", "FreqResponse" })
            EXPECT_EQ (e.knobFor (id).getFilmstrip().getPixelData(), original[4]) << id;

        EXPECT_EQ (e.knobFor ("CrosstalkLevel").getFilmstrip().getPixelData(), original[5]);

        for (auto* lamp : e.selector().items)
            EXPECT_EQ (lamp->getDownImage().getPixelData(), original[3]);
    }
}

// Bypass is set before the editor opens, so the glass is drawn from the start.
TEST (Editor, BypassGlassCoversAllOfThePanelThatLetsTheMeterThrough)
{
    Processor processor;
    hostSets (*processor.bypassParam, 1.0f);
    OpenEditor e (processor);

    // Where the glass is drawn inside its button, one pixel per design unit.
    auto& glass = e.switchFor ("Bypass");
    ASSERT_TRUE (glass.getToggleState());
    // Rendering at scale 1 makes one pixel one design unit. The bounding box of the pixels that
    // are not fully transparent is then the glass's drawn area in button coordinates.
    const auto drawn = render (glass);
    juce::Rectangle<int> footprint;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (drawn.getPixelAt (x, y).getAlpha() > 0)
                footprint = footprint.getUnion ({ x, y, 1, 1 });

    ASSERT_FALSE (footprint.isEmpty());
    // Adding the button's position moves that area into the untransformed parent space that the
    // button and the panel share, the design space.
    const auto glassInDesign = (footprint + glass.getPosition()).toFloat();

    // Every pixel of the panel artwork that is not opaque, the margin around the panel apart,
    // must lie under the glass, or the bright scale shows past its edge with Bypass on.
    auto& panel = dynamic_cast<juce::ImageComponent&> (*e.editor->getChildComponent (2));
    const auto& image = panel.getImage();
    // Maps image pixels into the panel component's local space (design units), using the same
    // placement the component draws with.
    const auto toDesign = panel.getImagePlacement().getTransformToFit (image.getBounds().toFloat(),
                                                                       panel.getLocalBounds().toFloat());
    // This rectangle is in image pixels; the scan below stays inside it.
    const juce::Rectangle<int> panelArea (4, 5, 479, 657);
    int uncovered = 0, seeThrough = 0;

    for (int y = panelArea.getY(); y < panelArea.getBottom(); ++y)
    {
        for (int x = panelArea.getX(); x < panelArea.getRight(); ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() == 255)
                continue;

            ++seeThrough;
            const auto pixel = juce::Rectangle<float> ((float) x, (float) y, 1.0f, 1.0f).transformedBy (toDesign);

            // Growing the glass by 0.01 absorbs float error where a pixel edge meets the glass
            // border exactly. Only the first three misses are reported, to keep the output short.
            if (! glassInDesign.expanded (0.01f).contains (pixel) && ++uncovered <= 3)
                ADD_FAILURE() << "panel pixel " << x << ", " << y << " (design " << pixel.toString()
                              << ") lies outside the glass " << glassInDesign.toString();
        }
    }

    EXPECT_EQ (uncovered, 0);
    // A large see-through area is required, so the test cannot pass by finding no transparent
    // pixels at all.
    EXPECT_GT (seeThrough, 290 * 90);
}
