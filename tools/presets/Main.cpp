/*
 * Command-line tool run at build time. It checks the flag, resolves the target path against the
 * working directory, and hands off to the LV2 bundle writer or to writeVst3Presets. A failed
 * Result is printed to stderr. The exit code is 2 for bad usage, 1 for a write failure and 0 for
 * success.
 */
#include "Lv2PresetBundle.h"
#include "Vst3PresetFile.h"

#include "plugin/FactoryPresetState.h"

#include <iostream>

// Writes the factory presets' files from the preset table, at build time:
//   orbel-presets --lv2 BUNDLE     presets.ttl and manifest entries in the LV2 bundle
//   orbel-presets --vst3 FOLDER    one NAME.vstpreset per preset in FOLDER

namespace
{
    juce::Result writeVst3Presets (const juce::File& folder)
    {
        if (const auto result = folder.createDirectory(); result.failed())
            return result;

        // The class ID is built once from the plug-in's codes and is shared by every preset file.
        const auto classId = Vst3PresetFile::componentClassId (JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

        for (const auto& preset : FactoryPresets::all())
        {
            const auto file = folder.getChildFile (FactoryPresets::fileNameFor (preset) + ".vstpreset");
            const auto data = Vst3PresetFile::create (classId, FactoryPresetState::bytesFor (preset));

            // Writing stops at the first file that fails, and files already written stay in place.
            if (! file.replaceWithData (data.getData(), data.getSize()))
                return juce::Result::fail ("can't write " + file.getFullPathName());
        }

        return juce::Result::ok();
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3 || (juce::String (argv[1]) != "--lv2" && juce::String (argv[1]) != "--vst3"))
    {
        std::cerr << "usage: orbel-presets --lv2 BUNDLE | --vst3 FOLDER" << std::endl;
        return 2;
    }

    // A relative argument is resolved against the current working directory.
    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])));
    const auto result = juce::String (argv[1]) == "--lv2" ? Lv2PresetBundle::write (target, ORBEL_LV2_URI)
                                                          : writeVst3Presets (target);

    if (result.failed())
    {
        std::cerr << "orbel-presets: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}
