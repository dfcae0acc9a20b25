/*
 * Sets up and draws the panel's standard widgets. The constructor fills the look-and-feel's colour
 * table from a palette of colour ids and ARGB values, then builds mainFont from the shared panel
 * typeface. Each draw or font override takes a copy of mainFont, either at fontHeight or at a
 * height derived from the widget's own height through textHeightFactor. These fields are public
 * and read at paint time, so a change shows on the next repaint. Slider value boxes are made here
 * as SliderLabelComp1 labels, and their colours are copied from the slider when the box is
 * created.
 */
#include "look/LookAndFeelMireldusk.h"

#include "editor/SliderLabelComp1.h"
#include "look/PanelTypeface.h"

namespace
{
    // ARGB values with alpha in the top byte; transparent has zero alpha, so anything filled with
    // it draws nothing.
    constexpr juce::uint32 transparent = 0x00000000;
    constexpr juce::uint32 black = 0xff000000;
    constexpr juce::uint32 white = 0xffffffff;
    constexpr juce::uint32 grey = 0xff555555;

    // True for both the horizontal and vertical bar styles; createSliderTextBox uses it to make
    // the value box see-through over the bar.
    bool isBarStyle (const juce::Slider& slider)
    {
        return slider.getSliderStyle() == juce::Slider::LinearBar
            || slider.getSliderStyle() == juce::Slider::LinearBarVertical;
    }
}

LookAndFeelMireldusk::LookAndFeelMireldusk()
{
    // Colours set on the look-and-feel are the fallback for any component that has not set its own
    // colour for that id; gold is the class constant from PanelLayout.
    const std::pair<int, juce::uint32> palette[] = {
        { juce::ComboBox::backgroundColourId,               transparent },
        { juce::ComboBox::outlineColourId,                  transparent },
        { juce::ComboBox::buttonColourId,                   transparent },
        { juce::ComboBox::arrowColourId,                    transparent },
        { juce::PopupMenu::backgroundColourId,              grey },
        { juce::PopupMenu::textColourId,                    white },
        { juce::PopupMenu::highlightedBackgroundColourId,   white },
        { juce::PopupMenu::headerTextColourId,              white },
        { juce::PopupMenu::highlightedTextColourId,         grey },
        { juce::TextButton::buttonColourId,                 grey },
        { juce::TextButton::textColourOffId,                white },
        { juce::TextButton::buttonOnColourId,               white },
        { juce::TextButton::textColourOnId,                 grey },
        { juce::TextEditor::backgroundColourId,             transparent },
        { juce::Label::textColourId,                        gold },
        { juce::Label::textWhenEditingColourId,             black },
        { juce::Label::backgroundWhenEditingColourId,       gold },
        { juce::Label::outlineWhenEditingColourId,          gold },
        { juce::Slider::thumbColourId,                      transparent },
        { juce::Slider::textBoxTextColourId,                gold },
        { juce::Slider::textBoxOutlineColourId,             transparent },
        { juce::Slider::textBoxHighlightColourId,           black },
        { juce::ProgressBar::backgroundColourId,            transparent },
        { juce::ProgressBar::foregroundColourId,            transparent },
    };

    for (const auto& [id, argb] : palette)
        setColour (id, juce::Colour (argb));

    // This may be the first call to getPanelTypeface, which creates the shared face.
    mainFont = juce::Font (getPanelTypeface());

    // These assignments run after the header's initialisers and win over them, so changing only
    // the header's defaults has no effect.
    fontHeight = 14.0f;
    textHeightFactor = 0.8f;
    labelCornerFactor = 0.5f;
}

LookAndFeelMireldusk::~LookAndFeelMireldusk() = default;

juce::Typeface::Ptr LookAndFeelMireldusk::getTypefaceForFont (const juce::Font& font)
{
    // Skips the look-and-feel's default-typeface setting: fonts that are not made from the panel
    // typeface resolve as JUCE resolves them everywhere else.
    return juce::Font::getDefaultTypefaceForFont (font);
}

