/*
 * Captures a processor's parameter values and preset status by value, so that two snapshots, say
 * before and after a restore, can be compared with ==.
 */
#pragma once

#include "processor/ParameterLayout.h"
#include "processor/TorvaneAudioProcessor.h"

#include <array>

inline float plainValue (const TorvaneAudioProcessor& processor, const char* parameterId)
{
    // The pointer is used unchecked, so the ID must be one the layout registers. The value is in
    // plain units, not normalised.
    return processor.parameters.getRawParameterValue (parameterId)->load();
}

inline std::array<float, ParameterIds::all.size()> allPlainValues (const TorvaneAudioProcessor& processor)
{
    std::array<float, ParameterIds::all.size()> values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = plainValue (processor, ParameterIds::all[i]);

    return values;
}

// Everything a state restore or a preset load may change.
struct ProcessorSnapshot
{
    explicit ProcessorSnapshot (const TorvaneAudioProcessor& processor)
        : values (allPlainValues (processor)),
          presetName (processor.getCurrentPresetName()),
          isUser (processor.isCurrentPresetUser()),
          modified (processor.isCurrentPresetModified())
    {
    }

    bool operator== (const ProcessorSnapshot& other) const
    {
        // Floats are compared exactly, so a value that returns even one rounding step away counts
        // as changed.
        return values == other.values && presetName == other.presetName && isUser == other.isUser
               && modified == other.modified;
    }

    std::array<float, ParameterIds::all.size()> values;
    juce::String presetName;
    bool isUser;
    bool modified;
};
