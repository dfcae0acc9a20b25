/*
 * Tests FilmstripSlider_Param on its own, outside the editor. Each Knob wraps one slider over a
 * parameter of a fresh Processor and gives it a synthetic strip whose frames are numbered by their
 * red channel. Rendering the slider at one frame's size and reading its centre pixel therefore
 * shows which frame was drawn. Mouse input goes through Pointer and host traffic through HostLog.
 * Together they check frame choice, disabled drawing, reset to default, and the gestures around
 * drags and wheel moves.
 */
#include "EditorTestSupport.h"

#include "editor/FilmstripSlider_Param.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    constexpr int frames = 144;
    constexpr int frameSize = 8;

    // Frame k is filled with red = k, so a rendered knob tells which frame it drew.
    juce::Image numberedStrip()
    {
        // The strip starts transparent and stacks the frames vertically, frame k occupying rows k
        // * 8 to k * 8 + 7.
        juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true);
        juce::Graphics g (strip);

        for (int k = 0; k < frames; ++k)
        {
            g.setColour (juce::Colour ((juce::uint8) k, 0, 200));
            g.fillRect (0, k * frameSize, frameSize, frameSize);
        }

        return strip;
    }

    struct Knob
    {
        explicit Knob (juce::RangedAudioParameter* p) : knob (p)
        {
            knob.setFilmstrip (numberedStrip(), frames);
            // Bounds equal to one frame make the slider draw at 1:1, so the centre pixel falls
            // inside a single frame.
            knob.setBounds (0, 0, frameSize, frameSize);
        }

        juce::Colour centre()
        {
            return render (knob).getPixelAt (frameSize / 2, frameSize / 2);
        }

        juce::Point<float> middle() const { return { frameSize * 0.5f, frameSize * 0.5f }; }

        FilmstripSlider_Param knob;
    };
}

// The expected frame is value / 10 * 143, with halves rounded to even. 4.97 gives 71.07, so frame
// 71. 5.0 gives 71.5, which rounds to the even 72. 5.03 gives 71.93, so 72. 10 gives 143, the last
// frame.
TEST (FilmstripSlider, DrawsTheFrameOfTheValueRoundingHalvesToEven)
{
    Processor processor;

    struct Case { float drive; int frame; };
    const Case cases[] = { { 0.0f, 0 }, { 4.97f, 71 }, { 5.0f, 72 }, { 5.03f, 72 }, { 10.0f, 143 } };

    for (const auto& c : cases)
    {
        hostSets (*processor.driveParam, c.drive);
        // The knob is built after the value is set, so it draws its starting value without waiting
        // for a poll.
        Knob k (processor.driveParam);

        const auto pixel = k.centre();
        EXPECT_EQ (pixel.getRed(), c.frame) << "Drive " << c.drive;
        EXPECT_EQ (pixel.getAlpha(), 255) << "Drive " << c.drive;
    }
}

TEST (FilmstripSlider, DisabledKnobDrawsAtAThirdOpacityAndANullStripDrawsNothing)
{
    Processor processor;
    Knob k (processor.driveParam);

    k.knob.setEnabled (false);
    // A third of full opacity is about 85 out of 255; the tolerance allows for rounding.
    EXPECT_NEAR (k.centre().getAlpha(), 0.333 * 255, 1.5);

    k.knob.setEnabled (true);
    // An empty image with the frame count kept must draw nothing; the snapshot's transparent
    // background shows through.
    k.knob.setFilmstrip ({}, frames);
    EXPECT_EQ (k.centre().getAlpha(), 0);
}

TEST (FilmstripSlider, DoubleClickAndAltClickResetToTheDefaultWithoutAGesture)
{
    struct Case { const char* what; juce::ModifierKeys mods; int clicks; };
    const Case cases[] = {
        { "double-click", {}, 2 },
        { "Alt-click", juce::ModifierKeys::altModifier, 1 },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        Knob k (processor.asymmetryParam);
        Pointer mouse (k.knob);

        // An ordinary drag first, so the slider has a finished drag behind it.
        mouse.press (k.middle());
        mouse.dragTo (k.middle() + juce::Point<float> (0.0f, -50.0f));
        mouse.release (k.middle() + juce::Point<float> (0.0f, -50.0f));
        // Moves Asymmetry away from 5.0, the value the reset must restore, so that the reset can
        // be seen.
        ASSERT_NE (processor.asymmetryParam->get(), 5.0f) << c.what;

        // Logging starts only here, so the first drag's writes are not counted.
        HostLog host (processor);

        // The hand moves a little while the button is down; that must not turn into a drag.
        mouse.press (k.middle(), c.mods, c.clicks);
        mouse.dragTo (k.middle() + juce::Point<float> (0.0f, -12.0f));
        mouse.release (k.middle() + juce::Point<float> (0.0f, -12.0f));

        EXPECT_EQ (k.knob.getValue(), 5.0) << c.what;
        // The parameter may follow only after a message, so the loop runs until it does. The extra
        // 20 ms lets any late write arrive.
        EXPECT_TRUE (runMessagesUntil ([&] { return processor.asymmetryParam->get() == 5.0f; }, 1000)) << c.what;
        runMessagesFor (20);

        EXPECT_EQ (host.count (HostLog::Kind::begin), 0) << c.what;
        EXPECT_EQ (host.count (HostLog::Kind::end), 0) << c.what;
        // Exactly one normalised write of the default, with no begin or end around it.
        EXPECT_EQ (host.values(), std::vector<float> { processor.asymmetryParam->convertTo0to1 (5.0f) }) << c.what;
    }
}

