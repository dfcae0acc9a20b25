/*  Draws the panel artwork and writes it as the palette PNGs in resources/, plus a preview of
    the assembled panel in docs/. Run it through scripts/regenerate-artwork.sh, or directly:

        OrbelArtwork [--resources DIR] [--preview FILE]
        OrbelArtwork --check

    The defaults are the source tree's own resources/ folder and docs/panel-preview.png.
    --check draws everything into a scratch folder instead and fails unless every image has
    exactly the pixels of the committed one.
*/

#include "Artwork.h"
#include "PalettePng.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#ifndef ORBEL_SOURCE_DIR
 #define ORBEL_SOURCE_DIR "."
#endif

namespace
{
    struct ArtworkFile
    {
        const char* name;
        std::function<juce::Image()> draw;
    };

    int fail (const juce::String& message)
    {
        std::cerr << "OrbelArtwork: " << message << std::endl;
        return 1;
    }

    /** True if both files decode to images of the same size and identical ARGB pixels. */
    bool samePixels (const juce::File& a, const juce::File& b)
    {
        auto x = juce::ImageFileFormat::loadFrom (a);
        auto y = juce::ImageFileFormat::loadFrom (b);

        if (! x.isValid() || ! y.isValid() || x.getBounds() != y.getBounds())
            return false;

        for (int row = 0; row < x.getHeight(); ++row)
            for (int column = 0; column < x.getWidth(); ++column)
                if (x.getPixelAt (column, row).getARGB() != y.getPixelAt (column, row).getARGB())
                    return false;

        return true;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Keep the quantiser on one thread: its search then runs the same way every time.
    setenv ("OMP_NUM_THREADS", "1", 1);

    juce::File sourceRoot (juce::File::getCurrentWorkingDirectory().getChildFile (ORBEL_SOURCE_DIR));
    auto resources = sourceRoot.getChildFile ("resources");
    auto preview = sourceRoot.getChildFile ("docs/panel-preview.png");
    const auto committedResources = resources;
    const auto committedPreview = preview;
    juce::TemporaryFile checkFolder;
    bool checking = false;

    for (int i = 1; i < argc; ++i)
    {
        juce::String arg (argv[i]);

        if (arg == "--check")
        {
            checking = true;
            resources = checkFolder.getFile().getChildFile ("resources");
            preview = checkFolder.getFile().getChildFile ("panel-preview.png");
        }
        else if (arg == "--resources" && i + 1 < argc)
            resources = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--preview" && i + 1 < argc)
            preview = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            return fail ("usage: OrbelArtwork [--resources DIR] [--preview FILE] | --check");
    }

    const ArtworkFile files[] = {
        { "background.png", Artwork::drawBackground },
        { "vu_scale.png",   Artwork::drawScale },
        { "vu_glass.png",   Artwork::drawGlass },
        { "knob_big.png",   Artwork::drawBigKnobStrip },
        { "knob_small.png", Artwork::drawSmallKnobStrip },
        { "led_on.png",     Artwork::drawLamp },
    };

    resources.createDirectory();
    juce::TemporaryFile scratchFolder;
    scratchFolder.getFile().createDirectory();

    for (auto& file : files)
    {
        auto argb = scratchFolder.getFile().getChildFile (file.name);
        auto palette = resources.getChildFile (file.name);

        if (! PalettePng::writeArgb (file.draw(), argb))
            return fail ("could not write " + argb.getFullPathName());

        if (auto error = PalettePng::quantise (argb, palette); error.isNotEmpty())
            return fail (error);

        if (auto error = PalettePng::normaliseChunks (palette); error.isNotEmpty())
            return fail (error);

        std::cout << palette.getFullPathName() << ": " << palette.getSize() << " bytes" << std::endl;
    }

    scratchFolder.getFile().deleteRecursively();

    auto load = [&] (const char* name) { return juce::ImageFileFormat::loadFrom (resources.getChildFile (name)); };
    Artwork::PanelImages images { load ("background.png"), load ("vu_scale.png"), load ("vu_glass.png"),
                                  load ("knob_big.png"), load ("knob_small.png"), load ("led_on.png") };

    preview.getParentDirectory().createDirectory();

    if (! PalettePng::writeArgb (Artwork::drawPreview (images), preview))
        return fail ("could not write " + preview.getFullPathName());

    std::cout << preview.getFullPathName() << std::endl;

    if (! checking)
        return 0;

    juce::StringArray differing;

    for (auto& file : files)
        if (! samePixels (resources.getChildFile (file.name), committedResources.getChildFile (file.name)))
            differing.add (file.name);

    if (! samePixels (preview, committedPreview))
        differing.add (committedPreview.getFileName());

    checkFolder.getFile().deleteRecursively();

    if (! differing.isEmpty())
        return fail ("drawn artwork differs from the committed files: " + differing.joinIntoString (", "));

    std::cout << "The committed artwork is reproduced pixel for pixel." << std::endl;
    return 0;
}
