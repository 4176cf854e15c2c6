/*
 * Builds the parameter set that the processor's constructor hands to its
 * AudioProcessorValueTreeState. Two file-local helpers give the entries their versioned IDs and,
 * for the continuous ones, a stepped range. The layout function then adds the entries one by one,
 * in the same order as ParameterIds::all, and the two must stay in step.
 */
#include "processor/ParameterLayout.h"

namespace
{
    // Audio Unit builds sort parameters by this hint first, so a parameter added in a later
    // release needs a higher number to leave the existing order intact.
    constexpr int parameterVersionHint = 1;

    juce::ParameterID idFor (const char* id)
    {
        return { id, parameterVersionHint };
    }

    // Linear ranges in steps of 0.01 from the start of the range; the units
    // (dB or percent) are given meaning by the audio path, not by the parameter.
    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end,
                                                          float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (
            idFor (id), name, juce::NormalisableRange<float> (start, end, 0.01f), defaultValue);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (ParameterIds::power), "Power", true));
    // The last argument is an index into the list, so 2 makes "Punch" the default.
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (ParameterIds::mode), "Mode",
                                                              juce::StringArray { "Soft", "Hard", "Punch" }, 2));
    layout.add (makeFloat (ParameterIds::input, "Input", -24.0f, 24.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::shape, "Shape", 0.0f, 100.0f, 40.0f));
    layout.add (makeFloat (ParameterIds::ceiling, "Ceiling", -12.0f, 0.0f, -1.0f));
    layout.add (makeFloat (ParameterIds::output, "Output", -24.0f, 24.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::master, "Master", -24.0f, 24.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::mix, "Mix", 0.0f, 100.0f, 100.0f));
    layout.add (makeFloat (ParameterIds::edge, "Edge", -100.0f, 100.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::lowProtect, "Low Protect", 0.0f, 100.0f, 50.0f));
    // Index 2 is "4x". The stored value is this index, not the factor, so reordering the list
    // would change what saved states mean.
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (ParameterIds::oversampling), "Oversampling",
                                                              juce::StringArray { "Off", "2x", "4x", "8x" }, 2));
    return layout;
}
