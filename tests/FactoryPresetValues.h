#pragma once

#include "plugin/FactoryPresets.h"
#include "plugin/ParameterIds.h"

#include <vector>

// What loading a factory preset must leave in each parameter, by ID, as a plain value (a switch
// 0 or 1, the meter mode its index). Shared by the tests that load the generated preset files
// in hosts and by those that load the presets into the processor.
struct ExpectedPresetValue
{
    const char* id;
    float plainValue;
};

inline std::vector<ExpectedPresetValue> expectedPresetValues (const FactoryPreset& preset)
{
    return { { ParameterIds::trim, preset.trim },
             { ParameterIds::drive, preset.drive },
             { ParameterIds::output, preset.output },
             { ParameterIds::asymmetry, preset.asymmetry },
             { ParameterIds::freqResponse, preset.freqResponse },
             { ParameterIds::crosstalkLevel, preset.crosstalkLevel },
             { ParameterIds::relaxed, preset.relaxed ? 1.0f : 0.0f },
             { ParameterIds::vuMode, (float) preset.vuMode },
             { ParameterIds::bypass, preset.bypass ? 1.0f : 0.0f } };
}

// Parameters snap to their steps in single precision (-0.8 dB comes back as -0.799999); a table
// value off its parameter's step grid would move by at least half a step (0.005).
inline constexpr float presetValueTolerance = 1.0e-4f;
