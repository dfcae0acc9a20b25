#pragma once

// Where the VU needle rests for a meter reading, as a fraction of its travel, 0 to 1. The one
// mapping from the processor's meter value to the needle, shared by the editor's timer and the
// renderer's summary.
//
// In the Input and Output modes the meter value is a rectified level near 0.64 x the amplitude,
// and the needle reaches full travel at 0.125 (8 x the value, limited to 1); in the RMS
// Difference Out-In mode the value is the output/input ratio scaled to about 0.63 for equal
// levels, and is shown as it is. A NaN or negative value leaves the needle at rest.
struct NeedlePosition
{
    // vuMode is the VUmode choice index: 0 Input, 1 Output, 2 RMS Difference Out-In.
    static float forMeterValue (double meterValue, int vuMode) noexcept;

    // A level meter reaches full travel at this meter value.
    static constexpr double levelFullScale = 0.125;
};
