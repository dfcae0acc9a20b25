#pragma once

// Parameter IDs. Hosts store automation and the state block stores values under these names,
// so they never change. The display name of each parameter is its ID.
namespace ParameterIds
{
    inline constexpr const char* trim = "Trim";
    inline constexpr const char* drive = "Drive";
    inline constexpr const char* output = "Output";
    inline constexpr const char* asymmetry = "Asymmetry";
    inline constexpr const char* freqResponse = "FreqResponse";
    inline constexpr const char* crosstalkLevel = "CrosstalkLevel";
    inline constexpr const char* relaxed = "Relaxed";
    inline constexpr const char* vuMode = "VUmode";
    inline constexpr const char* bypass = "Bypass";
}
