#include "plugin/Processor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Feeds arbitrary bytes to the state loader. Besides the sanitizers, it checks that whatever
// was loaded is a legal state: every value finite, inside 0 … 1 and on its parameter's grid,
// and that saving and loading it again reproduces it exactly.

namespace
{
    std::vector<float> values (Processor& processor)
    {
        std::vector<float> result;

        for (auto* p : processor.getParameters())
            result.push_back (p->getValue());

        return result;
    }

    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Processor processor;
    processor.setStateInformation (data, static_cast<int> (size));

    const auto loaded = values (processor);

    for (int i = 0; i < (int) loaded.size(); ++i)
    {
        const auto value = loaded[(size_t) i];
        check (std::isfinite (value) && value >= 0.0f && value <= 1.0f);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        const auto plain = ranged->convertFrom0to1 (value);
        check (ranged->getNormalisableRange().snapToLegalValue (plain) == plain);
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    Processor reloaded;
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    check (values (reloaded) == loaded);
    return 0;
}
