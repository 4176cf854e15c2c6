#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Display level 0..1 of a magnitude: linear in decibels from -60 dBFS to 0 dBFS.
inline float toMeterLevel (float magnitude) noexcept
{
    if (magnitude <= 0.000001f)
        return 0.0f;

    const auto decibels = juce::Decibels::gainToDecibels (magnitude, -72.0f);
    return juce::jlimit (0.0f, 1.0f, juce::jmap (decibels, -60.0f, 0.0f, 0.0f, 1.0f));
}
