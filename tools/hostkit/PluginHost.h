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

    // The parameter the host lists under this name, or nullptr.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    // The plug-in's own state as a DAW keeps it in a project: what the VST3
    // component writes, without the wrapping that JUCE's host adds around it.
    juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin);
    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

    // Prepares for playback so that the first block already runs at the
    // parameter values set so far. A VST3 host hands parameter changes to the
    // processor with the next block, which a prepared plug-in would ramp to.
    void prepareAtCurrentSettings (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

    // Program names as the plug-in's VST3 unit info lists them. JUCE's host only
    // reports programs through a program-change parameter, which a plug-in with
    // a single program does not have, but validators and some DAWs read these.
    juce::StringArray vst3ProgramListNames (juce::AudioPluginInstance& plugin);
}
