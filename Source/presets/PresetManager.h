#pragma once

#include "processor/PluginInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// Owns the user preset files: one XML file per preset in the "Presets" folder
// of the plug-in data folder, named after the sanitised preset name. It keeps
// no list of its own; every call looks at the file system afresh.
class PresetManager
{
public:
    PresetManager();

    // With an empty applicationDataFolder the preset folder is unavailable and
    // every preset operation fails.
    explicit PresetManager (const juce::File& applicationDataFolder);

    juce::File getBaseFolder() const;
    juce::File getPresetsFolder() const;
    void createFolders();
    void openSettings();

    static juce::String sanitisePresetName (const juce::String& name);
    juce::File getPresetFile (const juce::String& name) const;

    // Base names of the *.xml files in the presets folder, sorted ignoring case.
    juce::StringArray getUserPresetNames() const;

    bool loadPresetFile (const juce::String& name, juce::ValueTree& result) const;
    bool savePresetFile (const juce::String& name, const juce::ValueTree& state);
    bool renamePresetFile (const juce::String& oldName, const juce::String& newName);
    bool deletePresetFile (const juce::String& name);

private:
    PluginInfo info;
    juce::File applicationDataFolder;
    juce::ApplicationProperties settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
