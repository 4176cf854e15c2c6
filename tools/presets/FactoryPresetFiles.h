#pragma once

#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

// The factory presets as files that hosts list in their own preset menus. Each
// holds the state that choosing the preset in the editor leaves behind (its
// values, power on, its name as the current preset, unmodified), marked to
// keep "master" where the user has it, as the editor's menu does.
namespace FactoryPresetFiles
{
    // The plug-in's state chunk for the preset.
    juce::MemoryBlock stateChunk (const FactoryPreset& preset);

    // LV2: presets.ttl, each preset's port values (all but master) and state,
    // and the manifest's lines that make hosts find them.
    juce::String lv2Presets (const juce::String& pluginUri);
    juce::String lv2ManifestEntries (const juce::String& pluginUri);

    // VST3: a .vstpreset file holding the component state, for the audio
    // module class whose ID (32 hexadecimal digits) is given.
    juce::MemoryBlock vst3PresetFile (const juce::MemoryBlock& chunk, const juce::String& classId);

    // The audio module class ID that a VST3 bundle's moduleinfo.json names,
    // or an empty string.
    juce::String audioModuleClassId (const juce::File& vst3Bundle);

    // Where a preset's files go: its name as a file name.
    juce::String fileNameFor (const FactoryPreset& preset);
}
