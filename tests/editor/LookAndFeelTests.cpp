/*
 * Draws the panel look-and-feel's fonts, tooltips, popup menu items, labels, toggle buttons and
 * text buttons through record(), then checks the recorded glyphs and fills. It also checks a
 * slider's value box under that look. PanelLook gives each test the two fields the editor sets, so
 * every expectation is measured at the editor's values. Each test builds its own look and
 * components, so no state carries from one test to the next.
 */
#include "EditorTestSupport.h"
#include "RecordingContext.h"

#include "editor/Label_Mireldusk.h"
#include "editor/SliderLabelComp1.h"
#include "look/LookAndFeelMireldusk.h"
#include "look/PanelTypeface.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    // The editor's settings: text factor 0.6 at once, font height 27 x 0.54 from its layout.
    struct PanelLook : public LookAndFeelMireldusk
    {
        PanelLook()
        {
            textHeightFactor = 0.6f;
            // 27 x 0.54 = 14.58, the height the read-outs and popup menu are expected to use.
            fontHeight = 27.0f * 0.54f;
        }
    };

    // The same 14.58, kept apart from PanelLook so that the expectations below state the height on
    // their own.
    constexpr float panelFontHeight = 27.0f * 0.54f;
}

TEST (LookAndFeel, EveryFontIsThePanelTypefaceExceptTheTooltip)
{
    PanelLook look;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;

    // Only these four fonts are compared against the panel typeface; the tooltip is checked below
    // by how it draws.
    const juce::Font fonts[] = { look.getTextButtonFont (button, 30), look.getPopupMenuFont(), look.getComboBoxFont (box),
                                 look.getLabelFont (label) };

    for (const auto& font : fonts)
        EXPECT_EQ (font.getTypefacePtr(), getPanelTypeface());

    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), panelFontHeight);
    // The label font asks for 14, not fontHeight, so the label's drawn height is checked through
    // drawLabel in the label test.
    EXPECT_FLOAT_EQ (look.getLabelFont (label).getHeight(), 14.0f);

    // The tooltip is expected to draw 13-high text in a fixed colour and no fills, which means no
    // background box behind it.
    const auto tooltip = record (200, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, "Tip", 200, 40); });
    ASSERT_FALSE (tooltip.glyphs.empty());
    EXPECT_FLOAT_EQ (tooltip.glyphs.front().fontHeight, 13.0f);
    EXPECT_EQ (tooltip.glyphs.front().colour, juce::Colour (0xff008000));
    EXPECT_TRUE (tooltip.fills.empty());
}

TEST (LookAndFeel, PopupMenuTextMayFillTheWholeItem)
{
    struct Case { int itemHeight; float fontHeight; };
    // The expected heights match the smaller of the item height and 14.58: a 14-high item gives
    // 14, and a 15-high item gives 14.58.
    const Case cases[] = { { 12, 12.0f }, { 14, 14.0f }, { 15, panelFontHeight }, { 30, panelFontHeight } };

    PanelLook look;

    for (const auto& c : cases)
    {
        const auto drawn = record (200, 40, [&] (juce::Graphics& g)
        {
            // An active, unhighlighted, unticked item with no submenu, no shortcut, no icon and no
            // text colour.
            look.drawPopupMenuItem (g, { 0, 0, 200, c.itemHeight }, false, true, false, false, false,
                                    "Item", {}, nullptr, nullptr);
        });

        ASSERT_FALSE (drawn.glyphs.empty()) << c.itemHeight;
        EXPECT_FLOAT_EQ (drawn.glyphs.front().fontHeight, c.fontHeight) << c.itemHeight;
    }
}

