#include "CrosstalkStage.h"

#include "DecibelScale.h"
#include "DesignUnits.h"

void CrosstalkStage::setParameters (double levelDb, double sampleRate) noexcept
{
    if (levelDb == appliedLevelDb && sampleRate == appliedSampleRate)
        return;

    appliedLevelDb = levelDb;
    appliedSampleRate = sampleRate;

    // 10^((level + 24) / 20): the bleed sits 24 dB above the nominal level before the shelves'
    // lift of about 10 dB.
    gain = stereoPair (std::exp ((levelDb + 24.0) * DecibelScale::nepersPerDecibel));

    // Into the left channel: 3843 Hz, about +10 dB at the top.
    shelves.setCoefficients (0, Biquad::highShelf (DesignUnits::angular (3843.0), sampleRate, 1.7782794100389026, 0.39));

    // Into the right channel: 3800 Hz, about +9.6 dB.
    shelves.setCoefficients (1, Biquad::highShelf (DesignUnits::angular (3800.0), sampleRate, 1.7378008287493565, 0.39));
}
