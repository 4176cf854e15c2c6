#pragma once

#include "ParameterCatalogue.h"
#include "options/RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

// What the plug-in is set to before a render, gathered from the command line
// and checked before anything is loaded.
struct PluginSetup
{
    std::optional<juce::MemoryBlock> state;
    std::vector<ParameterSetting> settings;     // the factory preset's, then each --set

    // Nothing, with a one-line reason in error, for an unreadable state file,
    // an unknown factory preset, an unknown parameter or a value out of range.
    static std::optional<PluginSetup> gather (const RenderOptions& options,
                                              const ParameterCatalogue& catalogue,
                                              juce::String& error);

    // Loads the plug-in with a bus layout for the channel count, prepares it,
    // applies the state and then the settings, and lets it settle so that the
    // first block already runs at those settings.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                           double sampleRate,
                                                           int numChannels,
                                                           int blockSize,
                                                           const ParameterCatalogue& catalogue,
                                                           juce::String& error) const;
};
