#pragma once

#include <juce_core/juce_core.h>

// Figures as every report of the tool writes them, so that the text, the
// JSON and the messages agree.
namespace Figures
{
    // Linear gain in dB; minus infinity for silence.
    double gainToDecibels (float gain);

    juce::String level (double decibels, const char* unit);     // "-1.00 dBFS", "-inf dBTP"
    juce::String signedDecibels (double decibels);              // "+6.21 dB"
    juce::String lufs (double loudness);                        // "-14.2 LUFS", "-inf LUFS"
    juce::String loudnessUnits (double units);                  // "6.2 LU"
    juce::String change (double before, double after);          // "(+4.1 LU)", empty when either is not finite
}
