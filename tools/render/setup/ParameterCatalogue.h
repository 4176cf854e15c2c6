#pragma once

#include "ParameterSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's parameter definitions, built from its own layout code. A VST3
// host sees only names and normalised values; this turns the IDs and plain
// values that users give into what the host sends.
class ParameterCatalogue
{
public:
    ParameterCatalogue();

    // False, with a one-line reason in error, for an unknown ID or a value
    // outside the parameter's range.
    bool check (const ParameterSetting& setting, juce::String& error) const;

    // For a setting that passed check: the name the host lists the parameter
    // under, and the normalised value on the parameter's own grid.
    juce::String hostName (const ParameterSetting& setting) const;
    float normalisedValue (const ParameterSetting& setting) const;

    // For a known ID: the parameter's range, and the plain value of a
    // normalised one as the host reports it.
    juce::NormalisableRange<float> range (const juce::String& id) const;
    float plainValue (const juce::String& id, float normalised) const;

    // One line per parameter: ID, range and default, for the usage text.
    juce::StringArray describe() const;

private:
    // A parameter state has to belong to a processor; an empty graph is the
    // lightest one JUCE offers.
    juce::AudioProcessorGraph owner;
    juce::AudioProcessorValueTreeState state;
};
