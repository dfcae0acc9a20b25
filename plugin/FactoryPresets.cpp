/*
 * Keeps the factory preset table and answers name lookups on it: find trims the typed name and
 * matches it case-insensitively, while nearestNames ranks every preset by edit distance on
 * lowercased text, counting a prefix match as distance one. The table is a namespace-scope vector,
 * so pointers to its elements stay valid while the program runs.
 */
#include "FactoryPresets.h"

#include <algorithm>

namespace
{
    // Indices into the VUmode choice list, used by the table's VUmode column.
    constexpr int input = 0, output = 1, difference = 2;

    // Output trims were set by measuring each preset on orbel-render's demo mix, so that
    // switching between them compares sound rather than loudness.
    const std::vector<FactoryPreset> presets {
        // name, description,
        //   Trim, Drive, Output, Asymmetry, FreqResponse, CrosstalkLevel, Relaxed, VUmode, Bypass, changesLevel
        { "Bus Glue", "Gentle drive that pulls a mix bus or a group together without changing its tone",
          0.0f, 4.5f, -0.8f, 5.0f, 0.0f, -90.0f, false, difference, false, false },
        { "Mastering Touch", "Barely there: a little density and sheen for a finished mix",
          0.0f, 2.5f, -1.6f, 4.5f, 0.5f, -110.0f, false, difference, false, false },
        { "Warm Vocal", "Rounds off a vocal's edges and adds body, with the top end softened",
          0.0f, 5.0f, -0.5f, 4.0f, -2.0f, -90.0f, false, output, false, false },
        { "Presence Lift", "Light drive that leans on the upper mids, to bring a voice or guitar forward",
          0.0f, 3.5f, -1.7f, 5.0f, 6.0f, -90.0f, false, output, false, false },
        { "Drum Grit", "Hard, crunchy drive for drum buses and room mics; blend it in parallel",
          3.0f, 8.0f, 4.7f, 7.0f, 3.0f, -90.0f, false, difference, false, false },
        { "Bass Thickener", "Dark Relaxed drive with a low bump; its harmonics make a bass heard on small speakers",
          0.0f, 6.5f, 0.5f, 7.5f, -8.0f, -90.0f, true, output, false, false },
        { "Relaxed Tape", "Dark, soft tape-like feel from the Relaxed stage, for pads and backing tracks",
          0.0f, 6.0f, 1.0f, 5.0f, -4.0f, -90.0f, true, difference, false, false },
        { "Console Width", "A touch of drive with channel bleed, like a mix run through an analogue desk",
          0.0f, 3.0f, -1.6f, 5.0f, 1.0f, -62.0f, false, difference, false, false },
        { "Guitar Edge", "Bright, biting overdrive for DI guitars and keys",
          2.0f, 7.0f, 1.7f, 6.0f, 4.0f, -90.0f, false, output, false, false },
        { "Lo-Fi Crush", "Obvious, squashed and broken-up distortion: an effect, not a polish",
          3.0f, 10.0f, 16.3f, 10.0f, -8.0f, -75.0f, true, difference, false, false },
        { "Smooth Keys", "Soft Relaxed warmth for electric pianos and organs, with the top end tamed",
          0.0f, 5.5f, 0.9f, 3.0f, 2.0f, -80.0f, true, output, false, false },
        { "Level Push +6 dB", "Raises the level by 6 dB with a little colour, to drive what follows",
          0.0f, 4.0f, 4.9f, 5.0f, 0.0f, -90.0f, false, output, false, true },
    };

    // Levenshtein distance; names are short, so the plain table is fine.
    int editDistance (const juce::String& a, const juce::String& b)
    {
        // Two rolling rows of the distance table, each b.length() + 1 cells: previous is row i -
        // 1, current is row i.
        std::vector<int> previous ((size_t) b.length() + 1), current ((size_t) b.length() + 1);

        // Row 0: reaching the first j characters of b from an empty string takes j insertions.
        for (int j = 0; j <= b.length(); ++j)
            previous[(size_t) j] = j;

        for (int i = 1; i <= a.length(); ++i)
        {
            current[0] = i;

            for (int j = 1; j <= b.length(); ++j)
            {
                // The diagonal step is free when the characters match; the minimum also weighs a
                // deletion from above and an insertion from the left. Example: "bus" to "bas"
                // costs 1.
                const auto substitution = previous[(size_t) j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
                current[(size_t) j] = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
            }

            // Swapping the vectors avoids a copy; current's stale cells are overwritten in the
            // next pass.
            std::swap (previous, current);
        }

        // After the final swap, previous holds the last row; with an empty a it is still row 0,
        // giving b.length().
        return previous[(size_t) b.length()];
    }
}

const std::vector<FactoryPreset>& FactoryPresets::all()
{
    return presets;
}

const FactoryPreset* FactoryPresets::find (const juce::String& name)
{
    // Table order, so the first match wins.
    for (const auto& preset : presets)
        if (name.trim().equalsIgnoreCase (preset.name))
            return &preset;

    return nullptr;
}

juce::StringArray FactoryPresets::nearestNames (const juce::String& name, int maxNames)
{
    const auto typed = name.trim().toLowerCase();
    std::vector<std::pair<int, const char*>> ranked;

    for (const auto& preset : presets)
    {
        const auto candidate = juce::String (preset.name).toLowerCase();

        // A name that starts with what was typed is as good as a one-letter slip.
        const auto distance = typed.isNotEmpty() && candidate.startsWith (typed) ? 1 : editDistance (typed, candidate);
        ranked.emplace_back (distance, preset.name);
    }

    // The stable sort keeps table order among equal distances.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray names;

    // A maxNames of zero or below gives an empty list.
    for (size_t i = 0; i < ranked.size() && names.size() < maxNames; ++i)
        names.add (ranked[i].second);

    return names;
}

juce::String FactoryPresets::fileNameFor (const FactoryPreset& preset)
{
    // Built from the name alone.
    return juce::File::createLegalFileName (preset.name);
}