// The colour argument and the down state are ignored: a button gets a background only while
// highlighted, as a faint white wash whose corner is 20% of the shorter side, e.g. 6 for a 100 x
// 30 button.
void LookAndFeelMireldusk::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool)
{
    if (! shouldDrawButtonAsHighlighted)
        return;

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    g.setColour (juce::Colour (0x19ffffff));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.2f * juce::jmin (w, h));
}

juce::Font LookAndFeelMireldusk::getTextButtonFont (juce::TextButton&, int)
{
    return mainFont.withHeight (fontHeight);
}

// The text colour is the Label text colour found through the button, so buttons letter in the
// palette gold unless one overrides that id; the text is kept to one line.
void LookAndFeelMireldusk::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (mainFont.withHeight (fontHeight));
    g.setColour (button.findColour (juce::Label::textColourId));
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1, 0.0f);
}

// The focus outline is drawn first, so the dot and the text paint over it.
void LookAndFeelMireldusk::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h, 1);
    }

    // The dot box is 60% of the height, 4 px from the left and centred vertically; for h = 20 it
    // is 12 px square at y 4, and the text starts at x 17 with a height of 20 x 0.8 x 0.7 = 11.2.
    const auto s = 0.6f * (float) h;
    drawTickBox (g, button, 4.0f, ((float) h - s) / 2.0f, s, s, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::Label::textColourId));
    g.setFont (mainFont.withHeight ((float) h * textHeightFactor * 0.7f));

    // setOpacity alters the colour already set, so it has to come after setColour; an off or
    // disabled toggle has its text at half strength.
    if (! button.isEnabled() || ! button.getToggleState())
        g.setOpacity (0.5f);

    const auto textX = (int) s + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, w - textX - 2, h,
                      juce::Justification::centredLeft, 10, 0.0f);
}

// The colour comes from the look-and-feel, not the component, so a toggle's own text colour does
// not reach the dot.
void LookAndFeelMireldusk::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                        bool ticked, bool isEnabled, bool, bool)
{
    // A round dot in the lettering gold rather than a tick.
    auto colour = findColour (juce::Label::textColourId);

    if (! isEnabled)
        colour = colour.withAlpha ((juce::uint8) 0x80);

    g.setColour (colour);

    // The ring is 0.7 of w across with a stroke of 0.1 w. When ticked, the dot is inset 0.14 w;
    // for w = 12 that gives a ring of 8.4, an inset of 1.68 and a dot of 5.04.
    const auto d = 0.7f * w;
    const auto top = y + (h - d) / 2.0f;
    g.drawEllipse (x, top, d, d, 0.1f * w);

    if (ticked)
    {
        const auto inset = 0.14f * w;
        const auto diameter = juce::jmax (0.0f, d - 2.0f * inset);
        g.fillEllipse (x + inset, top + inset, diameter, diameter);
    }
}

void LookAndFeelMireldusk::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    // A separator is two 1 px lines, dark over light, just above the middle; for a height of 10, 4
    // rows are skipped and the lines sit at rows 4 and 5.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));

        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A caller's textColour replaces the menu text colour, but highlighting replaces both.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);

    // This comes after setColour so it dims the colour that will actually be used; inactive items
    // are at 30%.
    if (! isActive)
        g.setOpacity (0.3f);

    // juce::LookAndFeel_V2 keeps the text at 1/1.3 of the item height; the panel's menus are
    // tight, so the text may fill the whole item.
    auto font = getPopupMenuFont();
    const auto maxFontHeight = (float) area.getHeight();

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is 1.25 times the row height and is taken even when there is no icon or
    // tick, so all item text lines up; a row 20 high gives a 25 px column and a 19 x 14 icon area.
    auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow is 0.6 of the font ascent tall and 0.6 of that wide; taking its width off the
        // right keeps the item text clear of it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f,
                           x, halfH + arrowH * 0.5f,
                           x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    // The shortcut is drawn in the same rectangle as the text, right-aligned, at 75% height and
    // 95% width.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font LookAndFeelMireldusk::getPopupMenuFont()
{
    return mainFont.withHeight (fontHeight);
}

