#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// One parameter given a plain value, in the parameter's own units: decibels,
// an amount out of 100, a choice index, 0 or 1 for a switch.
struct ParameterSetting
{
    juce::String id;
    float plainValue = 0.0f;

    // Reads "ID=VALUE"; nothing when the text is not of that form or the value
    // is not a number.
    static std::optional<ParameterSetting> parse (const juce::String& text);
};