TEST (FilmstripSlider, DragWritesInsideExactlyOneGesture)
{
    Processor processor;
    Knob k (processor.driveParam);
    Pointer mouse (k.knob);
    HostLog host (processor);

    mouse.press (k.middle());

    for (float dy : { -10.0f, -30.0f, -60.0f })
        mouse.dragTo (k.middle() + juce::Point<float> (0.0f, dy));

    mouse.release (k.middle() + juce::Point<float> (0.0f, -60.0f));

    ASSERT_GE (host.events.size(), 3u);
    // Three drag moves give three writes, all between one begin and one end.
    EXPECT_EQ (host.count (HostLog::Kind::begin), 1);
    EXPECT_EQ (host.count (HostLog::Kind::end), 1);
    EXPECT_EQ (host.events.front().kind, HostLog::Kind::begin);
    EXPECT_EQ (host.events.back().kind, HostLog::Kind::end);
    EXPECT_EQ (host.count (HostLog::Kind::value), 3);

    // 60 pixels up of the 250 that span the range.
    EXPECT_NEAR (processor.driveParam->get(), 10.0f * 60.0f / 250.0f, 0.006f);
    EXPECT_FLOAT_EQ (processor.driveParam->get(), (float) k.knob.getValue());

    for (const auto& e : host.events)
        EXPECT_EQ (e.index, processor.driveParam->getParameterIndex());
}

// Trim starts at 0, so the value after one wheel move equals the change. With Shift, any delta
// moves one 0.1 dB step in the direction of its sign, however small the delta. Without a modifier,
// 0.2 moves 40 × 0.2 × 0.15 = 1.2 dB. Each move is a single write between its own begin and end.
TEST (FilmstripSlider, WheelMovesInsideAGestureAndShiftMakesItOneInterval)
{
    struct Case { const char* what; float deltaY; juce::ModifierKeys mods; float expectedChangeDb; };
    const Case cases[] = {
        { "Shift, one notch up", 0.2f, juce::ModifierKeys::shiftModifier, 0.1f },
        { "Shift, one notch down", -0.2f, juce::ModifierKeys::shiftModifier, -0.1f },
        { "Shift, a tiny smooth step", 0.01f, juce::ModifierKeys::shiftModifier, 0.1f },
        { "no modifier, one notch up", 0.2f, {}, 40.0f * 0.2f * 0.15f },
    };

    for (const auto& c : cases)
    {
        Processor processor;
        hostSets (*processor.trimParam, 0.0f);
        Knob k (processor.trimParam);
        Pointer mouse (k.knob);
        HostLog host (processor);

        mouse.wheel (k.middle(), c.deltaY, c.mods);

        EXPECT_NEAR (k.knob.getValue(), c.expectedChangeDb, 1.0e-6) << c.what;
        EXPECT_NEAR (processor.trimParam->get(), c.expectedChangeDb, 1.0e-5f) << c.what;
        ASSERT_EQ (host.events.size(), 3u) << c.what;
        EXPECT_EQ (host.events[0].kind, HostLog::Kind::begin) << c.what;
        EXPECT_EQ (host.events[1].kind, HostLog::Kind::value) << c.what;
        EXPECT_EQ (host.events[2].kind, HostLog::Kind::end) << c.what;
    }
}

// The knob polls every 100 ms. Output at 20 shows as the last frame, 143. The 250 ms wait covers
// two more polls, and none of them may write back.
TEST (FilmstripSlider, FollowsHostAutomationWithoutWritingBack)
{
    Processor processor;
    Knob k (processor.outputParam);
    HostLog host (processor);

    EXPECT_TRUE (k.knob.isTimerRunning());
    EXPECT_EQ (k.knob.getTimerInterval(), 100);

    hostSets (*processor.outputParam, 20.0f);
    EXPECT_TRUE (runMessagesUntil ([&] { return k.knob.getValue() == 20.0; }, 1000));
    EXPECT_EQ (k.centre().getRed(), 143);

    runMessagesFor (250);
    EXPECT_TRUE (host.events.empty());
}
