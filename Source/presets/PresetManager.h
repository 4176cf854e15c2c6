#pragma once

#include "processor/PluginInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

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

    // The rules for preset names. A name stands for the file it maps to, so two
    // names are one preset exactly when their files are one file: "Kick!" is
    // the preset Kick, and where file names keep letter case (Linux) "drums"
    // and "Drums" are two presets.
    using NameIsTaken = std::function<bool (const juce::String&)>;

    // The file's base name: ASCII letters, digits, blank, '_' and '-' kept,
    // trimmed, "Preset" when nothing is left.
    static juce::String sanitisePresetName (const juce::String& name);

    // False when nothing of the name is kept, so that it would only reach the
    // fallback name "Preset".
    static bool canNamePresetFile (const juce::String& name);

    static bool isSamePreset (const juce::String& name, const juce::String& otherName);

    // The first free one of baseName, baseName1 ... baseName9999; baseName_New if all are taken.
    static juce::String makeUniqueName (const juce::String& baseName, const NameIsTaken& isTaken);

    // Where a preset waits while another is renamed onto its name:
    // name__backup, or name__backup1, name__backup2 ... when taken.
    static juce::String makeBackupName (const juce::String& presetName, const NameIsTaken& isTaken);

    juce::File getPresetFile (const juce::String& name) const;
    bool presetExists (const juce::String& name) const;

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