// The shape is inset 0.15 h at each side, starts 0.06 h from the top and is 0.7 h tall. For 100 x
// 20 that gives x 3, y 1.2, width 94, height 14, a corner of 7 and a 1 px outline.
void LookAndFeelMireldusk::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                         int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // This look-and-feel's own colour, not the box's: combo boxes on the panel are text only.
    const auto background = findColour (juce::ComboBox::backgroundColourId);
    const auto enabled = box.isEnabled();

    const juce::Rectangle<float> shape (0.15f * h, 0.06f * h, w - 0.3f * h, 0.7f * h);
    const auto corner = 0.35f * h;

    g.setColour (enabled ? background : background.darker (0.4f));
    g.fillRoundedRectangle (shape, corner);

    g.setColour (enabled ? background.darker (0.4f) : background.darker (0.4f).darker (0.4f));
    g.drawRoundedRectangle (shape, corner, 0.05f * h);
}

juce::Font LookAndFeelMireldusk::getComboBoxFont (juce::ComboBox&)
{
    return mainFont.withHeight (fontHeight);
}

// The text label covers the whole box, with no room kept for an arrow, since drawComboBox draws
// none.
void LookAndFeelMireldusk::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
}

// The font starts at fontHeight; editable labels replace it with 1.12 x their height (0.8 x 1.4),
// e.g. 22.4 for a label 20 high.
void LookAndFeelMireldusk::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth();
    const auto h = label.getHeight();
    const auto enabled = label.isEnabled();

    g.setFont (mainFont.withHeight (fontHeight));

    if (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick())
    {
        // Editable labels scale their text with their height and may have a rounded field;
        // plain read-outs never get a background.
        g.setFont (mainFont.withHeight ((float) h * textHeightFactor * 1.4f));

        const auto background = label.findColour (juce::Label::backgroundColourId);

        // A fully transparent background is skipped, so the rounded field appears only when a
        // colour with alpha has been set on the label.
        if (background.getAlpha() != 0)
        {
            g.setColour (enabled ? background : background.withAlpha ((juce::uint8) 0x80));
            g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, labelCornerFactor * (float) h);
        }
    }

    if (! label.isBeingEdited())
    {
        const auto alpha = enabled ? 1.0f : 0.5f;

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        // The line limit is the label height divided by the font height, but at least 1; a 30 px
        // label at 14 px text allows 2 lines.
        g.drawFittedText (label.getText(), 0, 0, w, h, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) h / g.getCurrentFont().getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (enabled)
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // The outline rectangle is drawn in the colour set just above, after the text.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);
}

// drawLabel does not use this; it sets its own heights, so this returns mainFont at its own
// height.
juce::Font LookAndFeelMireldusk::getLabelFont (juce::Label&)
{
    return mainFont;
}

// Colours are copied from the slider once, here. A later change to the slider's text-box colours
// reaches only a box created after that change.
juce::Label* LookAndFeelMireldusk::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new SliderLabelComp1();
    const auto bar = isBarStyle (slider);

    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // Bar sliders get a transparent label so the bar shows through, and a text editor background
    // at alpha 0xb2 instead of fully opaque.
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId)
                          .withAlpha ((juce::uint8) (bar ? 0xb2 : 0xff)));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));

    return label;
}

void LookAndFeelMireldusk::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Tooltips stay in the system face: small text reads better there than in the panel face.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold),
              juce::Colour (0xff008000));

    juce::TextLayout layout;
    // Lines are balanced within a width of 400, then the layout is drawn across the whole tooltip
    // area.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    layout.draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}
