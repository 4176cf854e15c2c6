/*
 * Turns measured values into the text that reports show, with fixed decimals and units, and gives
 * values that are not finite a form of their own.
 */
#include "Figures.h"

#include <cmath>

namespace Figures
{
    // The explicit floor replaces JUCE's default of -100 dB, so very quiet signals keep their true
    // level.
    double gainToDecibels (float gain)
    {
        return juce::Decibels::gainToDecibels ((double) gain, -std::numeric_limits<double>::infinity());
    }

    juce::String level (double decibels, const char* unit)
    {
        return (std::isfinite (decibels) ? juce::String (decibels, 2) : juce::String ("-inf")) + " " + unit;
    }

    // Only the plus is added here; a negative number brings its own minus.
    juce::String signedDecibels (double decibels)
    {
        return (decibels >= 0.0 ? "+" : "") + juce::String (decibels, 2) + " dB";
    }

    juce::String lufs (double loudness)
    {
        return std::isfinite (loudness) ? juce::String (loudness, 1) + " LUFS" : juce::String ("-inf LUFS");
    }

    juce::String loudnessUnits (double units)
    {
        return juce::String (units, 1) + " LU";
    }

    juce::String change (double before, double after)
    {
        if (! std::isfinite (before) || ! std::isfinite (after))
            return {};

        // Rounded first, so that a change too small to show reads +0.0, not -0.0.
        const auto difference = std::round ((after - before) * 10.0) / 10.0 + 0.0;
        return "(" + juce::String (difference >= 0.0 ? "+" : "") + juce::String (difference, 1) + " LU)";
    }
}
