#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Loads VST3 bundles through JUCE's own hosting, the way a DAW does. Shared by
// the host-level tests and the command-line tools.
namespace PluginHost
{
    // The Torvane.vst3 bundle built alongside this program.
    juce::File builtBundle();

    // The bundle's single plug-in description, or nothing with the reason in error.
    std::optional<juce::PluginDescription> describe (const juce::File& bundle, juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

    // Program names as the plug-in's VST3 unit info lists them. JUCE's host only
    // reports programs through a program-change parameter, which a plug-in with
    // a single program does not have, but validators and some DAWs read these.
    juce::StringArray vst3ProgramListNames (juce::AudioPluginInstance& plugin);
}
