/*
 * Tests the editor's parameter switches and its three-lamp selector. A click writes the parameter
 * straight away with no begin/end gesture, and a change made by the host appears after a poll
 * without being written back. Lamp wraps an ImageButton_Param and Selector wraps a RadioButton,
 * and both give their buttons a solid orange pressed image, so a render shows whether a lamp is
 * lit. Each test builds its own Processor, records what reaches the host with HostLog, clicks
 * through Pointer, and waits for polls with runMessagesUntil.
 */
#include "EditorTestSupport.h"

#include "editor/ImageButton_Param.h"
#include "editor/RadioButton.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    // Fully opaque, so any pixel of a shown lamp has an alpha above zero.
    juce::Image lampImage()
    {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        return image;
    }

    void giveLampImage (juce::ImageButton& b)
    {
        // The editor's switch images: nothing when off, the image when pressed or on.
        const auto none = juce::Colours::transparentBlack;
        // The final hit-test alpha threshold of zero makes clicks on the image's transparent
        // pixels count, which ShowsTheImageWhilePressedAndAClickOnTransparentPartsCounts depends
        // on.
        b.setImages (false, true, true, {}, 1.0f, none, {}, 0.0f, none, lampImage(), 1.0f, none, 0.0f);
    }

    struct Lamp
    {
        explicit Lamp (juce::RangedAudioParameter* p) : button (p)
        {
            giveLampImage (button);
            button.setBounds (0, 0, 20, 20);
            button.setVisible (true);
        }

        // Samples the centre of the 20 x 20 button: a non-zero alpha there means the pressed image
        // is drawn.
        bool shows() { return render (button).getPixelAt (10, 10).getAlpha() > 0; }

        ImageButton_Param button;
    };

    struct Selector
    {
        explicit Selector (juce::RangedAudioParameter* p) : selector (p)
        {
            for (auto* lamp : selector.items)
                giveLampImage (*lamp);

            selector.itemPositions = { 0, 98, 196 };
            selector.setBounds (0, 0, 474, 74);
        }

        std::vector<bool> lit() const
        {
            std::vector<bool> states;

            // Toggle states in item order, so index i stands for choice i.
            for (auto* lamp : selector.items)
                states.push_back (lamp->getToggleState());

            return states;
        }

        void click (int lamp)
        {
            Pointer (*selector.items[lamp]).click ({ 37.0f, 37.0f });
        }

        RadioButton selector;
    };
}

TEST (ParameterSwitch, ClickWritesTheNewStateWithoutAGesture)
{
    Processor processor;
    Lamp relaxed (processor.relaxedParam);
    HostLog host (processor);
    Pointer mouse (relaxed.button);

    EXPECT_FALSE (relaxed.shows());

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (processor.relaxedParam->get());
    EXPECT_TRUE (relaxed.shows());

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_FALSE (processor.relaxedParam->get());
    EXPECT_FALSE (relaxed.shows());

    // The two clicks produce exactly two writes, 1 then 0.
    EXPECT_EQ (host.values(), (std::vector<float> { 1.0f, 0.0f }));
    // No gesture is begun, so none is ended either.
    EXPECT_EQ (host.count (HostLog::Kind::begin), 0);
}

TEST (ParameterSwitch, ShowsTheImageWhilePressedAndAClickOnTransparentPartsCounts)
{
    Processor processor;
    Lamp relaxed (processor.relaxedParam);
    Pointer mouse (relaxed.button);

    // The lamp image is 10 x 10 in a 20 x 20 button; the corner is outside it.
    EXPECT_TRUE (static_cast<juce::Component&> (relaxed.button).hitTest (1, 1));

    mouse.press ({ 1.0f, 1.0f });
    EXPECT_TRUE (relaxed.shows());
    mouse.release ({ 1.0f, 1.0f });
    EXPECT_TRUE (processor.relaxedParam->get());
}

