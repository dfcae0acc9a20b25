#pragma once

// Decibels and natural logs, as every gain of the signal path converts between them.
namespace DecibelScale
{
    // Natural-log gain per decibel. ln 10 / 20 is 0.11512925464970229; the sound was tuned with
    // this value, cut after thirteen digits, and every gain is computed with it as written.
    constexpr double nepersPerDecibel = 0.1151292546497;

    // 20 / ln 10, the inverse direction, to the last bit (unlike nepersPerDecibel).
    constexpr double decibelsPerNeper = 8.6858896380650368;

    // The treble shelves' own, rounder value of nepersPerDecibel: deliberately not the same.
    constexpr double shelfNepersPerDecibel = 0.115;
}
