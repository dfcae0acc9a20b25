#include "editor/ImageButton_Mireldusk.h"

namespace
{
    // juce::Button presents an image button as a plain push button. These are switches, so a
    // screen reader should hear a toggle (or, inside a radio group, a radio button) with its
    // on/off state.
    class SwitchAccessibilityHandler : public juce::AccessibilityHandler
    {
    public:
        explicit SwitchAccessibilityHandler (juce::Button& b)
            : juce::AccessibilityHandler (b,
                                          b.getRadioGroupId() != 0 ? juce::AccessibilityRole::radioButton
                                                                   : juce::AccessibilityRole::toggleButton,
                                          makeActions (b),
                                          Interfaces { std::make_unique<StateText> (b) }),
              button (b)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            return button.getToggleState() ? state.withChecked() : state;
        }

        juce::String getTitle() const override
        {
            const auto title = juce::AccessibilityHandler::getTitle();
            return title.isNotEmpty() ? title : button.getButtonText();
        }

    private:
        struct StateText : public juce::AccessibilityTextValueInterface
        {
            explicit StateText (juce::Button& b) : button (b) {}

            bool isReadOnly() const override                         { return true; }
            juce::String getCurrentValueAsString() const override    { return button.getToggleState() ? "On" : "Off"; }
            void setValueAsString (const juce::String&) override     {}

            juce::Button& button;
        };

        static juce::AccessibilityActions makeActions (juce::Button& b)
        {
            // Toggling goes through the same path as a click, so a lit radio lamp stays lit
            // instead of leaving the group with no lamp on.
            return juce::AccessibilityActions()
                .addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); })
                .addAction (juce::AccessibilityActionType::toggle, [&b]
                {
                    const auto shouldBeOn = b.getRadioGroupId() != 0 || ! b.getToggleState();
                    b.setToggleState (shouldBeOn, juce::sendNotification);
                });
        }

        juce::Button& button;
    };
}

ImageButton_Mireldusk::ImageButton_Mireldusk (const juce::String& name)
    : juce::ImageButton (name)
{
    setBufferedToImage (true);
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
}

ImageButton_Mireldusk::~ImageButton_Mireldusk() = default;

std::unique_ptr<juce::AccessibilityHandler> ImageButton_Mireldusk::createAccessibilityHandler()
{
    return std::make_unique<SwitchAccessibilityHandler> (*this);
}
