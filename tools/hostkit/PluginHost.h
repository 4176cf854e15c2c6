#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// Loads VST3 and LV2 bundles through JUCE's own hosting, the way a DAW does.
// Shared by the host-level tests and the command-line tools.
namespace PluginHost
{
    enum class Format
    {
        vst3,
        lv2
    };

    // "VST3" or "LV2", as hosts and plug-in descriptions name the format.
    juce::String formatName (Format format);

    // The Torvane bundle of that format built alongside this program.
    juce::File builtBundle (Format format = Format::vst3);

    // A bundle's format, from its name: anything not ending in .lv2 is taken as VST3.
    Format formatOf (const juce::File& bundle);

    // The bundle's single plug-in description, or nothing with the reason in error.
    std::optional<juce::PluginDescription> describe (const juce::File& bundle, juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

    // The parameter the host lists under this name, or nullptr.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    // The plug-in's own state chunk, without the wrapping that the format and
    // JUCE's host add around it: what the VST3 component writes, or the state
    // property in the LV2 state that an LV2 host keeps in its project.
    juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin);
    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

    // Plays silence for longer than any of the plug-in's parameter ramps, as a
    // host plays before the audio starts, so that the audio after it runs at
    // the state and values set so far. Hosts hand parameter changes to the
    // processor with the next block, and an LV2 plug-in prepares at its
    // defaults before its state is restored: either way the plug-in ramps to
    // them first. Silence in leaves nothing behind in the plug-in but its settings.
    void settle (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

    // The plug-in's latency as it reports it now, readable on the thread that
    // processes its audio. JUCE's VST3 host copies a new latency on the message
    // thread, some time after the plug-in reports it while processing, so its
    // copy may still be the old one there (and reading it would race with that
    // update): the VST3 plug-in is asked directly instead. JUCE's LV2 host
    // reads the latency port as it processes, so its value is current there.
    int latencyNow (juce::AudioPluginInstance& plugin);

    // Program names as a host lists them: from the VST3 unit info, or the LV2
    // presets in the bundle. JUCE's VST3 host only reports programs through a
    // program-change parameter, which a plug-in with a single program does not
    // have, but validators and some DAWs read the unit info.
    juce::StringArray programNames (juce::AudioPluginInstance& plugin);
}
