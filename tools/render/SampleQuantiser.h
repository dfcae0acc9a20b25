#pragma once

// Turns float samples into the left-justified 32-bit integers JUCE's integer writers take, rounded
// to the nearest step of the file's bit depth. JUCE's own conversion scales by 2^31 - 1 and lets
// the writer drop the low bits, which moves every positive sample above half scale one step
// down: a bypassed 16-bit file would not come back unchanged.
class SampleQuantiser
{
public:
    explicit SampleQuantiser (int bitsPerSample) noexcept;

    // Returns how many samples lay beyond full scale and were clipped.
    int convert (const float* source, int* destination, int numSamples) const noexcept;

private:
    int shift;
    double scale, lowest, highest;
};
