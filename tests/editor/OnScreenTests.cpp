// Tests that need a real window: screen-reader support and mouse input through the window
// system's own dispatch exist only for components on the desktop. They run under Xvfb (the
// on-screen ctest entry) and skip where there is no display.

#include "EditorFixture.h"
#include "HostDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace editortest;

namespace
{
    /** An editor in a window of its own, as a host shows it. */
    struct EditorWindow : public OpenEditor
    {
        explicit EditorWindow (Processor& p) : OpenEditor (p)
        {
            // Putting the editor on the desktop gives it a peer, which mouse() needs and which
            // accessibility queries work through.
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
        }

        ~EditorWindow()
        {
            // Removes the window before OpenEditor's members are destroyed.
            editor->removeFromDesktop();
        }

        juce::AccessibilityHandler& accessibility (juce::Component& c) const
        {
            // Throws instead of returning null, so a missing handler fails the test and names the
            // component.
            auto* handler = c.getAccessibilityHandler();

            if (handler == nullptr)
                throw std::runtime_error ("no accessibility handler for " + c.getName().toStdString());

            return *handler;
        }

        juce::String valueText (juce::Component& c) const
        {
            auto* value = accessibility (c).getValueInterface();
            // Components without a value interface read as "(no value)", so the comparison fails
            // instead of dereferencing null.
            return value != nullptr ? value->getCurrentValueAsString() : "(no value)";
        }

        // Mouse input as the window system delivers it to the window, positions in window pixels.
        void mouse (juce::Point<float> at, juce::ModifierKeys buttons)
        {
            // Each event is stamped 30 ms after the previous one, starting from the time the
            // window was made, so timestamps only move forward.
            clock += 30;
            editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                                 juce::MouseInputSource::defaultPressure,
                                                 juce::MouseInputSource::defaultOrientation, clock);
        }

        void click (juce::Point<float> at)
        {
            mouse (at, {});
            mouse (at, juce::ModifierKeys::leftButtonModifier);
            // Hover, press, release: all three at the same point, as a real click arrives.
            mouse (at, {});
        }

        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            mouse (from, {});
            mouse (from, juce::ModifierKeys::leftButtonModifier);

            // Four moves, each a quarter of the way. A 50 px upward drag passes through -12.5,
            // -25, -37.5 and -50 before the release at the target.
            for (int i = 1; i <= 4; ++i)
                mouse (from + (to - from) * (float) i / 4.0f, juce::ModifierKeys::leftButtonModifier);

            mouse (to, {});
        }

        juce::int64 clock = juce::Time::currentTimeMillis();
    };
}

TEST (OnScreen, ScreenReadersHearEachControlWithItsValue)
{
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs a display";

    Processor processor;
    // Set before the window opens, so the expected texts show the controls reading host values at
    // construction. The other knobs show their defaults.
    hostSets (*processor.driveParam, 5.0f);
    hostSets (*processor.trimParam, -3.5f);
    hostSets (*processor.relaxedParam, 1.0f);
    EditorWindow w (processor);

    struct Case { const char* id; juce::AccessibilityRole role; const char* value; };
    const Case knobs[] = {
        { "Drive", juce::AccessibilityRole::slider, "5.00" },
        { "Output", juce::AccessibilityRole::slider, "0.0 dB" },
        { "Asymmetry", juce::AccessibilityRole::slider, "5.00" },
        { "FreqResponse", juce::AccessibilityRole::slider, "0.0" },
        { "Trim", juce::AccessibilityRole::slider, "-3.5 dB" },
        { "CrosstalkLevel", juce::AccessibilityRole::slider, "-90.0 dB" },
    };

    for (const auto& c : knobs)
    {
        auto& knob = w.knobFor (c.id);
        EXPECT_EQ (w.accessibility (knob).getTitle(), c.id);
        EXPECT_EQ (w.accessibility (knob).getRole(), c.role) << c.id;
        EXPECT_EQ (w.valueText (knob), c.value) << c.id;
    }

    const Case switches[] = {
        { "Relaxed", juce::AccessibilityRole::toggleButton, "On" },
        { "Bypass", juce::AccessibilityRole::toggleButton, "Off" },
    };

    for (const auto& c : switches)
    {
        auto& handler = w.accessibility (w.switchFor (c.id));
        EXPECT_EQ (handler.getTitle(), c.id);
        EXPECT_EQ (handler.getRole(), c.role) << c.id;
        EXPECT_TRUE (handler.getCurrentState().isCheckable()) << c.id;
        // The lamp state must agree with the value text: checked exactly when the text is "On".
        EXPECT_EQ (handler.getCurrentState().isChecked(), juce::String (c.value) == "On") << c.id;
        EXPECT_EQ (w.valueText (w.switchFor (c.id)), c.value) << c.id;
    }

    EXPECT_EQ (w.accessibility (w.selector()).getTitle(), "VUmode");

    const char* choices[] = { "Input", "Output", "RMS Difference Out-In" };

    // The three VUmode lamps are radio buttons, and only the first is lit by default.
    for (int i = 0; i < 3; ++i)
    {
        auto& handler = w.accessibility (*w.selector().items[i]);
        EXPECT_EQ (handler.getTitle(), choices[i]);
        EXPECT_EQ (handler.getRole(), juce::AccessibilityRole::radioButton) << choices[i];
        EXPECT_EQ (handler.getCurrentState().isChecked(), i == 0) << choices[i];
    }
}

