#pragma once

#include "plugin/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// JUCE's Linux message loop. runDispatchLoopUntil is compiled out with modal loops off, so the
// tests drive the queue through the function behind it.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace editortest
{
    /** Runs the message loop (timers, asynchronous updates) until `done` holds or the time is up.
        Returns whether `done` held. */
    inline bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (done != nullptr && done())
                return true;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return done != nullptr && done();
    }

    inline void runMessagesFor (int ms)
    {
        runMessagesUntil (nullptr, ms);
    }

    /** What a host sees of the editor: every parameter write and change gesture, in order. */
    struct HostLog : public juce::AudioProcessorListener
    {
        enum class Kind { begin, value, end };

        struct Event
        {
            Kind kind;
            int index;
            float value;
        };

        explicit HostLog (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
        ~HostLog() override                                          { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.push_back ({ Kind::value, index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Kind::begin, index, 0.0f });
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Kind::end, index, 0.0f });
        }

        int count (Kind kind) const
        {
            int n = 0;

            for (const auto& e : events)
                n += e.kind == kind ? 1 : 0;

            return n;
        }

        std::vector<float> values() const
        {
            std::vector<float> v;

            for (const auto& e : events)
                if (e.kind == Kind::value)
                    v.push_back (e.value);

            return v;
        }

        juce::AudioProcessor& processor;
        std::vector<Event> events;
    };

    /** Sets a parameter the way host automation does: the stored value changes, no listener of
        the plug-in hears about it. */
    inline void hostSets (juce::RangedAudioParameter& p, float plainValue)
    {
        static_cast<juce::AudioProcessorParameter&> (p).setValue (p.convertTo0to1 (plainValue));
    }

    /** Delivers mouse events straight to a component's handlers, as JUCE's mouse dispatch would
        after hit-testing; positions are in the component's own coordinates. */
    class Pointer
    {
    public:
        explicit Pointer (juce::Component& c) : target (c) {}

        void press (juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1)
        {
            downPosition = at;
            downTime = nextTime();
            buttons = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
            numClicks = clicks;
            dragged = false;
            target.mouseDown (event (at, buttons, downTime));

            if (clicks >= 2)
                target.mouseDoubleClick (event (at, buttons, downTime));
        }

        void dragTo (juce::Point<float> at)
        {
            dragged = true;
            target.mouseDrag (event (at, buttons, nextTime()));
        }

        void release (juce::Point<float> at)
        {
            target.mouseUp (event (at, buttons.withoutMouseButtons(), nextTime()));
        }

        void click (juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1)
        {
            press (at, mods, clicks);
            release (at);
        }

        void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {})
        {
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;

            const auto time = nextTime();
            numClicks = 0;
            target.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time,
                                                     at, time, 0, false),
                                   details);
        }

    private:
        juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, juce::Time time) const
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                     juce::MouseInputSource::defaultTiltY, &target, &target, time,
                     downPosition, downTime, numClicks, dragged };
        }

        // Every event gets its own time: juce::Slider ignores a wheel event with the time of the
        // previous one as a duplicate.
        juce::Time nextTime()
        {
            clock += 20;
            return juce::Time (clock);
        }

        juce::Component& target;
        juce::Point<float> downPosition;
        juce::Time downTime;
        juce::ModifierKeys buttons;
        int numClicks = 0;
        bool dragged = false;
        juce::int64 clock = juce::Time::currentTimeMillis();
    };

    /** Renders a component alone, as the panel would show it, at one pixel per unit. */
    inline juce::Image render (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    /** Alpha-weighted mean x of the pixels in row `y` whose alpha is at least `minAlpha`. */
    inline double centreColumn (const juce::Image& image, int y, int minAlpha = 1)
    {
        double sum = 0.0, weight = 0.0;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y).getAlpha();

            if (a >= minAlpha)
            {
                sum += (x + 0.5) * a;
                weight += a;
            }
        }

        return weight > 0.0 ? sum / weight : -1.0;
    }
}
