#pragma once

#include "options/RenderOptions.h"
#include "setup/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// What the plug-in is set to before a render, gathered from the command line
// and checked before anything is loaded.
struct PluginSetup
{
    std::optional<juce::MemoryBlock> state;
    std::vector<ParameterSetting> settings;     // the factory preset's, then each --set
    bool oversampledCeiling = false;
    bool truePeakCeiling = false;

    // Nothing, with a one-line reason in error, for an unreadable state file,
    // an unknown factory preset, an unknown parameter or a value out of range.
    static std::optional<PluginSetup> gather (const RenderOptions& options, const ParameterCatalogue& catalogue,
                                              juce::String& error);

    // Gives the plug-in a bus layout for the channel count and prepares it,
    // which clears everything it remembers of earlier audio.
    static bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int numChannels, int blockSize,
                         juce::String& error);

    // Puts the plug-in back to its defaults (the state it had when loaded),
    // then applies the state (with the oversampled and true-peak ceilings
    // when asked for),
    // the settings and last the extra settings, such as a loudness search's.
    // The plug-in ramps to them in its next blocks: PluginHost::settle lets it.
    bool apply (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& defaults,
                const std::vector<ParameterSetting>& extraSettings, const ParameterCatalogue& catalogue,
                juce::String& error) const;
};