TEST (OnScreen, ScreenReaderActionsReachTheHostLikeTheMouse)
{
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs a display";

    Processor processor;
    EditorWindow w (processor);
    HostLog host (processor);

    EXPECT_TRUE (w.accessibility (w.switchFor ("Bypass")).getActions().invoke (juce::AccessibilityActionType::toggle));
    // The accessibility toggle sets the parameter directly, with no mouse involved.
    EXPECT_TRUE (processor.bypassParam->get());

    // Toggling the lit lamp keeps it lit; toggling another selects it.
    auto& lamps = w.selector().items;
    w.accessibility (*lamps[0]).getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_TRUE (lamps[0]->getToggleState());
    w.accessibility (*lamps[2]).getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_EQ (w.litLamps(), (std::vector<bool> { false, false, true }));

    // A value typed for a knob arrives as one gesture.
    w.accessibility (w.knobFor ("Drive")).getValueInterface()->setValueAsString ("7.5");
    EXPECT_FLOAT_EQ (processor.driveParam->get(), 7.5f);

    // Bypass reports 1, the third VUmode lamp 1, and Drive 7.5 reports 0.75. Only the typed Drive
    // value is wrapped in a begin and an end.
    EXPECT_EQ (host.values(), (std::vector<float> { 1.0f, 1.0f, 0.75f }));
    EXPECT_EQ (host.count (HostLog::Kind::begin), 1);
    EXPECT_EQ (host.count (HostLog::Kind::end), 1);
}

TEST (OnScreen, WindowMouseInputReachesTheControls)
{
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs a display";

    Processor processor;
    EditorWindow w (processor);
    HostLog host (processor);

    // Converts panel design coordinates to window pixels by Editor::panelScale.
    const auto at = [] (float designX, float designY) { return juce::Point<float> (designX, designY) * Editor::panelScale; };

    // The glass toggles bypass, and the lamp at 323,48 selects VUmode index 1.
    w.click (at (300.0f, 150.0f));          // meter window: the glass
    w.click (at (323.0f, 48.0f));           // middle VUmode lamp
    EXPECT_TRUE (processor.bypassParam->get());
    EXPECT_EQ (processor.vuModeParam->getIndex(), 1);

    // Cleared so that only the drag's gesture is counted.
    host.events.clear();
    w.drag (at (168.0f, 388.0f), at (168.0f, 388.0f) + juce::Point<float> (0.0f, -50.0f));
    EXPECT_EQ (host.count (HostLog::Kind::begin), 1);
    EXPECT_EQ (host.count (HostLog::Kind::end), 1);
    // The knob measures the drag in its own units, 250 for the whole range, and it is shown at
    // 0.54: the 50 window pixels are 92.6 of them.
    EXPECT_NEAR (processor.driveParam->get(), 50.0f / 0.54f / 250.0f * 10.0f, 0.006f);

    // A double-click on Asymmetry returns it to its default without a gesture of its own.
    hostSets (*processor.asymmetryParam, 9.0f);
    // Waits up to 1000 ms of message-loop time for the knob to pick up the host's 9.
    EXPECT_TRUE (runMessagesUntil ([&] { return w.knobFor ("Asymmetry").getValue() == 9.0; }, 1000));
    host.events.clear();

    w.click (at (168.0f, 641.0f));
    // Two clicks at the same point within 30 ms timestamps make the second a double-click, which
    // returns Asymmetry to 5.
    w.click (at (168.0f, 641.0f));
    EXPECT_TRUE (runMessagesUntil ([&] { return processor.asymmetryParam->get() == 5.0f; }, 1000));

    // The first click of the two is an ordinary press: a gesture without a change.
    EXPECT_EQ (host.values(), std::vector<float> { 0.5f });
    EXPECT_EQ (host.count (HostLog::Kind::begin), 1);
}

TEST (OnScreen, OnlyAnEditableLabelOpensItsTextEditorOnAClick)
{
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs a display";

    struct Case { const char* what; bool asVersionReadOut; bool opens; };
    // A plain Label_Mireldusk is expected to open its editor on a click. Made non-editable, it
    // opens on neither click.
    const Case cases[] = { { "house label", false, true }, { "version read-out", true, false } };

    for (const auto& c : cases)
    {
        LookAndFeelMireldusk look;
        Label_Mireldusk label ("2.5.0");
        label.setLookAndFeel (&look);
        label.setBounds (0, 0, 34, 18);
        label.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        label.setVisible (true);

        if (c.asVersionReadOut)
            label.setEditable (false, false, false);

        Pointer (label).click ({ 5.0f, 5.0f });
        EXPECT_EQ (label.isBeingEdited(), c.opens) << c.what;

        // Closes the editor and discards the text, so the second check sees only the effect of the
        // second click.
        label.hideEditor (true);
        // Same point, with 2 as the last argument; each case expects the same result as for the
        // first click.
        Pointer (label).click ({ 5.0f, 5.0f }, {}, 2);
        EXPECT_EQ (label.isBeingEdited(), c.opens) << c.what;

        label.hideEditor (true);
        label.removeFromDesktop();
        // Detaches the look before the next iteration's look and label replace these.
        label.setLookAndFeel (nullptr);
    }
}
