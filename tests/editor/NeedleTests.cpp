/*
 * Renders VUneedleComponent and checks where its needle lands for a value, the shape of
 * needlePath, and that the path changes size only when rebuildNeedlePath is called. Needle sets up
 * a 400 x 40 component with width factor 0.04 and builds its path. centreAt then sets needleValue,
 * repaints, renders, and returns the centre column of the drawn pixels on row 20.
 */
#include "EditorTestSupport.h"

#include "look/VUneedleComponent.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
    struct Needle
    {
        Needle()
        {
            needle.setBounds (0, 0, 400, 40);
            needle.needleWidthFactor = 0.04f;
            needle.rebuildNeedlePath();
        }

        double centreAt (float value)
        {
            needle.needleValue = value;
            needle.repaint();
            // A negative result means nothing was drawn on that row.
            return centreColumn (render (needle), 20);
        }

        VUneedleComponent needle;
    };
}

TEST (VuNeedle, CentreFollowsTheValueWithinItsTravel)
{
    struct Case { float value; double centre; };
    // Travel is clamped: any value up to about 0.0195, including 0, -3 and 0.01, lands at 7.8 px.
    // Any value from 0.985, such as 1 or 7, lands at 394 px. Between them the centre is value x
    // width, so 0.641 gives 256.4.
    const Case cases[] = {
        { 0.0f, 0.0195 * 400 }, { -3.0f, 0.0195 * 400 }, { 0.01f, 0.0195 * 400 },
        { 0.5f, 200.0 }, { 0.641f, 0.641 * 400 },
        { 1.0f, 0.985 * 400 }, { 7.0f, 0.985 * 400 },
    };

    Needle n;

    for (const auto& c : cases)
        EXPECT_NEAR (n.centreAt (c.value), c.centre, 0.05) << c.value;
}

TEST (VuNeedle, IsACapsuleOfTheConfiguredWidthOverTheFullHeight)
{
    VUneedleComponent needle;
    needle.setBounds (118, 99, 365, 94);
    needle.needleWidthFactor = 0.04f;
    needle.rebuildNeedlePath();

    const auto bounds = needle.needlePath.getBounds();
    // The path is centred on x 0, 7.3 wide at this 365-wide size, so drawing must move it across
    // by the value. It spans the full 94 px height.
    EXPECT_NEAR (bounds.getX(), -3.65f, 1.0e-4f);
    EXPECT_NEAR (bounds.getWidth(), 7.3f, 1.0e-4f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (bounds.getHeight(), 94.0f, 1.0e-4f);

    // Semicircular ends: the top row is narrower than the middle one.
    EXPECT_FALSE (needle.needlePath.contains (-3.5f, 0.3f));
    // At the top the capsule has narrowed past x -3.5, while the middle row is still wider than
    // that.
    EXPECT_TRUE (needle.needlePath.contains (-3.5f, 47.0f));
}

TEST (VuNeedle, FollowsItsSizeOnlyWhenTheOwnerRebuildsIt)
{
    VUneedleComponent needle;
    needle.needleValue = 0.5f;
    // Built while the bounds are still zero, so the later setBounds leaves an empty path and the
    // render below finds no needle.
    needle.rebuildNeedlePath();
    needle.setBounds (0, 0, 400, 40);

    // Built at zero size: nothing to draw until the path is rebuilt.
    EXPECT_LT (centreColumn (render (needle), 20), 0.0);

    needle.rebuildNeedlePath();
    needle.repaint();
    EXPECT_NEAR (centreColumn (render (needle), 20), 200.0, 0.05);
}

TEST (VuNeedle, IsDrawnInItsColourOverNothing)
{
    Needle n;
    n.needle.needleColour = juce::Colour (0xcc000000);
    n.needle.needleValue = 0.5f;
    n.needle.repaint();

    const auto image = render (n.needle);
    // The centre pixel carries the colour's own alpha 0xcc, and pixels away from the needle stay
    // fully transparent.
    EXPECT_EQ (image.getPixelAt (200, 20).getAlpha(), 0xcc);
    EXPECT_EQ (image.getPixelAt (100, 20).getAlpha(), 0);
}
