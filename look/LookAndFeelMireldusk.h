#pragma once

#include "editor/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel's look-and-feel. All text it draws (tooltips apart) is set in the panel typeface at
    heights it controls, the palette is tuned to the panel (gold text, grey and white menus,
    transparent combo boxes and value-box frames), and the standard widgets that may appear on
    the panel are drawn flatter than juce::LookAndFeel_V3 draws them. The knobs, lamps and the
    needle are drawn from images and never come here.
*/
class LookAndFeelMireldusk : public juce::LookAndFeel_V3
{
public:
    LookAndFeelMireldusk();
    ~LookAndFeelMireldusk() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** The panel typeface at JUCE's default height; every font handed out is a copy of it. */
    juce::Font mainFont;
    /** Height of button, popup-menu, combo-box and label text. */
    float fontHeight = 14.0f;
    /** Text height of toggle buttons and editable labels, relative to the widget height. */
    float textHeightFactor = 0.8f;
    /** Corner size of an editable label's background, relative to its height. */
    float labelCornerFactor = 0.5f;

    /** The panel's lettering gold. */
    static constexpr juce::uint32 gold = PanelLayout::gold;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelMireldusk)
};