TEST (LookAndFeel, LabelTextHeightLinesAndBackground)
{
    struct Case
    {
        const char* what;
        int height;
        bool editable;
        bool enabled;
        juce::uint32 background;
        float fontHeight;
        int lines;
        int textAlpha;
        int backgroundAlpha;   // -1: no background drawn
    };

    // Read-outs keep 14.58 and never draw their background, even one that is set. Editable labels
    // draw at 16.8 and show their background. Disabling a label drops the text alpha to 128 and
    // the background alpha to 0x80, and a read-out wraps to 2 lines at 40 high.
    const Case cases[] = {
        { "read-out, 20 high",           20, false, true,  0x00000000, panelFontHeight, 1, 255, -1 },
        { "read-out, 40 high",           40, false, true,  0x00000000, panelFontHeight, 2, 255, -1 },
        { "read-out with a background",  20, false, true,  0xff102030, panelFontHeight, 1, 255, -1 },
        { "disabled read-out",           20, false, false, 0x00000000, panelFontHeight, 1, 128, -1 },
        { "editable, 20 high",           20, true,  true,  0x00000000, 16.8f,           1, 255, -1 },
        { "editable with a background",  20, true,  true,  0xff102030, 16.8f,           1, 255, 255 },
        { "disabled editable",           20, true,  false, 0xff102030, 16.8f,           1, 128, 0x80 },
    };

    PanelLook look;

    for (const auto& c : cases)
    {
        // The text is long enough to wrap in a 60-wide label once the label has room for a second
        // line.
        juce::Label label ({}, "one two three four five six seven");
        label.setSize (60, c.height);
        // Both flags follow the case, so an editable label opens on a single click and on a double
        // click.
        label.setEditable (c.editable, c.editable);
        label.setEnabled (c.enabled);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (c.background));
        label.setColour (juce::Label::textColourId, juce::Colour (LookAndFeelMireldusk::gold));

        const auto drawn = record (60, c.height, [&] (juce::Graphics& g) { look.drawLabel (g, label); });

        ASSERT_FALSE (drawn.glyphs.empty()) << c.what;
        EXPECT_NEAR (drawn.glyphs.front().fontHeight, c.fontHeight, 1.0e-4f) << c.what;
        EXPECT_EQ (drawn.numLines(), c.lines) << c.what;
        EXPECT_EQ (drawn.glyphs.front().colour.getAlpha(), c.textAlpha) << c.what;

        // Matches on RGB alone, so a background drawn at a lowered alpha is still found and its
        // alpha can be checked.
        const auto background = std::find_if (drawn.fills.begin(), drawn.fills.end(),
                                              [&] (const auto& f) { return f.colour.withAlpha ((juce::uint8) 255) == juce::Colour (c.background).withAlpha ((juce::uint8) 255); });

        if (c.backgroundAlpha < 0)
        {
            EXPECT_EQ (background, drawn.fills.end()) << c.what;
        }
        else
        {
            ASSERT_NE (background, drawn.fills.end()) << c.what;
            EXPECT_EQ (background->colour.getAlpha(), c.backgroundAlpha) << c.what;
        }
    }
}

TEST (LookAndFeel, ToggleAndTextButtons)
{
    PanelLook look;

    struct Case { bool on; bool enabled; int textAlpha; int dotFills; };
    // An off toggle draws 1 dot fill and text at 128. An on toggle draws 2 fills and text at 255.
    // A disabled toggle that is on keeps 2 fills but drops its text to 128.
    const Case cases[] = { { false, true, 128, 1 }, { true, true, 255, 2 }, { true, false, 128, 2 } };

    for (const auto& c : cases)
    {
        juce::ToggleButton toggle ("Toggle");
        toggle.setSize (120, 30);
        toggle.setToggleState (c.on, juce::dontSendNotification);
        toggle.setEnabled (c.enabled);
        toggle.setColour (juce::Label::textColourId, juce::Colour (LookAndFeelMireldusk::gold));

        const auto drawn = record (120, 30, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, false); });

        ASSERT_FALSE (drawn.glyphs.empty());
        EXPECT_EQ (drawn.glyphs.front().colour.getAlpha(), c.textAlpha) << c.on << c.enabled;
        // The text is drawn at 30 x 0.6 x 0.7 = 12.6: the button height times textHeightFactor
        // times 0.7.
        EXPECT_NEAR (drawn.glyphs.front().fontHeight, 30 * 0.6f * 0.7f, 1.0e-4f);
        EXPECT_EQ ((int) drawn.fills.size(), c.dotFills) << c.on << c.enabled;
    }

    juce::TextButton button ("Text");
    button.setSize (80, 24);

    for (bool highlighted : { false, true })
    {
        const auto drawn = record (80, 24, [&] (juce::Graphics& g)
        {
            // The background colour passed in is ignored: no fill unless highlighted, and then a
            // single fill of a fixed translucent white.
            look.drawButtonBackground (g, button, juce::Colours::red, highlighted, true);
        });

        EXPECT_EQ (drawn.fills.size(), highlighted ? 1u : 0u);

        if (highlighted && ! drawn.fills.empty())
        {
            EXPECT_EQ (drawn.fills.front().colour, juce::Colour (0x19ffffff));
        }
    }
}

TEST (Labels, WheelOverASliderValueBoxMovesNothing)
{
    PanelLook look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    // The look must be attached before the bounds are set, because the value box the test looks
    // for is expected to be a SliderLabelComp1 made under this look.
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 10.0, 0.1);
    slider.setValue (5.0);
    slider.setBounds (0, 0, 200, 30);

    SliderLabelComp1* box = nullptr;

    // Keeps the last child of that type; the test needs only one.
    for (auto* child : slider.getChildren())
        if (auto* b = dynamic_cast<SliderLabelComp1*> (child))
            box = b;

    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (LookAndFeelMireldusk::gold));

    // Wheel over the value box must not change the slider, while the wheel over the track at
    // 150,15 still raises it.
    Pointer (*box).wheel ({ 5.0f, 5.0f }, 0.5f);
    EXPECT_EQ (slider.getValue(), 5.0);

    // The slider itself still takes the wheel.
    Pointer (slider).wheel ({ 150.0f, 15.0f }, 0.5f);
    EXPECT_GT (slider.getValue(), 5.0);

    // Detaches the look before the test's locals are destroyed.
    slider.setLookAndFeel (nullptr);
}
