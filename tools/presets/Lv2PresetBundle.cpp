#include "Lv2PresetBundle.h"

#include "plugin/FactoryPresetState.h"

namespace
{
    constexpr const char* presetsFileName = "presets.ttl";

    // Everything from this line to the end of manifest.ttl is ours.
    constexpr const char* manifestMarker = "# Factory presets (orbel-presets)";

    const juce::String lv2 = "http://lv2plug.in/ns/lv2core#";
    const juce::String rdfs = "http://www.w3.org/2000/01/rdf-schema#";
    const juce::String pset = "http://lv2plug.in/ns/ext/presets#";
    const juce::String state = "http://lv2plug.in/ns/ext/state#";

    juce::String iri (const juce::String& uri)
    {
        return "<" + uri + ">";
    }

    juce::String literal (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    // "Level Push +6 dB" becomes "level-push-6-db".
    juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset)
    {
        juce::String slug;

        for (auto c : juce::String (preset.name).toLowerCase())
        {
            if (juce::CharacterFunctions::isLetterOrDigit (c))
                slug << juce::String::charToString (c);
            else if (slug.isNotEmpty() && ! slug.endsWithChar ('-'))
                slug << "-";
        }

        return pluginUri + ":preset:" + slug.trimCharactersAtEnd ("-");
    }

    // The statements a host needs to find a preset and show its name.
    juce::String announcement (const juce::String& pluginUri, const FactoryPreset& preset)
    {
        return iri (presetUri (pluginUri, preset)) + "\n"
             + "\ta " + iri (pset + "Preset") + " ;\n"
             + "\t" + iri (lv2 + "appliesTo") + " " + iri (pluginUri) + " ;\n"
             + "\t" + iri (rdfs + "label") + " " + literal (preset.name) + " ;\n";
    }

    // A plain value as a Turtle decimal that reads back as the same float.
    juce::String number (float value)
    {
        auto text = juce::String (juce::String::formatted ("%.9g", (double) value));
        return text.containsAnyOf (".eE") ? text : text + ".0";
    }

    // The value of every parameter's control port after the preset: hosts set their controls
    // from these while the state sets the plug-in, so what a host shows is what the plug-in uses.
    // Read back from a processor that loaded the preset, in the units the ports take.
    juce::String portValues (const FactoryPreset& preset)
    {
        Processor processor;
        FactoryPresetState::apply (preset, processor);
        juce::StringArray ports;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ports.add ("\t\t[ " + iri (lv2 + "symbol") + " " + literal (ranged->paramID) + " ; "
                           + iri (pset + "value") + " " + number (ranged->convertFrom0to1 (ranged->getValue())) + " ]");

        return ports.joinIntoString (" ,\n");
    }

    juce::Result replaceWith (const juce::File& file, const juce::String& text)
    {
        if (! file.replaceWithText (text, false, false, "\n"))
            return juce::Result::fail ("can't write " + file.getFullPathName());

        return juce::Result::ok();
    }
}

juce::String Lv2PresetBundle::statePropertyUri (const juce::String& pluginUri)
{
    return pluginUri + ":StateString";
}

juce::Result Lv2PresetBundle::write (const juce::File& bundle, const juce::String& pluginUri)
{
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");

    if (! manifestFile.existsAsFile())
        return juce::Result::fail (manifestFile.getFullPathName() + " does not exist");

    juce::String presets, manifestEntries;

    for (const auto& preset : FactoryPresets::all())
    {
        // The wrapper stores the state block in its own base-64 text, and reads it back the same way.
        const auto stateText = FactoryPresetState::bytesFor (preset).toBase64Encoding();

        presets << announcement (pluginUri, preset)
                << "\t" << iri (rdfs + "comment") << " " << literal (preset.description) << " ;\n"
                << "\t" << iri (lv2 + "port") << "\n" << portValues (preset) << " ;\n"
                << "\t" << iri (state + "state") << " [\n"
                << "\t\t" << iri (statePropertyUri (pluginUri)) << " " << literal (stateText) << "\n"
                << "\t] .\n\n";

        manifestEntries << announcement (pluginUri, preset)
                        << "\t" << iri (rdfs + "seeAlso") << " <" << presetsFileName << "> .\n\n";
    }

    if (const auto result = replaceWith (bundle.getChildFile (presetsFileName), presets); result.failed())
        return result;

    const auto manifest = manifestFile.loadFileAsString();
    const auto ours = manifest.indexOf (manifestMarker);
    const auto theirs = (ours >= 0 ? manifest.substring (0, ours) : manifest).trimEnd();

    return replaceWith (manifestFile, theirs + "\n\n" + manifestMarker + "\n\n" + manifestEntries);
}