TEST (ParameterSwitch, ShowsHostChangesWithoutWritingBack)
{
    // A fresh Processor and HostLog for each parameter keep one parameter's events out of the
    // other's count.
    for (auto parameter : { &Processor::bypassParam, &Processor::relaxedParam })
    {
        Processor processor;
        auto& p = *(processor.*parameter);
        Lamp lamp (&p);
        HostLog host (processor);

        // The switch polls its parameter every 100 ms, so the waits below (up to 1000 ms, then 150
        // ms) each span at least one poll.
        EXPECT_EQ (lamp.button.getTimerInterval(), 100);

        for (bool on : { true, false, true })
        {
            hostSets (p, on ? 1.0f : 0.0f);
            EXPECT_TRUE (runMessagesUntil ([&] { return lamp.button.getToggleState() == on; }, 1000)) << p.getName (20);
            EXPECT_EQ (lamp.shows(), on) << p.getName (20);
        }

        // Longer than one poll, so any write-back caused by the host changes would have reached
        // the log by now.
        runMessagesFor (150);
        EXPECT_TRUE (host.events.empty()) << p.getName (20);
    }
}

TEST (ParameterSwitch, StartsInTheParameterState)
{
    Processor processor;
    // Set before the button exists, so the state must come from construction and not from a later
    // poll.
    hostSets (*processor.bypassParam, 1.0f);
    Lamp glass (processor.bypassParam);

    EXPECT_TRUE (glass.button.getToggleState());
    EXPECT_TRUE (glass.shows());
}

TEST (LampSelector, ClicksWriteTheClickedChoiceOnly)
{
    struct Case
    {
        const char* what;
        int hostChoice;              // the parameter when the click happens
        int litLamp;                 // what the lamps show then (they lag up to one poll)
        int clickedLamp;
        std::vector<float> writes;
    };

    // Writes are normalised, so choices 0, 1 and 2 map to 0, 0.5 and 1. In the last case the lamps
    // still show choice 0 while the host holds 2, and the click records 0 and then 0.5.
    const Case cases[] = {
        { "an unlit lamp", 0, 0, 1, { 0.5f } },
        { "the lit lamp", 1, 1, 1, {} },
        { "the last lamp", 0, 0, 2, { 1.0f } },
        { "the first lamp", 2, 2, 0, { 0.0f } },
        { "an unlit lamp while a host change is not shown yet", 2, 0, 1, { 0.0f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        // Set before construction so the lamps start on litLamp. The change to hostChoice below is
        // not shown until the next poll.
        hostSets (*processor.vuModeParam, (float) c.litLamp);
        Selector s (processor.vuModeParam);
        hostSets (*processor.vuModeParam, (float) c.hostChoice);

        HostLog host (processor);
        s.click (c.clickedLamp);

        EXPECT_EQ (host.values(), c.writes) << c.what;
        EXPECT_EQ (host.count (HostLog::Kind::begin), 0) << c.what;
        EXPECT_EQ (processor.vuModeParam->getIndex(), c.clickedLamp) << c.what;

        // Right after the click, without any poll, only the clicked lamp is lit.
        std::vector<bool> expectedLit (3, false);
        expectedLit[(size_t) c.clickedLamp] = true;
        EXPECT_EQ (s.lit(), expectedLit) << c.what;
    }
}

TEST (LampSelector, LightsTheHostChoiceWithoutWritingBack)
{
    Processor processor;
    Selector s (processor.vuModeParam);
    HostLog host (processor);

    // At the parameter's default the first lamp is lit.
    EXPECT_EQ (s.lit(), (std::vector<bool> { true, false, false }));

    hostSets (*processor.vuModeParam, 2.0f);
    EXPECT_TRUE (runMessagesUntil ([&] { return s.lit() == std::vector<bool> { false, false, true }; }, 1000));

    hostSets (*processor.vuModeParam, 1.0f);
    EXPECT_TRUE (runMessagesUntil ([&] { return s.lit() == std::vector<bool> { false, true, false }; }, 1000));

    runMessagesFor (150);
    EXPECT_TRUE (host.events.empty());
}
